#include "engine/search/nodes/white_move_filters.h"

#include <algorithm>
#include <cstdlib>

#include "board/square_geometry.h"
#include "engine/search/nodes/post_move_heuristics.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "board/special_heuristics.h"

using enum TSearchResult;

TMoveTestOutcome PollSchedulerBeforeWhiteMove(TChessboard& node, int& index, BYTE count, TMove* moves, TSearchResult& result,
                                              const TSchedulerPollPolicy& policy)
{
    // The quiet case answers at once, without the poll's outcome record.
    if (IsQuietAfterNotifyingPoll(node))
        return TMoveTestOutcome::Keep;
    const TPollOutcome outcome = PollBeforeEntryNotQuiet(node, policy, moves, count, index);
    if (outcome.verdict == TPollVerdict::Go)
        return TMoveTestOutcome::Keep;
    // A node given up for a reorder above it has no verdict: neither a mate
    // (its caller need not be the node that serves the request: a sub-search
    // with plies of its own would take a mate for real) nor a refutation of
    // the reply above. A stop answers no mate.
    // Neither 1 (one ply below the request's level) nor 0 (further down) is answered: both would be taken as verdicts.
    result = outcome.verdict == TPollVerdict::AboveLevel ? SEARCH_INTERRUPTED : SEARCH_NO_MATE;
    return TMoveTestOutcome::Return;
}

TMoveTestOutcome ApplyKingRecessionFilter(const TChessboard& node, const TMove& move)
{
    if (!(node.m_dwSpecialHeuristics & SH_DONTRECEDEBLACKKING) || node.m_byPassMode != 1)
        return TMoveTestOutcome::Keep;
    if (node.m_aBoard[move.from] != WHITE_KING || IsBlackPiece(node.m_aBoard[move.to]))
        return TMoveTestOutcome::Keep;
    const int blackKing = node.BlackKingSquare();
    if (blackKing < 0 || KingDistance(move.to, blackKing) <= KingDistance(move.from, blackKing))
        return TMoveTestOutcome::Keep;
    return TMoveTestOutcome::Prune;
}

TMoveTestOutcome ApplyRepetitionTest(const TChessboard& node, const TChessboard& child, WORD& resultWord)
{
    const WORD earlier = FindEarlierRepetition(child, node.m_shPliesLeft);
    if (earlier == 0)
        return TMoveTestOutcome::Keep;
    resultWord = std::max(resultWord, earlier);
    return TMoveTestOutcome::Repetition;
}

TMoveTestOutcome ApplyPostMoveCuts(const TChessboard& node, TChessboard& child, DWORD* pReason, TPostMoveCaller caller)
{
    if (node.m_byPassMode != 1 || !(child.m_dwSpecialHeuristics & kPostMoveHeuristics))
        return TMoveTestOutcome::Keep;
    return ApplyPostMoveHeuristics(child, node, pReason, caller) ? TMoveTestOutcome::Prune : TMoveTestOutcome::Keep;
}

bool IsBlackToMoveDoubtful(TChessboard& position)
{
    if (position.m_pParent == nullptr || position.m_pSearchContext == nullptr ||
        !(position.m_dwSpecialHeuristics & kPostMoveHeuristics))
        return false;
    return ApplyPostMoveHeuristics(position, *position.m_pParent, nullptr);
}
