// Position facts the ordering's surveys read that belong with the per-move
// evaluators: White's first figure, and, until its owner is built, Black's men
// en prise.
#include "board/square_lists.h"
#include "engine/ordering/shared/ordering_survey_services.h"

BYTE FindFirstWhiteFigure(const TChessboard& board)
{
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (IsWhitePiece(man) && PieceType(man) != TYPE_KING && PieceType(man) != TYPE_PAWN)
            return static_cast<BYTE>(s);
    }
    return NO_SQUARE;
}

