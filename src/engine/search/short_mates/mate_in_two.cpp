// Mate in two (IsMateInTwo): the register first, then every
// White move against every reply with the mate-in-one test, stored afterwards.
// The sweeping-rook evaluators ask without the register (IsMateInTwoWithoutProbe).
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mate_table.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"

using enum TSearchResult;

namespace {

// After White's move: every legal reply leaves a mate in one (checkmate counts,
// stalemate does not). With fewer than two plies left the ply slots below the
// position cannot hold the reply and its mate test, so the reply is made on a
// local record whose plies left are raised to leave the mate test slot 1.
bool IsEveryReplyMatedInOne(TChessboard& afterWhite)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(afterWhite, replies);
    const bool bShallow = afterWhite.m_shPliesLeft < 2;
    bool bReplyMade = false;
    TChessboard local;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = nullptr;
        if (bShallow) {
            local = afterWhite;
            local.m_pParent = &afterWhite;
            local.m_shPliesLeft = 2;
            child = &local;
        } else {
            child = PrepareChildSlot(afterWhite);
        }
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, replies[i], false));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        bReplyMade = true;
        if (made != BLACK_MOVE_MADE || !IsMateInOne(*child))
            return false;
    }
    return bReplyMade || afterWhite.m_chBlackKingChecker != NO_CHECKER;
}

} // namespace

namespace {

bool SearchMateInTwo(TChessboard& P, bool bProbe)
{
    const TSearchContext* context = P.m_pSearchContext;
    if (context == nullptr || P.m_shPliesLeft == 0 || P.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;

    if (bProbe) {
        const TSearchResult known = shortmates::ProbeAtDeepLevel(P, 3, 3);
        if (known == SEARCH_MATE)
            return true;
        if (known == SEARCH_NO_MATE)
            return false;
    }

    // Below three plies left White's move is made on a local record too, so that
    // the reply's mate test (slot 1) never overwrites it.
    const bool bShallow = P.m_shPliesLeft < 3;
    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(P, moves);
    bool bMate = false;
    TChessboard local;
    for (int i = 0; i < count && !bMate; ++i) {
        TChessboard* child = nullptr;
        if (bShallow) {
            local = P;
            local.m_pParent = &P;
            child = &local;
        } else {
            child = PrepareChildSlot(P);
        }
        if (!MakeWhiteMove(*child, moves[i]))
            continue;
        bMate = IsEveryReplyMatedInOne(*child);
    }
    shortmates::StoreVerdict(P, 3, bMate);
    return bMate;
}

} // namespace

bool IsMateInTwo(TChessboard& board)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && board.m_shPliesLeft < TSearchContext::kPlyStackSize);
    return SearchMateInTwo(board, true);
}

bool IsMateInTwoWithoutProbe(TChessboard& board) { return SearchMateInTwo(board, false); }

bool IsMateInTwoAfterReply(TChessboard& reply)
{
    if (reply.m_shPliesLeft <= 1)
        return IsMateInOne(reply);
    if (reply.m_shPliesLeft <= 3)
        return IsMateInTwo(reply);
    TChessboard* cut = PrepareChildSlot(reply);
    cut->m_shPliesLeft = 3;
    cut->m_pParent = reply.m_pParent;
    return IsMateInTwo(*cut);
}
