// The answer test of the king-square verifier's capture stage, and the
// filter of black pawn moves that every king-square verifier applies.
#include "engine/heuristics/king_march/king_square_captures.h"

#include "board/black_checking_moves.h"
#include "board/capture_safety.h"
#include "board/square_geometry.h"
#include "engine/heuristics/king_march/king_square_setup.h"
#include "engine/heuristics/king_march/white_answer_predicates.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

// White in check after the black move: the checking black pawn taken by the
// white pawn beside the king, when that can be done; nullptr when it cannot
// (a double check, another checker, no free white pawn).
TChessboard* TakeCheckingPawn(TChessboard& position)
{
    const int checker = position.m_chWhiteKingChecker;
    const int king = position.WhiteKingSquare();
    if (checker < 0 || checker >= 64 || checker == DOUBLE_CHECK || king < 0 ||
        PieceType(position.m_aBoard[checker]) != TYPE_PAWN || !IsBlackPiece(position.m_aBoard[checker]))
        return nullptr;
    const int cf = SquareFile(checker), cr = SquareRank(checker);
    if (!CanWhitePawnCaptureOnSquare(position, cf, cr))
        return nullptr;
    const int pf = 2 * cf - SquareFile(king), pr = SquareRank(king);
    if (!OnBoard(pf, pr) || position.m_aBoard[MakeSquare(pf, pr)] != WHITE_PAWN || position.IsPinnedToWhiteKing(pf, pr))
        return nullptr;
    TChessboard* after = PrepareChildSlot(position);
    TMove capture{static_cast<BYTE>(MakeSquare(pf, pr)), static_cast<BYTE>(checker), 0, 0};
    if (cr == 7)
        capture.flags = TYPE_QUEEN;
    return MakeWhiteMove(*after, capture) ? after : nullptr;
}

} // namespace

BYTE CanWhiteWinAfterBlackReply(TChessboard& board, const TMove& reply, TSquareList24* list,
                                const TSeaSnakeDescriptor& descriptor)
{
    return FindWhiteAnswer<TWhiteAnswerKind::Extended>(board, reply, list, descriptor) ? 1 : 0;
}

BYTE HasBlackCheckAfterPawnMove(TChessboard& board, const TMove& move)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft < 2 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return 0;
    TChessboard* after = PrepareChildSlot(board);
    TMove played = move;
    if (board.IsWhiteToMove()) {
        if (!MakeWhiteMove(*after, played))
            return 0;
    } else {
        const BYTE made = SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, played));
        if (made == BLACK_MOVE_REFUSED)
            return 0;
        if (made != BLACK_MOVE_MADE)
            return 1;
    }
    TChessboard* reached = after;
    if (after->IsWhiteToMove()) {
        if (after->m_chWhiteKingChecker == NO_CHECKER)
            reached = PassWhiteTurn(*after);
        else
            reached = TakeCheckingPawn(*after);
        if (reached == nullptr)
            return after->m_chWhiteKingChecker == NO_CHECKER ? 0 : 1;
    }
    return HasBlackPieceCheckingMove(*reached) ? 1 : 0;
}
