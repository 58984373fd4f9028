// Which white moves pin a black man to its king by putting a line piece behind it?
#pragma once

#include "board/chessboard.h"

// White moves that pin the man on (file, rank) to the black king by putting
// a line piece behind it (board/pinning_moves.cpp); out holds kMaxMoves
// records. The twins differ only in how they find White's line pieces.
BYTE CollectWhitePinningMovesFromPieceLists(const TChessboard& board, TMove* out, int file, int rank);
BYTE CollectWhitePinningMovesByScan(const TChessboard& board, TMove* out, int file, int rank);
