// Services of the per-move evaluators and the candidate-move preparation.
#include "board/chessboard.h"

// STAND-IN until the candidate-move preparation's services are built: answers
// that the man does not bear on the king field, so the bishop diagonals stay open.
bool TChessboard::DoesWhitePieceBearOnKingField(int, int) const
{
    return false;
}
