// Pawn mobility: operations on the position defined in pawn_mobility.cpp.
#pragma once

#include "board/chessboard.h"

// The black pawn on the square can step, capture a white man or take en passant
// as far as a pin on its king allows (whether Black is in check is not looked at).
bool CanBlackPawnMove(const TChessboard& board, int square);

// Nothing on the three files below the black pawn's square stops it for good: no white
// king or pawn, no pinned black man on its file, no locked-in white piece on its file
// or covering it from beside. On the first rank: the white king is not next to it.
bool CanBlackPawnRunFreely(const TChessboard& board, int file, int rank);
