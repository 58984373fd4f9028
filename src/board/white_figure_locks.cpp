// The forced promotion of a white pawn, as the material and promotion tests ask
// it. Declared in board/white_figure_locks.h (the locked-in tests live in
// board/locked_positions.cpp).
#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/pawn_races.h"
#include "board/white_figure_locks.h"

// The in-time promotion race with every black officer counted as free: the
// position alone does not know which black figures are walled in for good.
bool IsWhitePawnPromotionThreat(const TChessboard& board, int square)
{
    return IsWhitePawnRaceWon(board, square, BlackOfficers(board), 0);
}
