// The displayed problem of the test program: made before the first test and
// installed for the tests that reach it without a window of their own; the
// window tests install their own for the test's length.
#include <gtest/gtest.h>

#include "app/displayed_problem.h"

namespace {

class TDisplayedProblemEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallDisplayedProblem(&m_displayed); }
    void TearDown() override { InstallDisplayedProblem(nullptr); }

private:
    TDisplayedProblem m_displayed;
};

[[maybe_unused]] const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TDisplayedProblemEnvironment);

} // namespace
