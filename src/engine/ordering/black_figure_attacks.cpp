// STAND-IN: the black-reply ordering's attack test, built here in full (the
// plain geometric attack of the man on each white figure) until the ordering
// brings its own.
#include "engine/ordering/black_figure_attacks.h"

#include "board/capture_safety.h"

bool DoesBlackPieceAttackWhiteFigure(const TChessboard& board, int square)
{
    if (square < 0 || square > 63 || !IsBlackPiece(board.m_aBoard[square]))
        return false;
    for (int s = 0; s < 64; ++s) {
        const BYTE man = board.m_aBoard[s];
        if (IsWhitePiece(man) && PieceType(man) != TYPE_KING && PieceType(man) != TYPE_PAWN &&
            DoesPieceAttackSquare(board, s, square))
            return true;
    }
    return false;
}
