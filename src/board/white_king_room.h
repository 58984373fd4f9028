// How much room has the white king: its unattacked neighbours, whether it can move, and the men in the
// king zones?
#pragma once

#include "board/chessboard.h"

// king's room in board/white_king_room.cpp) ---
// King-zone counters and collectors. Boxes are clipped to the board; the r-box of
// the black king holds its own square, so the black counts leave the king out.
BYTE CountWhiteKingUnattackedNeighbours(const TChessboard& board);
bool HasWhiteKingUnattackedNeighbour(const TChessboard& board);
bool CanWhiteKingMove(const TChessboard& board);
