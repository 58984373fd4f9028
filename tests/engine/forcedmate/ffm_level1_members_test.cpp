// The level-1 members of the forced-mate node: the member table, each member
// entered through a worker slot and through its driver, the logging twins,
// every mate they answer confirmed by the exhaustive search, and the entry's
// refusal of a depth it has no member for.
#include <gtest/gtest.h>

#include <vector>

#include "support/ffm_member_check.h"

namespace {

// The level's member table: every VerifyHeuristics value, log, register,
// queen-move cap and quicker-mate depth 9 or 11.
const std::vector<TFFMVariant>& LevelOneRows()
{
    static const std::vector<TFFMVariant> rows = ffmcheck::MemberTableRows(1);
    return rows;
}

TEST(FFMLevelOneMembers, TheListHoldsExactlyTheMemberTable)
{
    EXPECT_EQ(LevelOneRows().size(), 48u);
    EXPECT_TRUE(ffmcheck::CheckLevelListIsExactly(1, LevelOneRows()));
}

TEST(FFMLevelOneMembers, EveryMemberAnswersThroughItsSlotDriverAndTwinAndItsMatesAreMates)
{
    const auto samples = ffmcheck::SamplePositions();
    ASSERT_FALSE(samples.empty());
    std::vector<ffmcheck::TSample> below;
    for (const auto& sample : samples)
        if (!sample.line.empty())
            below.push_back(sample);
    ASSERT_FALSE(below.empty());
    int mates = 0;
    for (const TFFMVariant& row : LevelOneRows()) {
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
    EXPECT_GT(mates, 0) << "no level-1 member answered a mate on the sample";
}

TEST(FFMLevelOneMembers, TheEntryRefusesAQuickerMateDepthItHasNoMemberFor)
{
    ffmcheck::TSample sample;
    for (const auto& candidate : ffmcheck::SamplePositions())
        if (!candidate.line.empty()) {
            sample = candidate;
            break;
        }
    ASSERT_FALSE(sample.line.empty());
    for (short depth : {0, 3, -11, 10})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(1, depth, sample)) << "depth " << depth;
}

} // namespace
