// Uncapturable checks: operations on the position defined in uncapturable_checks.cpp.
#pragma once

#include "board/chessboard.h"

// One of the context's current moves checks with a checker Black cannot take
// (engine/ordering/evaluator/uncapturable_checks.cpp).
bool HasWhiteUncapturableCheckInMoveList(TChessboard& board);

// The shortest forced line to the context's target square (depth 1..7, or 1..4), its
// first move in out; 0 when none or no target square, out then untouched.
BYTE FindShortestTargetSquareLine(TChessboard& board, TMove& out);
BYTE FindShortestGuardedTargetSquareLine(TChessboard& board, TMove& out);
BYTE FindShortestTargetSquareLineUpToFour(TChessboard& board, TMove& out);

// The forced-line searches to the target square; a success leaves the line's first
// move in the context's m_moveTargetLineFound.
bool SearchForcedLineToTargetSquare(TChessboard& board, BYTE depth);
bool SearchForcedLineToTargetSquareGuarded(TChessboard& board, BYTE depth);
bool SearchForcedLineToTargetSquareAtFour(TChessboard& board);
