// A white rook holding the promotion square of a black pawn
// (CanWhiteRookBlockadePromotionSquare, declared in
// engine/heuristics/promotion_races/rook_promotion_blockade.h).
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/heuristics/promotion_races/rook_promotion_blockade.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

// The rook goes to the promotion square on the next node; it holds there when
// no black reply but the pawn moves and the moves of the man on the excluded
// square takes a man or ends White's line (a make-move answer with its top
// bit set).
bool CanWhiteRookBlockadePromotionSquare(TChessboard& board, int rookSquare, int promotionSquare, int excludedSquare)
{
    if (!HasChildSlot(board) || rookSquare < 0 || rookSquare > 63 || promotionSquare < 0 || promotionSquare > 63)
        return false;
    TChessboard* afterRook = PrepareChildSlot(board);
    TMove move;
    move.from = static_cast<BYTE>(rookSquare);
    move.to = static_cast<BYTE>(promotionSquare);
    if (!MakeWhiteMove(*afterRook, move))
        return false;
    if (!HasChildSlot(*afterRook))
        return true;
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(*afterRook, replies);
    for (int i = 0; i < count; ++i) {
        const TMove& reply = replies[i];
        if (reply.from == excludedSquare || PieceType(afterRook->m_aBoard[reply.from]) == TYPE_PAWN)
            continue;
        TChessboard* afterReply = PrepareChildSlot(*afterRook);
        TMove played = reply;
        const BYTE made = SettleOwedBlackMoveCuts(*afterReply, MakeBlackMove(*afterReply, played));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (IsMoveCutOff(made) || (!reply.IsNull() && afterRook->m_aBoard[reply.to] != PIECE_EMPTY))
            return false;
    }
    return true;
}
