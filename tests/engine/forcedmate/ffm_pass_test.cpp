// The pass entries: the VerifyHeuristics value they derive from the
// context, the levels they accept, and the answers they pass on.
#include <gtest/gtest.h>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_pass.h"
#include "engine/search/heur_params.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

// One row of the table below: the context's setting, its two mode flags (any non-zero value
// switches a mode on) and the value the pass must derive from them.
struct TVerifyCase {
    signed char setting;
    BYTE preliminary;
    BYTE custom;
    signed char expected;
};

// Either mode forces 1 whatever the setting says, so {-1, 1, 0} gives 1. With both modes off, 0
// and 1 pass through unchanged and the other settings tried give -1.
TEST(FFMPassTest, TheVerifyHeuristicsValueFollowsTheSettingAndTheTwoModes)
{
    const TVerifyCase cases[] = {
        {1, 0, 0, 1},  {0, 0, 0, 0},  {-1, 0, 0, -1}, {2, 0, 0, -1}, // 2 is read like 0xFF
        {0, 0, 1, 1},  {-1, 1, 0, 1}, {0, 1, 1, 1},   {-1, 0, 1, 1},
    };
    for (const TVerifyCase& c : cases) {
        // A fresh state for each row, so that no mode set by an earlier row can decide this one.
        TForcedMateState s;
        s.SetVerifyHeuristicsSource(c.setting);
        s.SetPreliminaryForcedMate(c.preliminary != 0);
        s.SetForcedMateCustomMode(c.custom != 0);
        // The int{} conversions make a failure print numbers; a signed char or BYTE would be
        // streamed as a character.
        EXPECT_EQ(PassVerifyHeuristics(s), c.expected) << int{c.setting} << " " << int{c.preliminary} << " " << int{c.custom};
    }
}

// Rh8 mates at once; the minimax agrees.
struct TMateInOneRoot {
    matesearch::TSearchSetup setup;
    // Prepares the root as a pass expects it: the forced-mate flag in the mask, the level and
    // setting in the context, and h1h8 as the hint to be judged. False means the position could
    // not be set up, so callers assert on it.
    bool SetUp(BYTE level, signed char setting)
    {
        if (!setup.SetUp("k7/8/1K6/8/8/8/8/7R w - - 0 1", 3, 1))
            return false;
        TChessboard& R = setup.root;
        R.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        // Computed once the mask is written, so that the call sees the board with its forced-mate
        // flag.
        R.m_dwHeurParams = ComputeHeurParams(R);
        TForcedMateState& s = setup.context->m_forcedMateState;
        s.SetForcedMateLevel(level);
        s.SetVerifyHeuristicsSource(setting);
        s.RecordForcedMateFirstMove(matesearch::ParseCoordinates("h1h8"));
        return true;
    }
};

TEST(FFMPassTest, ALevelAboveNineAnswersZeroAndTheOthersRunTheirRoot)
{
    {
        // Brute force plays the hint on a root of its own, which leaves the roots under test
        // untouched.
        TMateInOneRoot check;
        ASSERT_TRUE(check.SetUp(0, 1));
        TChessboard* after = matesearch::Play(check.setup.root, "h1h8");
        ASSERT_NE(after, nullptr);
        ASSERT_TRUE(bruteforce::BlackLosesWithin(*after, 1));
    }
    // 10 is the first value past the last level and 255 the largest a BYTE holds. The hint does
    // mate, so a zero here comes from the level and not from the position.
    for (const BYTE level : {BYTE{10}, BYTE{255}}) {
        TMateInOneRoot root;
        ASSERT_TRUE(root.SetUp(level, 1));
        EXPECT_EQ(FindMateFFMPass(root.setup.root), SEARCH_NO_MATE);
        EXPECT_EQ(FindMateFFMPassWithLog(root.setup.root), SEARCH_NO_MATE);
    }
    for (const int setting : {1, 0, -1}) {
        TMateInOneRoot root;
        ASSERT_TRUE(root.SetUp(0, static_cast<signed char>(setting)));
        EXPECT_EQ(FindMateFFMPass(root.setup.root), SEARCH_MATE) << setting;
    }
    TMateInOneRoot root;
    ASSERT_TRUE(root.SetUp(0, 1));
    // The same root is asked twice, and only the VerifyHeuristics argument differs: 2 gives zero,
    // then 1 finds the mate.
    EXPECT_EQ(RunFindMateFFMRoot(0, 2, false, root.setup.root), SEARCH_NO_MATE) << "no member for VerifyHeuristics 2";
    EXPECT_EQ(RunFindMateFFMRoot(0, 1, false, root.setup.root), SEARCH_MATE);
}

TEST(FFMPassTest, ThePassTallyCountsPassesAndMates)
{
    TFFMPassTally& tally = FFMPassTally();
    // The tally is shared with the other tests in this process, so only the differences from these
    // starting values mean anything.
    const auto passes = tally.passes.load();
    const auto mates = tally.mates.load();
    TMateInOneRoot root;
    ASSERT_TRUE(root.SetUp(0, -1));
    ASSERT_EQ(FindMateFFMPass(root.setup.root), SEARCH_MATE);
    EXPECT_EQ(tally.passes.load(), passes + 1);
    EXPECT_EQ(tally.mates.load(), mates + 1);
}

// The pass's answer is a mate only for exactly a mate of its root: an
// interrupted search (251), the open answers (252, 253) and a doubtful one
// (255) make no key and count as no mate in the tally.
TSearchResult g_standInAnswer = SEARCH_NO_MATE;
// The root member is a plain function pointer and can carry no state, so each case passes its
// answer through the global.
TSearchResult AnswerStandIn(TChessboard&, WORD) { return g_standInAnswer; }

TEST(FFMPassTest, OnlyARootsMateAnswerMakesTheHintAKey)
{
    struct TCase {
        TSearchResult root;
        TSearchResult pass;
    };
    const TCase cases[] = {{SEARCH_INTERRUPTED, SEARCH_NO_MATE}, {SEARCH_FORCING_DEPTH_END, SEARCH_NO_MATE}, {SEARCH_REPETITION, SEARCH_NO_MATE},
                           {SEARCH_DOUBTFUL, SEARCH_NO_MATE}, {SEARCH_UNDECIDED, SEARCH_NO_MATE}, {SEARCH_NO_MATE, SEARCH_NO_MATE},
                           {SEARCH_MATE, SEARCH_MATE}};
    TFFMPassTally& tally = FFMPassTally();
    SetFFMRootMemberForTesting(&AnswerStandIn);
    for (const TCase& c : cases) {
        g_standInAnswer = c.root;
        TMateInOneRoot root;
        ASSERT_TRUE(root.SetUp(3, 1));
        // Read anew for each case. The two pass entries below count on the tally and the direct
        // root call does not, so a mate raises it by 2, not 3, and any other answer by 0.
        const auto mates = tally.mates.load();
        EXPECT_EQ(RunFindMateFFMRoot(3, 1, false, root.setup.root), c.pass) << "root answer " << int{ResultCode(c.root)};
        EXPECT_EQ(FindMateFFMPass(root.setup.root), c.pass) << "root answer " << int{ResultCode(c.root)};
        EXPECT_EQ(FindMateFFMPassWithLog(root.setup.root), c.pass) << "root answer " << int{ResultCode(c.root)};
        EXPECT_EQ(tally.mates.load(), mates + 2 * ResultCode(c.pass)) << "root answer " << int{ResultCode(c.root)};
    }
    SetFFMRootMemberForTesting(nullptr);
}

// A pass over a key of a three-mover searches Black's replies with the
// level's node, whose positions count on the thread's forced-mate tally.
TEST(FFMPassTest, ThePassSearchesTheRepliesWithTheLevelsNode)
{
    const auto rows = matesearch::LoadDirectMates(3);
    ASSERT_FALSE(rows.empty());
    // One row is enough, since a pass may fail at this level or mate without entering a node; the
    // loop goes on until a row shows both a mate and a higher node count.
    bool bCounted = false;
    for (const auto& row : rows) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(row.fen, row.n, 1));
        TChessboard& R = setup.root;
        R.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        R.m_dwHeurParams = ComputeHeurParams(R);
        TForcedMateState& s = setup.context->m_forcedMateState;
        s.SetForcedMateLevel(5);
        s.SetVerifyHeuristicsSource(-1);
        s.RecordForcedMateFirstMove(matesearch::ParseCoordinates(*row.keys.begin()));
        // The count belongs to the calling thread and keeps growing, so it is read just before the
        // pass, on the thread that runs it.
        const auto before = ffmnode::FFMNodesEnteredOnThisThread();
        const TSearchResult r = FindMateFFMPass(R);
        if (r == SEARCH_MATE && ffmnode::FFMNodesEnteredOnThisThread() > before) {
            bCounted = true;
            break;
        }
    }
    EXPECT_TRUE(bCounted);
}

} // namespace
