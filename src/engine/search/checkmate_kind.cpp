// Whether the side to move is checkmated, with the grade of a black mate
// (member declared in board/chessboard.h).
#include "board/move_list.h"

BYTE TChessboard::GetCheckmateKind(bool bClassify) const
{
    if (IsWhiteToMove()) {
        if (m_chWhiteKingChecker == NO_CHECKER)
            return 0;
        TMove moves[kMaxMoves];
        const BYTE count = GenerateWhiteMovesOutOfCheck(moves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard copy = *this;
            copy.m_pParent = this;
            if (copy.MakeWhiteMoveNoRegister(moves[i]) != 0)
                return 0;
        }
        return 1;
    }
    if (m_chBlackKingChecker == NO_CHECKER || CanBlackEscapeCheck())
        return 0;
    return bClassify ? static_cast<BYTE>(1 + ClassifyMate()) : 1;
}
