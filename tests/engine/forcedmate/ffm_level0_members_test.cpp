// The level-0 members of the forced-mate node: the member table, each member
// entered through a worker slot and through its driver, the logging twins,
// and every mate they answer confirmed by the exhaustive search.
#include <gtest/gtest.h>

#include <vector>

#include "support/ffm_member_check.h"

namespace {

// The level's member table: every VerifyHeuristics value, log, register,
// queen-move cap and quicker-mate depth 9 or 11.
const std::vector<TFFMVariant>& LevelZeroRows()
{
    static const std::vector<TFFMVariant> rows = ffmcheck::MemberTableRows(0);
    return rows;
}

TEST(FFMLevelZeroMembers, TheListHoldsExactlyTheMemberTable)
{
    EXPECT_EQ(LevelZeroRows().size(), 48u);
    EXPECT_TRUE(ffmcheck::CheckLevelListIsExactly(0, LevelZeroRows()));
}

TEST(FFMLevelZeroMembers, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    const auto samples = ffmcheck::SamplePositions();
    ASSERT_FALSE(samples.empty());
    std::vector<ffmcheck::TSample> below;
    for (const auto& sample : samples)
        if (!sample.line.empty())
            below.push_back(sample);
    ASSERT_FALSE(below.empty());
    int mates = 0;
    for (const TFFMVariant& row : LevelZeroRows()) {
        SCOPED_TRACE(ffmcheck::Describe(row));
        EXPECT_TRUE(ffmcheck::CheckMemberIsListed(row));
        for (const auto& sample : samples)
            EXPECT_TRUE(ffmcheck::RunThroughSlot(row, sample));
        EXPECT_TRUE(ffmcheck::CaptureDriverSlots(row, below.front()));
        if (!row.log) {
            EXPECT_TRUE(ffmcheck::CheckLogTwin(row, samples));
        }
        EXPECT_TRUE(ffmcheck::ConfirmMatesByBruteForce(row, samples, ffmcheck::kOpenMoves, &mates));
    }
    EXPECT_GT(mates, 0) << "no level-0 member answered a mate on the sample";
}

// The first sample below a fixture's root: the position after a first move and a reply.
ffmcheck::TSample FirstSampleBelowRoot()
{
    for (const auto& sample : ffmcheck::SamplePositions())
        if (!sample.line.empty())
            return sample;
    return {};
}

TEST(FFMLevelZeroMembers, TheEntryRefusesAQuickerMateDepthItHasNoMemberFor)
{
    const ffmcheck::TSample sample = FirstSampleBelowRoot();
    ASSERT_FALSE(sample.line.empty());
    for (short depth : {10, 0, -11})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(0, depth, sample)) << "depth " << depth;
}

} // namespace
