// The forced promotion of a white pawn, as the material and promotion tests ask
// it. Declared in board/white_figure_locks.h (the locked-in tests live in
// board/locked_positions.cpp).
#include "board/chessboard.h"
#include "board/pawn_races.h"
#include "board/white_figure_locks.h"

// STAND-IN: the pawn's promotion is unstoppable by the plain race rule.
bool IsWhitePawnPromotionThreat(const TChessboard& board, int square) { return IsWhitePawnPromotionUnstoppable(board, square); }
