// A run of more than one test puts all its windows on one X server of its
// own, started before the toolkit's first start: the toolkit keeps the display
// it opened first for the whole process, so the suites that need a display of
// their own (real key presses, the clipboard) can have it only from the start,
// and the run's windows never meet those of the test processes beside it. A
// run of one test (each test of ctest) starts it only when its suite asks.
#include <cstdlib>

#include <gtest/gtest.h>

#include "support/private_display.h"

namespace {

class TPrivateDisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") != nullptr && ::testing::UnitTest::GetInstance()->test_to_run_count() > 1)
            TPrivateDisplay::OfProcess().StartBeforeToolkit();
    }
};

[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TPrivateDisplayEnvironment);

} // namespace
