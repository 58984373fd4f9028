// The forced promotion of a white pawn, as the material and promotion tests ask
// it. Member declared in board/chessboard.h (the locked-in tests live in
// board/locked_positions.cpp).
#include "board/chessboard.h"

// STAND-IN: the pawn's promotion is unstoppable by the plain race rule.
bool TChessboard::IsWhitePawnPromotionThreat(int square) const { return IsWhitePawnPromotionUnstoppable(square); }
