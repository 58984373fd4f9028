// The heuristic verdict's forced-mate nodes with the queen-move cap.
#include "engine/forcedmate/ffm_queen_cap_nodes.h"

#include "engine/forcedmate/ffm_verdict_drivers.h"
#include "engine/forcedmate/ffm_verdict_skeleton.h"

using enum TSearchResult;

namespace {

using namespace ffm::skeleton;

// What both capped nodes share.
struct TQueenCapped {
    static constexpr bool kProbesRegister = true;
    static constexpr bool kReportsProgress = false;
    static constexpr bool kPublishes = false;
    static constexpr TQuickMask kQuickMask = TQuickMask::None;
    static constexpr bool kVerifiesReplies = false;
    static constexpr bool kOrdersWhite = false;
    static constexpr bool kQueenCap = true;
    static constexpr bool kFansOut = true;
};

struct TQueenCappedLevelThree : TQueenCapped {
    static constexpr bool kChecksOnly = false;
    static constexpr bool kKnightCycle = false;
    static constexpr TFFMNodeKind kKind = TFFMNodeKind::VerdictLevel3QueenCap;

    static BYTE Generate(TChessboard& node, const TEscalation& escalation, BYTE, TMove* list)
    {
        if (escalation.bSelf)
            return GenerateFFMCandidates<ffm::NoVerify>(node, 5, list, 0);
        if (escalation.bGrandparent)
            return GenerateFFMCandidates<ffm::NoVerify>(node, 4, list, 0);
        return GenerateFFMLevelCandidates<3, ffm::NoVerify>(node, list, 0);
    }
    static TSearchResult Search(TChessboard& reply, WORD budget) { return FindMateFFMForIsMateDoubtful<3, ffm::QCap>(reply, budget); }
    static TSearchResult Continue(TChessboard&, WORD) { return SEARCH_NO_MATE; }
    static TFFMHandOff HandOff(TChessboard& node, BYTE count, TMove* list, WORD nMoves)
    {
        return StartMultithreadingLevelFFMLevel3QCapForIsMateDoubtful(node, count, list, nMoves);
    }
};

struct TQueenCappedChecks : TQueenCapped {
    static constexpr bool kChecksOnly = true;
    static constexpr bool kKnightCycle = true;
    static constexpr TFFMNodeKind kKind = TFFMNodeKind::VerdictChecksQueenCap;

    // Checks; where the line repeats, levels 2 or 1 with the knight-check
    // cycle switching their threat step on (their quiet moves are skipped).
    static BYTE Generate(TChessboard& node, const TEscalation& escalation, BYTE knightCycle, TMove* list)
    {
        if (escalation.bSelf)
            return GenerateFFMCandidates<ffm::NoVerify>(node, 2, list, knightCycle);
        if (escalation.bGrandparent)
            return GenerateFFMCandidates<ffm::NoVerify>(node, 1, list, knightCycle);
        return GenerateFFMLevelCandidates<0>(node, list, 0);
    }
    static TSearchResult Search(TChessboard& reply, WORD budget) { return FindMateFFMForIsMateDoubtful<0, ffm::QCap>(reply, budget); }
    // The level-3 continuation, under the context's level 3 for its length.
    static TSearchResult Continue(TChessboard& reply, WORD budget)
    {
        return SearchAtLevel(reply, 3, [budget](TChessboard& r) { return FindMateFFMForIsMateDoubtful<3, ffm::QCap>(r, budget); });
    }
    static TFFMHandOff HandOff(TChessboard& node, BYTE count, TMove* list, WORD nMoves)
    {
        return StartMultithreadingLevelFFMLevel0ForIsMateDoubtful(node, count, list, nMoves);
    }
};

} // namespace

template <>
TSearchResult FindMateFFMForIsMateDoubtful<0, ffm::QCap>(TChessboard& board, WORD nMoves)
{
    return RunNode<TQueenCappedChecks>(board, nMoves);
}

template <>
TSearchResult FindMateFFMForIsMateDoubtful<3, ffm::QCap>(TChessboard& board, WORD nMoves)
{
    return RunNode<TQueenCappedLevelThree>(board, nMoves);
}
