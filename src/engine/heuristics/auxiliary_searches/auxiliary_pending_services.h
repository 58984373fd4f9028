// Auxiliary sub-searches that the forcing-move generators and their quick
// tests call (engine/heuristics/auxiliary_searches/auxiliary_pending_services.cpp).
#pragma once

#include "board/chessboard.h"

// White to move: a mate found by one search at min(plies left, 9) plies.
bool LookForMateAtDepth9(TChessboard& board);

// Black to move: exactly one reply escapes White's quick mates (written to
// out): after it White has no mate in one and, with more than one ply left,
// neither the narrow mate in three within five plies nor a mate by checks
// within seven. False at a second such reply, and at a reply after which
// the make-move rules out any mate.
bool HasBlackSingleDefenceAgainstQuickMate(TChessboard& board, TMove& out);

// The weight of the men strictly between the two squares of one line (file,
// rank or diagonal; 0 for squares on no common line): a black man 8 when
// Black defends its square, else 1; a white pawn 8 when a black man stands
// right ahead of it and it has no black man to take, else 1; any other white
// man 1.
BYTE GetPathObstacleWeight(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);
