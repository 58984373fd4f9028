// The move evaluators' forced-mate nodes.
#include "engine/forcedmate/ffm_evaluator_nodes.h"

#include "engine/forcedmate/ffm_verdict_skeleton.h"

using enum TSearchResult;

namespace {

using namespace ffm::skeleton;

// The choices RunNode reads at compile time, common to both evaluator levels. Each derived type
// adds its kind, its knight-cycle flag and the Generate, Search and Continue steps.
struct TEvaluatorNode {
    static constexpr bool kProbesRegister = false;
    static constexpr bool kReportsProgress = true;
    static constexpr bool kPublishes = true;
    static constexpr TQuickMask kQuickMask = TQuickMask::OwnLessForcedMate;
    static constexpr bool kChecksOnly = false;
    static constexpr bool kVerifiesReplies = true;
    static constexpr bool kOrdersWhite = true;
    static constexpr bool kQueenCap = false;
    static constexpr bool kFansOut = false;
    static TFFMHandOff HandOff(TChessboard&, BYTE, TMove*, WORD) { return TFFMHandOff::NotStarted(); }
};

struct TEvaluatorLevelTwo : TEvaluatorNode {
    static constexpr bool kKnightCycle = true;
    static constexpr TFFMNodeKind kKind = TFFMNodeKind::EvaluatorLevel2;

    static BYTE Generate(TChessboard& node, const TEscalation& escalation, BYTE knightCycle, TMove* list)
    {
        // The node's own repetition is tested before the grandparent's, so when both flags are set
        // the higher level, 4, is used and not 3.
        if (escalation.bSelf)
            return GenerateFFMCandidates<ffm::Verify>(node, 4, list, knightCycle);
        if (escalation.bGrandparent)
            return GenerateFFMCandidates<ffm::Verify>(node, 3, list, knightCycle);
        return GenerateFFMLevelCandidates<2, ffm::Verify>(node, list, knightCycle);
    }
    static TSearchResult Search(TChessboard& reply, WORD budget) { return FindMateFFMForMoveEvaluation<2>(reply, budget); }
    static TSearchResult Continue(TChessboard& reply, WORD budget)
    {
        // The reply is searched again with the same budget, only with the wider level-3
        // candidates.
        return SearchAtLevel(reply, 3, [budget](TChessboard& r) { return FindMateFFMForMoveEvaluation<3>(r, budget); });
    }
};

struct TEvaluatorLevelThree : TEvaluatorNode {
    static constexpr bool kKnightCycle = false;
    static constexpr TFFMNodeKind kKind = TFFMNodeKind::EvaluatorLevel3;

    // The knight-cycle argument is ignored and 0 is passed on, in line with kKnightCycle being
    // false.
    static BYTE Generate(TChessboard& node, const TEscalation& escalation, BYTE, TMove* list)
    {
        if (escalation.bSelf)
            return GenerateFFMCandidates<ffm::Verify>(node, 5, list, 0);
        if (escalation.bGrandparent)
            return GenerateFFMCandidates<ffm::Verify>(node, 4, list, 0);
        return GenerateFFMLevelCandidates<3, ffm::Verify>(node, list, 0);
    }
    static TSearchResult Search(TChessboard& reply, WORD budget) { return FindMateFFMForMoveEvaluation<3>(reply, budget); }
    // Level 3 is the last step: answering no mate here ends the escalation that level 2 began.
    static TSearchResult Continue(TChessboard&, WORD) { return SEARCH_NO_MATE; }
};

// The white-move ordering may change the node's mask and parameters for its
// subtree; the caller finds them as they were.
template <class N>
TSearchResult RunKeepingMask(TChessboard& board, WORD moves)
{
    // Both values are saved before the node runs and put back whatever it answers, an interrupted
    // search included. Nested nodes do the same, so the replies searched one after another at a
    // node do not inherit changes from each other's subtrees.
    const DWORD mask = board.m_dwSpecialHeuristics;
    const DWORD params = board.m_dwHeurParams;
    const TSearchResult answer = RunNode<N>(board, moves);
    board.m_dwSpecialHeuristics = mask;
    board.m_dwHeurParams = params;
    return answer;
}

} // namespace

// The node types above already call this specialization, which is possible because the header
// declares it before that first use. Without that declaration the program would be ill-formed.
template <>
TSearchResult FindMateFFMForMoveEvaluation<2>(TChessboard& board, WORD moves)
{
    return RunKeepingMask<TEvaluatorLevelTwo>(board, moves);
}

template <>
TSearchResult FindMateFFMForMoveEvaluation<3>(TChessboard& board, WORD moves)
{
    return RunKeepingMask<TEvaluatorLevelThree>(board, moves);
}
