// The member tables of the forced-mate levels. Each level's member list
// holds exactly its table: VerifyHeuristics 1, 0 and -1, each with and
// without the log, in every combination of the register, the queen-move cap
// and the quicker-mate depth 9 or 11 (48 rows; level 2 adds its three
// pre-stage members, depth -11). Level 4 writes its table out by hand and
// checks it beside its members. And the levels whose samples include a
// deeper problem (where the register is probed and filled) run every row of
// their table through its slot, its driver and its logging twin, with every
// mate confirmed by the exhaustive search, open and under move limits.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/search/search_results.h"
#include "support/ffm_member_check.h"

namespace {

struct TListCase {
    int level;
    std::size_t rows;
    const char* name;
};

class FFMLevelMemberLists : public testing::TestWithParam<TListCase> {};

TEST_P(FFMLevelMemberLists, TheListHoldsExactlyTheMemberTable)
{
    const TListCase& c = GetParam();
    const std::vector<TFFMVariant>& rows = ffmcheck::LevelTableRows(c.level);
    EXPECT_EQ(rows.size(), c.rows);
    EXPECT_TRUE(ffmcheck::CheckLevelListIsExactly(c.level, rows));
}

INSTANTIATE_TEST_SUITE_P(Levels, FFMLevelMemberLists,
                         testing::Values(TListCase{0, 48, "LevelZero"}, TListCase{1, 48, "LevelOne"},
                                         TListCase{2, 51, "Level2WithThePreStage"}, TListCase{3, 48, "Level3"},
                                         TListCase{5, 48, "Level5"}, TListCase{6, 48, "Level6"},
                                         TListCase{7, 48, "Level7"}, TListCase{8, 48, "Level8"},
                                         TListCase{9, 48, "Level9"}),
                         [](const testing::TestParamInfo<TListCase>& info) { return std::string(info.param.name); });

struct TRunCase {
    int level;
    const std::vector<ffmcheck::TSample>& (*samples)();
    std::vector<WORD> bounds;
    const char* name;
};

class FFMLevelMemberRuns : public testing::TestWithParam<TRunCase> {};

TEST_P(FFMLevelMemberRuns, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    const TRunCase& c = GetParam();
    ffmcheck::TTableRun run;
    run.samples = c.samples();
    run.bounds = c.bounds;
    ffmcheck::ExpectEveryMemberOfTable(ffmcheck::LevelTableRows(c.level), run);
}

// Levels 2 and 3: open, and with move limits that cap the search and select
// the capped quicker-mate test (the pre-stage always searches open), on the
// samples and again six plies deeper. Levels 7 to 9: open, and bounded to
// three and two moves (the capped replies' bounds), on the samples and some
// of them ten plies deeper.
INSTANTIATE_TEST_SUITE_P(
    Levels, FFMLevelMemberRuns,
    testing::Values(TRunCase{2, &ffmcheck::SamplesAndSixPliesDeeper, {2, 3}, "Level2"},
                    TRunCase{3, &ffmcheck::SamplesAndSixPliesDeeper, {2, 3}, "Level3"},
                    TRunCase{7, &ffmcheck::SamplesAndTenPliesDeeper, {3, 2}, "Level7"},
                    TRunCase{8, &ffmcheck::SamplesAndTenPliesDeeper, {3, 2}, "Level8"},
                    TRunCase{9, &ffmcheck::SamplesAndTenPliesDeeper, {3, 2}, "Level9"}),
    [](const testing::TestParamInfo<TRunCase>& info) { return std::string(info.param.name); });

} // namespace
