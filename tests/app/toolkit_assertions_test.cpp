// A failed check of the toolkit, on the window's thread or on another, fails
// the test under way with the toolkit's message: on the window's thread the
// toolkit's own alert would wait for an answer that no test run gives.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include <thread>

#include <wx/dialog.h>

#include "wx_test_app.h"

namespace {

using ToolkitAssertionTest = TWxAppTest<>;

TEST_F(ToolkitAssertionTest, AToolkitCheckFailedOnTheWindowsThreadFailsTheTest)
{
    if (ToolkitMissing())
        return;
    // The end of a modal loop asked of a dialog that runs none: a misuse the toolkit checks.
    wxDialog dialog(nullptr, wxID_ANY, L"not modal");
    EXPECT_NONFATAL_FAILURE(dialog.EndModal(wxID_OK), "toolkit assertion failed");
}

TEST_F(ToolkitAssertionTest, AToolkitCheckFailedOnAnotherThreadFailsTheTest)
{
    if (ToolkitMissing())
        return;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] { wxFAIL_MSG("checked on a worker"); }).join(),
                                           "checked on a worker");
}

} // namespace
