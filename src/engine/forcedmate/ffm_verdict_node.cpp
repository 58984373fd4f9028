// The heuristic verdict's level-3 forced-mate node.
#include "engine/forcedmate/ffm_verdict_node.h"

#include "engine/forcedmate/ffm_verdict_drivers.h"
#include "engine/forcedmate/ffm_verdict_skeleton.h"

using enum TSearchResult;

namespace {

using namespace ffm::skeleton;

// Supplies the policy that RunNode is compiled with for the verdict's level-3 node: constants that
// fix its shape, and static functions for candidates, replies and hand-off. Search calls the
// specialization at the end of the file, which enters RunNode again with the same policy, so the
// recursion keeps this shape.
struct TVerdictLevelThree {
    static constexpr bool kProbesRegister = true;
    static constexpr bool kReportsProgress = true;
    static constexpr bool kPublishes = true;
    static constexpr TQuickMask kQuickMask = TQuickMask::Empty;
    static constexpr bool kChecksOnly = false;
    static constexpr bool kVerifiesReplies = false;
    static constexpr bool kOrdersWhite = false;
    static constexpr bool kQueenCap = false;
    static constexpr bool kKnightCycle = false;
    static constexpr bool kFansOut = true;
    static constexpr TFFMNodeKind kKind = TFFMNodeKind::VerdictLevel3;

    static BYTE Generate(TChessboard& node, const TEscalation& escalation, BYTE, TMove* list)
    {
        // The order matters: with both flags set the generator gets 5, with bGrandparent alone 4,
        // and with neither the fixed level-3 form runs.
        if (escalation.bSelf)
            return GenerateFFMCandidates<ffm::NoVerify>(node, 5, list, 0);
        if (escalation.bGrandparent)
            return GenerateFFMCandidates<ffm::NoVerify>(node, 4, list, 0);
        return GenerateFFMLevelCandidates<3, ffm::NoVerify>(node, list, 0);
    }
    static TSearchResult Search(TChessboard& reply, WORD budget) { return FindMateFFMForIsMateDoubtful<3>(reply, budget); }
    // This node is already level 3, so the constant answer can never turn a failed reply into a
    // mate.
    static TSearchResult Continue(TChessboard&, WORD) { return SEARCH_NO_MATE; }
    static TFFMHandOff HandOff(TChessboard& node, BYTE count, TMove* list, WORD nMoves)
    {
        return StartMultithreadingLevelFFMLevel3ForIsMateDoubtful(node, count, list, nMoves);
    }
};

} // namespace

// Null until an observer is stored, so test the loaded pointer before calling through it.
std::atomic<TFFMNodeObserver> g_pfnFFMNodeObserver{nullptr};

template <>
TSearchResult FindMateFFMForIsMateDoubtful<3, ffm::NoQCap>(TChessboard& board, WORD nMoves)
{
    return RunNode<TVerdictLevelThree>(board, nMoves);
}
