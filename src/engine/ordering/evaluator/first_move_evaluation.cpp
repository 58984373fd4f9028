// The per-move evaluator of White's first moves.
#include "engine/ordering/evaluator/first_move_evaluation.h"

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

// STAND-IN: the plain count of Black's legal replies as the score, with the
// reply kinds the preparation reads counted over them; no move is rejected
// that the search's own make-move refuses, no zugzwang candidate and no reply board is listed,
// until the per-move evaluator is built.
std::int16_t TChessboard::EvaluateWhiteMoveForFirstMoves(TWhiteMoveEvaluation& record, bool, bool, BYTE, BYTE)
{
    if (m_pSearchContext == nullptr)
        return -1;
    TChessboard* after = PrepareChildSlot(*this);
    if (after == nullptr)
        return -1;
    TMove move = record.m_move;
    if (move.IsNull()) {
        after->MakeNullMoveForWhite();
    } else if (!after->MakeWhiteMove(move)) {
        // The root's search would not play it either.
        return -1;
    }
    record.m_pAfter = after;
    if (after->m_chBlackKingChecker != NO_CHECKER) {
        record.m_bCheck = 1;
        record.m_bIndirectCheck = after->m_chBlackKingChecker != move.to ? 1 : 0;
    }
    const int king = BlackKingSquare();
    const bool bKingOnEdge = king >= 0 && BlackKingEdgeDistance(*this) == 0;
    TMove replies[kMaxMoves];
    const BYTE count = ::GenerateLegalBlackMoves(*after, replies);
    for (BYTE i = 0; i < count; ++i) {
        const TMove& r = replies[i];
        const BYTE man = after->m_aBoard[r.from];
        if (PieceType(man) == TYPE_PAWN) {
            ++record.m_ucPawnReplies;
            if (r.Promotion() != 0)
                ++record.m_ucPromotionReplies;
        } else if (PieceType(man) == TYPE_KING) {
            ++record.m_ucKingReplies;
            if (bKingOnEdge && KingEdgeDistance(SquareFile(r.to), SquareRank(r.to)) != 0)
                ++record.m_ucKingEdgeLeaves;
        }
        if (!move.IsNull() && r.to == move.to) {
            ++record.m_ucCaptureReplies;
            if (king >= 0 && KingDistance(r.from, king) > 1)
                ++record.m_ucFarCaptureReplies;
        }
    }
    return static_cast<std::int16_t>(count);
}
