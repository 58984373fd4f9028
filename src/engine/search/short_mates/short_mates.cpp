// Mate in three and four (IsMateInThree, IsMateInFour), the mate within a
// number of moves and the register probe within a depth.
#include "engine/search/short_mates/short_mates.h"

#include "board/side_moves.h"
#include "engine/search/reply_ordering_hook.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"
#include "engine/search/node_services.h"

using enum TSearchResult;

namespace {

// The grandchild test: a mate in two (on a copy with 3 plies left when it has
// more), or a mate in three for the seven-ply test.
template <WORD Plies>
bool IsReplyMated(TChessboard& afterBlack)
{
    // One white and one black move are used up, so 7 - 2 = 5 plies remain, a mate in three. For
    // the five-ply test 5 - 2 = 3 remain, a mate in two.
    if constexpr (Plies == 7) {
        return IsMateInThree(afterBlack);
    } else {
        if (afterBlack.m_shPliesLeft <= 3)
            return IsMateInTwo(afterBlack);
        // The cut is made on a copy because the grandchild's own ply count must stay as it was.
        // With 9 plies at the root the grandchild has 7, and the copy is searched with 3.
        TChessboard* copy = afterBlack.m_pSearchContext->ChildSlot(afterBlack.m_shPliesLeft);
        *copy = afterBlack;
        copy->m_shPliesLeft = 3;
        return IsMateInTwo(*copy);
    }
}

// White mates within Plies (5 or 7) plies; the caller has ensured that at
// least that many plies are left.
template <WORD Plies>
bool SearchShortMate(TChessboard& position)
{
    // No test of the plies left is needed, as both callers come here with at least 5 or 7.
    if (position.m_shPliesAtStart >= shortmates::kMinStartPlies && AgreesWithRegisterKey(position)) {
        // The same bound serves both ways: for five plies, a stored mate of 5 or less proves it
        // and a stored no mate of 5 or more refutes it. A mate stored as 7 alone decides nothing.
        const TSearchResult known = shortmates::ProbeMainTable(position, Plies, Plies);
        if (known == SEARCH_MATE)
            return true;
        if (known == SEARCH_NO_MATE)
            return false;
    }

    TMove moves[kMaxMoves];
    const int count = GenerateAllWhiteMovesInOrder(position, moves);
    bool bDoubtful = false;
    const bool bMate = ForEachWhiteMove(position, moves, count, [&bDoubtful](TChessboard& child) {
        TMove replies[kMaxMoves + 1];
        const int generated = GenerateBlackReplies(child, replies);
        const int kept = services::OrderBlackReplies<ordering::NoVerify, ordering::NoLog, ordering::Reduced>(child, generated, replies);
        // A negative count gives no reply list to test. The move then counts as not mating and the
        // walk goes on to the next one, but the failure of the whole search is no longer a proof.
        if (kept < 0) {
            bDoubtful = true;
            return false;
        }
        return AreRepliesAnswered(child, replies, kept, [](TChessboard& grandchild) { return IsReplyMated<Plies>(grandchild); });
    }) == TWhiteWalkOutcome::Found;
    // One mating move proves the mate whatever happened to the others, so it is stored even after
    // a doubtful move. A no mate is stored only when no move was doubtful. The stored length is
    // the bound Plies, not the shortest mate.
    if (bMate || !bDoubtful)
        shortmates::StoreVerdict(position, Plies, bMate);
    return bMate;
}

} // namespace

bool IsMateInThree(TChessboard& board)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && board.m_shPliesLeft < TSearchContext::kPlyStackSize);
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    // White's mates take an odd number of plies, so an even count is worth no more than the odd
    // one below it: 4 plies hold at most a mate in two, 6 at most a mate in three.
    switch (board.m_shPliesLeft) {
    case 1: return IsMateInOne(board);
    case 2:
    case 3: return IsMateInTwo(board);
    case 4: {
        TChessboard* copy = board.m_pSearchContext->ChildSlot(board.m_shPliesLeft);
        *copy = board;
        copy->m_shPliesLeft = 3;
        return IsMateInTwo(*copy);
    }
    default: return SearchShortMate<5>(board);
    }
}

bool IsMateInFour(TChessboard& board)
{
    TQ_CHECK(board.m_pSearchContext != nullptr && board.m_shPliesLeft < TSearchContext::kPlyStackSize);
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    // Four white moves and three replies make 7 plies; with less the shorter test covers all that
    // fits, and it also rejects zero plies.
    if (board.m_shPliesLeft < 7)
        return IsMateInThree(board);
    return SearchShortMate<7>(board);
}

bool DoesWhiteMateWithinMoves(TChessboard& position, int moves)
{
    if (position.m_shPliesLeft == 0)
        return false;
    // A move count of zero or below is treated as one.
    if (moves <= 1 || position.m_shPliesLeft == 1)
        return IsMateInOne(position);
    switch (moves) {
    case 2: {
        if (position.m_shPliesLeft <= 3)
            return IsMateInTwo(position);
        // This copy lives on the stack, so no child slot is used and the caller's ply count stays
        // unchanged.
        TChessboard copy = position;
        copy.m_shPliesLeft = 3;
        return IsMateInTwo(copy);
    }
    case 3: return IsMateInThree(position);
    // Anything above four moves is still tested only as a mate in four.
    default: return IsMateInFour(position);
    }
}

TSearchResult ProbeMateWithinDepth(TChessboard& position, WORD depth)
{
    const WORD p = position.m_shPliesLeft;
    // With p = 7 a stored mate in 5 plies answers mate, but a stored no mate must reach 7.
    const TSearchResult known = shortmates::ProbeAtDeepLevel(position, p, p);
    if (known == SEARCH_MATE)
        return SEARCH_MATE;
    if (known == SEARCH_NO_MATE)
        return SEARCH_NO_MATE;
    // A failed two-move test stays undecided, since a longer mate may still fit into the plies
    // left.
    return depth >= 6 && DoesWhiteMateWithinMoves(position, 2) ? SEARCH_MATE : SEARCH_UNDECIDED;
}
