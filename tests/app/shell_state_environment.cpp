// The displayed problem and the solve threads' shared state of the test
// program: made before the first test and installed for the tests that reach
// them without a window of their own; the window tests install their own
// displayed problem for the test's length.
#include <gtest/gtest.h>

#include "app/displayed_problem.h"
#include "app/solve_thread_services.h"

namespace {

class TShellStateEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        InstallSolveShared(&m_solveShared);
        InstallDisplayedProblem(&m_displayed);
    }
    void TearDown() override
    {
        InstallDisplayedProblem(nullptr);
        InstallSolveShared(nullptr);
    }

private:
    TSolveSharedState m_solveShared;
    TDisplayedProblem m_displayed;
};

[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TShellStateEnvironment);

} // namespace
