#include "app/regression_run.h"

#include <gtest/gtest.h>

#include "app/language_texts.h"
#include "app/settings.h"

TEST(RegressionRunEnd, TheClosingMessageSaysWhereTheResultsAreAndHowTheyCameOut)
{
    const std::string log = "[Single sol.] Test #1 M0 ok (12 msec).\n"
                            "[Single sol.] Test #2 M0 failed:\n\tfound:\nNo solution\n\tshould be:\nRa1-a8\n"
                            "Requires clause not satisfied\n"
                            "[All sol.] Test #3 M1 ok (5 msec) - ExpectedSortWhiteMovesOnly.\n"
                            "[Single sol.] Test #4 M0 failed: time limit\n"
                            "[Single sol.] Prob.#5 M0 Qd1-d8 (7 msec).\n"
                            "Failed: Error in best defence:\n\nexpected Ke8-f7\nfound Ke8-d7\n";
    const TRegressionCounts counts = CountRegressionResults(log);
    EXPECT_EQ(counts.ok, 2);
    EXPECT_EQ(counts.failed, 3);
    EXPECT_EQ(counts.unchecked, 1);

    const int language = CurrentLanguageId();
    SetLanguageId(1);
    EXPECT_EQ(RegressionRunEndText(L"/p/RegressionTest.log", counts, false),
              L"Regression test finished.\n\nResults: /p/RegressionTest.log\n\nok: 2, failed: 3, "
              L"without an expected solution: 1");
    EXPECT_EQ(RegressionRunEndText(L"/p/RegressionTest.log", {4, 0, 0}, true),
              L"Regression test stopped.\n\nResults: /p/RegressionTest.log\n\nok: 4, failed: 0");
    SetLanguageId(language);
}
