// The forced-mate node members of level 6 ("#2+"): the level's member table,
// the entries that pick a member by a slot's bytes, the candidate levels a
// level-6 node rises to (8 where it repeats, 7 where its grandparent does),
// and the progress report of the depth-9 members.
#include <gtest/gtest.h>

#include <vector>

#include <atomic>

#include "board/special_heuristics.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/runner/engine_entry.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "support/ffm_level_cases.h"
#include "support/ffm_member_check.h"

using enum TSearchResult;

namespace {

using ffmlevel::TEntryCase;

constexpr TFFMVariant kMinusOneLogNoRegCap11{6, -1, true, false, true, 11};
constexpr TFFMVariant kZeroLogNoRegCap11{6, 0, true, false, true, 11};
constexpr TFFMVariant kZeroNoLogMain{6, 0, false, true, false, 9};
constexpr TFFMVariant kOneNoLogRegCap9{6, 1, false, true, true, 9};
constexpr TFFMVariant kOneLogMain{6, 1, true, true, false, 9};

TEST(FFMLevel6Members, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    ffmlevel::ExpectEveryMemberOfTable(ffmcheck::LevelTableRows(6));
}

TEST(FFMLevel6Members, EntriesPickTheMemberTheSlotNames)
{
    const TEntryCase cases[] = {
        {{6, 255, 1, 0, 1, 11}, &kMinusOneLogNoRegCap11},
        {{6, 0, 1, 0, 1, 11}, &kZeroLogNoRegCap11},
        {{6, 0, 0, 1, 0, 9}, &kZeroNoLogMain}, // the main member, none of the twenty-eight
        {{6, 0, 0, 2, 0, 9}, &kZeroNoLogMain},
        {{6, 1, 0, 255, 2, 9}, &kOneNoLogRegCap9},
        {{6, 1, 1, 1, 0, 9}, &kOneLogMain},
        {{6, 255, 1, 0, 1, 10}, nullptr}, // no member of depth 10
        {{6, 1, 0, 1, 0, 13}, nullptr},
        {{6, 254, 0, 1, 0, 9}, nullptr},
    };
    ffmlevel::ExpectEntriesPick(cases, std::size(cases));
}

TEST(FFMLevel6Members, AnUnknownDepthIsRefusedByTheEntryAndStartsNoWorker)
{
    ffmlevel::ExpectUnknownDepthsRefused(6);
}

TEST(FFMLevel6Members, CandidatesRiseToLevelsEightAndSeven) { ffmlevel::ExpectCandidateLevelsOf(6); }

std::atomic<int> g_reports{0};
void CountReport(const TChessboard* position, const char*)
{
    if (position != nullptr)
        g_reports.fetch_add(1);
}

TEST(FFMLevel6Members, DepthNineMembersReportProgressAndKeepItsTime)
{
    // 1.Qe4+ Kb8 2.Qe8#, with eleven plies left: the quicker-mate test
    // mates, after the report of the depth-9 members.
    struct TCase {
        TFFMVariant member;
        int reports;
    };
    const TCase cases[] = {
        {TFFMVariant{6, 1, false, true, true, 9}, 1},
        {TFFMVariant{6, 1, false, false, false, 9}, 1},
        {TFFMVariant{6, -1, true, false, true, 9}, 1},
        {TFFMVariant{6, 1, false, true, true, 11}, 0},
        {TFFMVariant{6, 0, false, false, false, 11}, 0},
    };
    SetSearchProgressCallback(&CountReport);
    for (const TCase& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("k7/8/1K6/8/8/8/8/1Q6 w - - 0 1", 6, 1));
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
        setup.context->m_progressReport.ForgetProgressReport();
        g_reports = 0;
        EXPECT_EQ(RunFindMateFFM(c.member, setup.root, 0x7FFF), SEARCH_MATE) << ffmcheck::Describe(c.member);
        EXPECT_EQ(g_reports.load(), c.reports) << ffmcheck::Describe(c.member);
        EXPECT_EQ(setup.context->m_progressReport.LastProgressTick() != 0, c.reports != 0) << ffmcheck::Describe(c.member);
    }
    SetSearchProgressCallback(nullptr);
}

TEST(FFMLevel6Members, MaskHeurParamsAndStrictnessComeBack)
{
    // A queen and a bishop with a strict edge heuristic: the -1 members
    // loosen it for their quicker-mate test and give it back.
    for (const TFFMVariant& v : ffmcheck::LevelTableRows(6)) {
        if (v.log)
            continue;
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("4k3/8/8/8/8/8/PPP5/QB2K3 w - - 0 1", 3, 1));
        setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE | SH_KEEPKINGONTHEEDGE;
        setup.context->m_heuristicParams.SetEdgeStrict(1);
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        const DWORD mask = setup.root.m_dwSpecialHeuristics;
        const DWORD params = setup.root.m_dwHeurParams;
        RunFindMateFFM(v, setup.root, 0x7FFF);
        EXPECT_EQ(setup.root.m_dwSpecialHeuristics, mask) << ffmcheck::Describe(v);
        EXPECT_EQ(setup.root.m_dwHeurParams, params) << ffmcheck::Describe(v);
        EXPECT_EQ(setup.context->m_heuristicParams.EdgeStrict(), 1) << ffmcheck::Describe(v);
    }
}

} // namespace
