// Whether the side to move is checkmated, with the grade of a black mate
// (declared in engine/search/probes/checkmate_kind.h).
#include "board/move_list.h"
#include "board/mate_classification.h"
#include "engine/search/probes/checkmate_kind.h"
#include "engine/search/make_move/make_move_white.h"

BYTE GetCheckmateKind(const TChessboard& board, bool bClassify)
{
    if (board.IsWhiteToMove()) {
        if (board.m_chWhiteKingChecker == NO_CHECKER)
            return 0;
        TMove moves[kMaxMoves];
        const BYTE count = board.GenerateWhiteMovesOutOfCheck(moves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard copy = board;
            copy.m_pParent = &board;
            // The no-register make-move, not the search's: the search's bare-king cut-off would refuse a legal escape and call it mate.
            if (MakeWhiteMoveNoRegister(copy, moves[i]) != WHITE_MOVE_REFUSED)
                return 0;
        }
        return 1;
    }
    if (board.m_chBlackKingChecker == NO_CHECKER || board.CanBlackEscapeCheck())
        return 0;
    return bClassify ? static_cast<BYTE>(1 + ClassifyMate(board)) : 1;
}
