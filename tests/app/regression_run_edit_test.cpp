// The regression run beside the window's own edits of the problems it works on.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "app/regression_run.h"
#include "app/solve_thread_services.h"
#include "engine/runner/regression_log.h"
#include "open_collection_fixture.h"
#include "platform/program_folder.h"
#include "support/temp_folder.h"
#include "wx_test_app.h"

namespace {

class RegressionRunBesideAnEdit : public TWxAppTest<> {
protected:
    void SetUp() override
    {
        if (ToolkitMissing())
            return;
        platform::SetProgramFolder(m_folder.Path()); // the run's log goes there
        ResetOpenCollectionState();
    }
    void TearDown() override
    {
        SolveShared().regression.Stop();
        ResetOpenCollectionState();
        platform::SetProgramFolder({});
    }

    support::TTempFolder m_folder{"tq_regression_edit"};
};

// The run keeps a copy of each problem's description to give it back; an inline edit on the window's
// thread may write the description meanwhile. The copy is taken on the window's thread, so it is never
// read while written (the thread sanitizer reports the read on the run's thread otherwise) and an edit
// made before the run came to the problem is the description it gives back.
TEST_F(RegressionRunBesideAnEdit, TheDescriptionKeptForTheProblemIsCopiedOnTheWindowsThread)
{
    if (ToolkitMissing())
        GTEST_SKIP() << "no display";
    TChessProblem* problem = AddProblemToOpenCollection(1);
    problem->m_description = L"Before the edit";
    // More men than the sample board of a requirement takes: the requirement fails, so the run
    // writes its line and goes on without navigating or solving.
    problem->m_requires = {std::string(64, 'Q')};
    std::atomic<bool> done{false};
    SolveShared().regression.Begin();
    std::thread run([&done] {
        RegressionTestRun(false, false);
        done = true;
    });
    problem->m_description = L"Edited on the window, while the run starts beside it";
    const bool ended = PumpUntil([&done] { return done.load(); }, std::chrono::seconds(30));
    if (!ended)
        run.detach(); // still waiting for the window's thread: nothing to join
    else
        run.join();
    ASSERT_TRUE(ended);
    EXPECT_EQ(problem->m_description, L"Edited on the window, while the run starts beside it");
    EXPECT_FALSE(SolveShared().regression.IsActive());
    std::ifstream log(RegressionTestLogPath());
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}), "Requires clause not satisfied\n");
}

} // namespace
