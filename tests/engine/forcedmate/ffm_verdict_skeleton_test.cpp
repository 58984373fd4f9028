// The skeleton of the verdict's and the evaluators' forced-mate nodes with a
// stand-in driver: a node that hands its candidates off takes the driver's
// answer for a mate only when it is exactly a mate; an interrupted search
// stays interrupted and every other code (the open answers 252 and 253, the
// doubtful 255) is no mate.
#include <gtest/gtest.h>

#include "engine/forcedmate/ffm_verdict_skeleton.h"
#include "engine/search/search_results.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using namespace ffm::skeleton;

TFFMHandOff g_driverAnswer = TFFMHandOff::NotStarted();
int g_handOffs = 0;

// The verdict's level-3 node, its hand-off answered by the stand-in.
struct TStandInDriverNode {
    static constexpr bool kProbesRegister = false;
    static constexpr bool kReportsProgress = false;
    static constexpr bool kPublishes = true;
    static constexpr TQuickMask kQuickMask = TQuickMask::None;
    static constexpr bool kChecksOnly = false;
    static constexpr bool kVerifiesReplies = false;
    static constexpr bool kOrdersWhite = false;
    static constexpr bool kQueenCap = false;
    static constexpr bool kKnightCycle = false;
    static constexpr bool kFansOut = true;
    static constexpr TFFMNodeKind kKind = TFFMNodeKind::VerdictLevel3;

    static BYTE Generate(TChessboard& node, const TEscalation&, BYTE, TMove* list)
    {
        return GenerateFFMLevelCandidates<3, ffm::NoVerify>(node, list, 0);
    }
    static TSearchResult Search(TChessboard& reply, WORD budget) { return SearchNode<TStandInDriverNode>(reply, budget); }
    static TSearchResult Continue(TChessboard&, WORD) { return SEARCH_NO_MATE; }
    static TFFMHandOff HandOff(TChessboard&, BYTE, TMove*, WORD)
    {
        ++g_handOffs;
        return g_driverAnswer;
    }
};

TEST(FFMVerdictSkeleton, OnlyADriversMateIsTheNodesMate)
{
    struct TCase {
        TSearchResult driver;
        TSearchResult node;
    };
    const TCase cases[] = {{SEARCH_INTERRUPTED, SEARCH_INTERRUPTED}, {SEARCH_FORCING_DEPTH_END, SEARCH_NO_MATE},
                           {SEARCH_REPETITION, SEARCH_NO_MATE},      {SEARCH_UNDECIDED, SEARCH_NO_MATE},
                           {SEARCH_DOUBTFUL, SEARCH_NO_MATE},        {SEARCH_NO_MATE, SEARCH_NO_MATE},
                           {SEARCH_MATE, SEARCH_MATE}};
    for (const TCase& c : cases) {
        // Two knights cannot mate the bare king, but they give checks.
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("8/8/8/3k4/8/8/2N1N3/4K3 w - - 0 1", 5, 1));
        g_driverAnswer = TFFMHandOff::Answered(c.driver);
        g_handOffs = 0;
        EXPECT_EQ(SearchNode<TStandInDriverNode>(setup.root, kHandOffMark + 1), c.node) << "driver answer " << int{ResultCode(c.driver)};
        EXPECT_EQ(g_handOffs, 1) << "driver answer " << int{ResultCode(c.driver)};
        EXPECT_EQ(FoldDriverAnswer(c.driver), c.node) << "driver answer " << int{ResultCode(c.driver)};
    }
    // With no thread started the node searches alone: no mate here.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/3k4/8/8/2N1N3/4K3 w - - 0 1", 5, 1));
    g_driverAnswer = TFFMHandOff::NotStarted();
    EXPECT_EQ(SearchNode<TStandInDriverNode>(setup.root, kHandOffMark + 1), SEARCH_NO_MATE);
}

} // namespace
