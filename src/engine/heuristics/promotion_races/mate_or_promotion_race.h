// The mate-or-safe-promotion race: can White force, against every defence and
// within a few white turns, a mate in one or a queen promotion that Black
// cannot win at once? Unrolled into fixed-depth levels, White's and Black's
// alternating; the upper levels belong to the callers.
#pragma once

#include "board/chessboard.h"

// White levels (White to move): a mate in one, a safe queen promotion, or a
// move after which the next black level holds. The last level (1) asks for
// the first two only.
bool CanWhiteMateOrPromoteSafelyDepth3(TChessboard& board);
bool CanWhiteMateOrPromoteSafelyDepth2(TChessboard& board);
bool CanWhiteMateOrPromoteSafelyDepth1(TChessboard& board);

// Black levels (Black to move): every legal reply leaves the next white level
// holding; a draw cut-off refutes, a stalemate is no win.
bool DoAllBlackRepliesAllowMateOrSafePromotionDepth2(TChessboard& board);
bool DoAllBlackRepliesAllowMateOrSafePromotionDepth1(TChessboard& board);
