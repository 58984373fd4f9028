// Pinning moves: operations on the position defined in pinning_moves.cpp.
#pragma once

#include "board/chessboard.h"

// White moves that pin the man on (file, rank) to the black king by putting
// a line piece behind it (board/pinning_moves.cpp); out holds kMaxMoves
// records. The twins differ only in how they find White's line pieces.
BYTE CollectWhitePinningMovesFromPieceLists(const TChessboard& board, TMove* out, int file, int rank);
BYTE CollectWhitePinningMovesByScan(const TChessboard& board, TMove* out, int file, int rank);
