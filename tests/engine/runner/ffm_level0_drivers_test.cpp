// The drivers of the level-0 forced-mate node members: for every member of
// the level's table, its driver writes exactly the member's six values into
// every slot it fills, whatever the number of workers, so that each worker
// runs the calling member; with no moves it starts nothing and answers 0, and
// when a worker's thread cannot be started it leaves none running and
// answers that it started nobody (the node then searches its moves itself).
#include <gtest/gtest.h>

#include <vector>

#include "engine/forcedmate/ffm_level_driver.h"
#include "engine/runner/multithreading_level_driver.h"
#include "engine/search/search_results.h"
#include "support/ffm_member_check.h"

using enum TSearchResult;

namespace {

// The level-0 table: every VerifyHeuristics value and log with every
// combination of the register, the queen-move cap and the quicker-mate depth
// 9 or 11 (the main members, with the register, no cap and depth 9, among
// them).
const std::vector<TFFMVariant>& LevelZeroRows()
{
    static const std::vector<TFFMVariant> rows = ffmcheck::MemberTableRows(0);
    return rows;
}

ffmcheck::TSample SampleBelowTheRoot()
{
    for (const auto& sample : ffmcheck::SamplePositions())
        if (!sample.line.empty())
            return sample;
    return {};
}

TEST(FFMLevelZeroDrivers, EveryDriverWritesItsMembersSixValuesIntoEverySlot)
{
    ASSERT_EQ(LevelZeroRows().size(), 48u);
    const ffmcheck::TSample sample = SampleBelowTheRoot();
    ASSERT_FALSE(sample.line.empty());
    for (const TFFMVariant& row : LevelZeroRows()) {
        SCOPED_TRACE(ffmcheck::Describe(row));
        for (int threads : {1, 2, 3}) {
            ffmcheck::TDriverCapture capture;
            EXPECT_TRUE(ffmcheck::CaptureDriverSlots(row, sample, threads, &capture)) << threads << " threads";
            EXPECT_TRUE(capture.answer == TFFMHandOff::Answered(SEARCH_NO_MATE) || capture.answer == TFFMHandOff::Answered(SEARCH_MATE))
                << int{ResultCode(capture.answer.result)};
        }
    }
}

TEST(FFMLevelZeroDrivers, NoMovesStartNothingAndAFailedStartLeavesTheMovesToTheNode)
{
    const ffmcheck::TSample sample = SampleBelowTheRoot();
    ASSERT_FALSE(sample.line.empty());
    for (const TFFMVariant& row : LevelZeroRows()) {
        SCOPED_TRACE(ffmcheck::Describe(row));
        auto board = ffmcheck::SetUpSample(sample, 0, 2, 3);
        ASSERT_NE(board, nullptr);
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(*board->position, moves);
        ASSERT_GE(count, 3);
        EXPECT_EQ(StartMultithreadingLevelFFMVariant(row, *board->position, 0, moves, 0x7FFF), TFFMHandOff::Answered(SEARCH_NO_MATE));
        SetLevelWorkerStartFailureForTesting(1);
        EXPECT_EQ(StartMultithreadingLevelFFMVariant(row, *board->position, count, moves, 0x7FFF), TFFMHandOff::NotStarted());
        SetLevelWorkerStartFailureForTesting(-1);
        EXPECT_EQ(CountRunningLevelWorkers(), 0);
    }
}

} // namespace
