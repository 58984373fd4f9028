// A sample of the soundness sweep of the passes (solve-bench --sweep runs
// it whole): no pass answers 1 for a move that is no key of the fixture.
#include <gtest/gtest.h>

#include "support/ffm_pass_sweep.h"

namespace {

TEST(FFMPassSweepTest, NoPassMakesAKeyOfAMoveThatDoesNotMateOnOneThread)
{
    const auto rows = matesearch::LoadDirectMates(3);
    ASSERT_GE(rows.size(), 2u);
    ffmsweep::TSweepCounts total;
    for (std::size_t i = 0; i < 2; ++i)
        for (const int level : {0, 2, 4, 7, 9})
            for (const signed char verify : ffmsweep::kVerifyValues)
                total.Add(ffmsweep::SweepRowDirect(rows[i], level, verify));
    EXPECT_GT(total.passes, 0u);
    EXPECT_EQ(total.falseKeys, 0u);
    for (const std::string& fault : total.faults)
        ADD_FAILURE() << fault;
}

TEST(FFMPassSweepTest, NoPassMakesAKeyOfAMoveThatDoesNotMateInAThreadedSolve)
{
    const auto rows = matesearch::LoadDirectMates(4);
    ASSERT_FALSE(rows.empty());
    ffmsweep::TSweepCounts total;
    for (const int level : {2, 5})
        total.Add(ffmsweep::SweepRowBySolve(rows.front(), level, -1, 4, 2));
    EXPECT_EQ(total.falseKeys, 0u);
    for (const std::string& fault : total.faults)
        ADD_FAILURE() << fault;
}

} // namespace
