// Questions the scoring-pass set-up asks about White's pawns and one
// rook-against-pawns pattern (promotion_pattern_predicates.cpp).
#pragma once

#include "board/chessboard.h"

// White could force a pawn promotion if the man on the square were not there
// (the white king's check recomputed without it). The position is changed for
// the test and put back whole.
bool CanWhiteForcePawnPromotionWithout(TChessboard& board, int square);

// A white pawn other than the one on the square, on its rank or above, can
// push onto a square Black does not attack or take a black man there.
bool HasOtherWhitePawnSafeMove(const TChessboard& board, int square);

// 0 when a seventh-rank pawn's promotion square has no black guard but the
// king; else the square of a single guard White can take (the last such pawn
// decides); 255 when neither. A guard on a1 reads as 0 too.
BYTE FindWeakPromotionGuard(const TChessboard& board);

// The white rook on the first rank against black pawns doubled on one file
// and a further pawn on another, each file out of reach of the neighbouring
// pawns. On success files (when not null) gets the doubled pawns' file, then
// the other pawn's file.
bool IsRookAgainstPawnsPattern(const TChessboard& board, BYTE* files = nullptr);
