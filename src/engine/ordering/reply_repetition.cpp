// Does a black reply bring back an earlier position of the line? In quick
// mode that decides the node at once; otherwise a repetition four plies back
// marks the cycle (the node ends after the loop) and one further back is
// tried first.
#include "engine/ordering/reply_repetition.h"

#include "engine/search/search_context.h"
#include "engine/search/white_child_predicates.h"
#include "problems/chess_problem.h"

namespace ordering {
namespace {

constexpr WORD kNearRepetitionPlies = 4;
constexpr signed char kFarRepetitionKey = -128;

// Plies between the reply position and the repeated one; inside a
// quicker-mate deepening plies left are not consecutive, so the parents are counted.
WORD RepetitionDistance(const TChessboard& reply, WORD repeatedPlies)
{
    if (reply.m_pSearchContext->m_nQuickerMateNesting == 0)
        return static_cast<WORD>(repeatedPlies - reply.m_shPliesLeft);
    WORD steps = 0;
    for (const TChessboard* p = &reply; p != nullptr && p->m_shPliesLeft != repeatedPlies; p = p->m_pParent)
        ++steps;
    return steps;
}

} // namespace

TRepetition TestReplyRepetition(TChessboard& position, const TChessboard& reply, TOrderingCall& call)
{
    const WORD k = FindEarlierRepetition(reply, position.m_shPliesLeft);
    if (k == 0)
        return TRepetition::None;
    const TChessProblem* problem = position.m_pProblem;
    if (problem == nullptr || problem->m_bFullSearch == 0) {
        WORD& word = position.m_pSearchContext->m_ashRepetitionPlies[position.m_shPliesLeft - 1];
        if (word < k)
            word = k;
        return TRepetition::EndCall;
    }
    if (RepetitionDistance(reply, k) > kNearRepetitionPlies)
        return TRepetition::Far;
    call.bNearRepetition = true;
    if (k < call.smallestRepeatedPlies)
        call.smallestRepeatedPlies = k;
    return TRepetition::Near;
}

signed char FarRepetitionKey() { return kFarRepetitionKey; }

} // namespace ordering
