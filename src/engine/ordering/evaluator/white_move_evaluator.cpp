// The per-move evaluator of White's moves and its five members.
#include "engine/ordering/evaluator/white_move_evaluator.h"

#include "board/legality.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

namespace {

// STAND-IN: the plain count of Black's legal replies as the result, with the
// reply kinds the first-move preparation reads counted over them; no move is
// rejected that the search's own make-move refuses, no zugzwang candidate and
// no reply board is listed, until the evaluator's frame is built.
std::int16_t CountLegalRepliesStandIn(TChessboard& P, TWhiteMoveEvaluation& record)
{
    if (P.m_pSearchContext == nullptr)
        return -1;
    TChessboard* after = PrepareChildSlot(P);
    if (after == nullptr)
        return -1;
    TMove move = record.m_move;
    if (move.IsNull()) {
        if (!after->MakeWhiteNullMoveInPlace())
            return -1;
    } else if (!after->MakeWhiteMove(move)) {
        return -1;
    }
    record.m_pAfter = after;
    if (after->m_chBlackKingChecker != NO_CHECKER) {
        record.m_bCheck = 1;
        record.m_bIndirectCheck = after->m_chBlackKingChecker != move.to ? 1 : 0;
    }
    const int king = P.BlackKingSquare();
    const bool bKingOnEdge = king >= 0 && BlackKingEdgeDistance(P) == 0;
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

} // namespace

std::int16_t TChessboard::EvaluateWhiteMove(TWhiteMoveEvaluation& record, BYTE, BYTE, BYTE, BYTE)
{
    return CountLegalRepliesStandIn(*this, record);
}

std::int16_t TChessboard::EvaluateWhiteMoveSweepingRook(TWhiteMoveEvaluation& record, BYTE, BYTE, BYTE, BYTE)
{
    return CountLegalRepliesStandIn(*this, record);
}

std::int16_t TChessboard::EvaluateWhiteMoveForKey(TWhiteMoveEvaluation& record, BYTE, BYTE, BYTE, BYTE)
{
    return CountLegalRepliesStandIn(*this, record);
}

std::int16_t TChessboard::EvaluateWhiteMoveForKeySweepingRook(TWhiteMoveEvaluation& record, BYTE, BYTE, BYTE, BYTE)
{
    return CountLegalRepliesStandIn(*this, record);
}

std::int16_t TChessboard::EvaluateWhiteMoveForFirstMoves(TWhiteMoveEvaluation& record, BYTE, BYTE, BYTE, BYTE)
{
    return CountLegalRepliesStandIn(*this, record);
}
