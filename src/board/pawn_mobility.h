// Can a black pawn move, or run freely down its file?
#pragma once

#include "board/chessboard.h"

// The black pawn on the square can step, capture a white man or take en passant
// as far as a pin on its king allows (whether Black is in check is not looked at).
bool CanBlackPawnMove(const TChessboard& board, int square);

// Nothing on the three files below the black pawn's square stops it for good: no white
// king or pawn, no pinned black man on its file, no locked-in white piece on its file
// or covering it from beside. On the first rank: the white king is not next to it.
bool CanBlackPawnRunFreely(const TChessboard& board, int file, int rank);

// The black pawns on or next to the listed squares whose square has a non-zero
// weight and whose file below is open (black pawns down to an empty square or
// the white king), appended to out without repeats; true
// when out is not empty.
bool CollectOpenBlackPawnsNearSquares(const TChessboard& board, int count, const BYTE* squares,
                                      const signed char* weights, struct TSquareList24& out);
