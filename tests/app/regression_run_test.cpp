/*
 * Feeds a hand-written regression log to the counter and checks how its entries divide into ok,
 * failed and unchecked totals.
 */
#include "app/regression_run.h"

#include <gtest/gtest.h>


TEST(RegressionRunLog, ResultsCountAsMatchedFailedOrWithoutAnExpectedSolution)
{
    const std::string log = "[Single sol.] Test #1 M0 ok (12 msec).\n"
                            "[Single sol.] Test #2 M0 failed:\n\tfound:\nNo solution\n\tshould be:\nRa1-a8\n"
                            "Requires clause not satisfied\n"
                            "[All sol.] Test #3 M1 ok (5 msec) - ExpectedSortWhiteMovesOnly.\n"
                            "[Single sol.] Test #4 M0 failed: time limit\n"
                            "[Single sol.] Prob.#5 M0 Qd1-d8 (7 msec).\n"
                            "Failed: Error in best defence:\n\nexpected Ke8-f7\nfound Ke8-d7\n";
    // Tests #1 and #3 make the two ok, whatever follows #3's time; #5 names a move without a
    // verdict and is the one unchecked.
    const TRegressionCounts counts = CountRegressionResults(log);
    EXPECT_EQ(counts.ok, 2);
    EXPECT_EQ(counts.failed, 3);
    EXPECT_EQ(counts.unchecked, 1);

}
