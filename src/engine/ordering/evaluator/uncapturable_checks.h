// Has White a check Black cannot take among the current moves, and how short is the forced line to the
// key square?
#pragma once

#include "board/chessboard.h"

// One of the context's current moves checks with a checker Black cannot take
// (engine/ordering/evaluator/uncapturable_checks.cpp).
bool HasWhiteUncapturableCheckInMoveList(TChessboard& board);

// The shortest forced line to the context's key square (depth 1..7, or 1..4), its
// first move in out; 0 when none or no key square, out then untouched.
BYTE FindShortestTargetSquareLine(TChessboard& board, TMove& out);
BYTE FindShortestGuardedTargetSquareLine(TChessboard& board, TMove& out);
BYTE FindShortestTargetSquareLineUpToFour(TChessboard& board, TMove& out);
