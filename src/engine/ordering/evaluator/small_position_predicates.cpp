// Small position tests of the per-move evaluators (declared in
// engine/ordering/evaluator/small_position_predicates.h).
#include "engine/ordering/evaluator/small_position_predicates.h"

#include "board/move_list.h"

// STAND-IN: false (no black queen counts as nearly trapped) until the
// per-move evaluators bring the test.
bool IsBlackQueenNearlyTrapped(const TChessboard&, int) { return false; }

// STAND-IN: false (no promotion counts as a safe check) until the per-move
// evaluators bring the test.
bool IsSafeCheckingWhitePromotion(TChessboard&, int, int, int, int) { return false; }

// STAND-IN: White's pseudo-legal moves onto the square found by scanning,
// kept legal by the legality filter, until the per-move evaluators bring
// their generator.
BYTE GenerateLegalWhiteMovesToSquare(const TChessboard& board, int square, TMove* out)
{
    return board.FilterLegalWhiteMoves(out, board.GenerateWhiteMovesToSquareByScan(out, square));
}
