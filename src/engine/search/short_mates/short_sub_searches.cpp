// Short sub-searches that the nodes run before or instead of a full search:
// the pre-test of a white node (PreTestWhiteNodeMate), the
// mate-in-one-or-two test of every black reply
// (DoAllBlackRepliesAllowMateInOneOrTwo), the short-mate test of every black
// reply that the target-position search and the heuristics ask
// (DoAllBlackRepliesAllowShortMate) and the test of a zugzwang-triangle queen
// move (DoesTriangleQueenMoveHold).
// Each plays its moves on copies in the context's slots and leaves the given
// position as it was.
#include <algorithm>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "board/special_heuristics.h"
#include "board/material_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/short_sub_searches.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/black_reply_walk.h"

using enum TSearchResult;

namespace {

// The mate-in-one or mate-in-two test that fits the plies left. Above three
// plies the test runs on a copy cut to three, so that its register probe and
// store speak of a mate in two.
bool IsShortMateWithinPlies(TChessboard& position)
{
    if (position.m_shPliesLeft == 1)
        return IsMateInOne(position);
    if (position.m_shPliesLeft > 3) {
        TChessboard cut = position;
        cut.m_shPliesLeft = 3;
        return IsMateInTwo(cut);
    }
    return IsMateInTwo(position);
}

// White's search after a reply that left the zugzwang-triangle pattern: a
// mate within 1, 3, 5, ... plies (at most 13) without the triangle heuristic.
bool IsMateWithoutTriangles(TChessboard& reply)
{
    const WORD plies = reply.m_shPliesLeft;
    const WORD cap = plies < 13 ? plies : 13;
    const DWORD mask = reply.m_dwSpecialHeuristics;
    const DWORD params = reply.m_dwHeurParams;
    bool bMate = false;
    for (WORD n = 1; n <= cap && !bMate; n += 2) {
        reply.m_shPliesLeft = n;
        reply.m_dwSpecialHeuristics = mask & ~static_cast<DWORD>(SH_ZUGZWANGTRIANGLES);
        reply.m_dwHeurParams = ComputeHeurParams(reply);
        bMate = FindWhiteMate(reply, true) == SEARCH_MATE;
        reply.m_dwSpecialHeuristics = mask;
        reply.m_dwHeurParams = ComputeHeurParams(reply);
    }
    reply.m_dwHeurParams = params;
    reply.m_shPliesLeft = plies;
    return bMate;
}

} // namespace

TSearchResult PreTestWhiteNodeMate(TChessboard& board, WORD depth)
{
    const WORD p = board.m_shPliesLeft;
    const TSearchContext* context = board.m_pSearchContext;
    if (context == nullptr)
        return SEARCH_UNDECIDED;
    const bool bAdditional = context->m_quickerMateState.QuickerMateExtraGainInForce();
    if (board.m_shPliesAtStart >= shortmates::kMinStartPlies && (p >= 3 || bAdditional) && AgreesWithRegisterKey(board)) {
        const TSearchResult known = shortmates::ProbeMainTable(board, p, p);
        if (known != SEARCH_UNDECIDED)
            return known;
    }
    // Only a deep enough white node is worth the short tests; a failed test
    // proves nothing about the longer mate the node looks for.
    if (depth > 5 && IsShortMateWithinPlies(board))
        return SEARCH_MATE;
    return SEARCH_UNDECIDED;
}

BYTE DoAllBlackRepliesAllowMateInOneOrTwo(TChessboard& board)
{
    return AreAllRepliesAnswered(board, [](TChessboard& child) { return IsShortMateWithinPlies(child); }) ? 1 : 0;
}

bool DoAllBlackRepliesAllowShortMate(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_shPliesLeft == 0 ||
        board.m_shPliesLeft >= TSearchContext::kPlyStackSize)
        return false;
    TMove replies[kMaxMoves + 1];
    const int n = GenerateBlackReplies(board, replies);
    return AreRepliesAnswered(board, replies, n, [](TChessboard& child) {
        if (child.m_shPliesLeft == 0)
            return false;
        if (child.m_shPliesLeft == 1)
            return IsMateInOne(child);
        TChessboard capped = child;
        capped.m_shPliesLeft = static_cast<WORD>(std::min<int>(capped.m_shPliesLeft, 3));
        return IsMateInTwo(capped);
    });
}

BYTE DoesTriangleQueenMoveHold(TChessboard& board, const TMove& move)
{
    TChessboard* afterQueen = PrepareChildSlot(board);
    TMove played = move;
    if (!MakeWhiteMove(*afterQueen, played))
        return 0;
    const BYTE* pattern = board.m_pSearchContext->QueenVsRookPattern();
    // The first reply that breaks the pattern decides: the queen move holds
    // when White mates quickly against it.
    BYTE holds = 1;
    const TReplyWalkOutcome outcome = ForEachBlackReply(*afterQueen, [&](TChessboard& reply) {
        if (MatchesQueenVsRookPattern(reply, pattern))
            return true;
        holds = IsMateWithoutTriangles(reply) ? 1 : 0;
        return false;
    });
    return outcome == TReplyWalkOutcome::CutOff ? 0 : holds;
}
