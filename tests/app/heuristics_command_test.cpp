// Choosing the heuristics before a solve: the request the commands raise, which
// the solve's preparation of its first moves uses up.
#include <gtest/gtest.h>

#include <chrono>

#include "app/heuristics_request.h"
#include "app/displayed_problem.h"
#include "app/navigation.h"
#include "app/text_utils.h"
#include "platform/program_settings.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"

namespace {

constexpr const char* kCollection = "UTF-8\n\n"
                                    "1 #2\n{\n\tFEN: 4k3/8/4K3/8/8/8/8/R7\n}\n\n"
                                    "2 #4\n{\n\tFEN: 7k/8/5K2/8/8/8/8/6R1\n}\n";

class HeuristicsCommandTest : public TShellWindowTest {
protected:
    HeuristicsCommandTest() : TShellWindowTest("tq_heuristics_command") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenShellOn(kCollection, "heuristics.cp");
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        engine_settings::AskHeuristicsAtStart = false;
        CloseShell(std::chrono::seconds(10));
    }
};

// Ctrl+F5 and Ctrl+Shift+F5 raise the request and start the solve, with no word: a problem too
// short to prepare its first moves is searched in full without the dialog, and the request
// stands for the next solve.
TEST_F(HeuristicsCommandTest, TheCommandsRaiseTheRequestAndStartTheSolveWithoutAWord)
{
    for (const int command : {res::CMD_HEURISTICS_AND_SOLVE, res::CMD_HEURISTICS_AND_ALL_SOLUTIONS}) {
        SCOPED_TRACE(command);
        NavigateToProblem(1, true, true, true);
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
        engine_settings::AskHeuristicsAtStart = false;
        m_boxes.clear();
        m_frame->RunCommand(command);
        EXPECT_TRUE(engine_settings::AskHeuristicsAtStart.load());
        // The solve goes on without the dialog and ends.
        EXPECT_TRUE(
            Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, std::chrono::seconds(30)));
        for (const std::wstring& box : m_boxes)
            EXPECT_EQ(box.find(L"Heuristics are chosen"), std::wstring::npos) << WideToNarrow(box);
        EXPECT_TRUE(engine_settings::AskHeuristicsAtStart.load());
    }
}

TEST_F(HeuristicsCommandTest, AFourMoverAsksForTheDialogWithoutAWord)
{
    NavigateToProblem(2, true, true, true);
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    RequestHeuristicsDialogForNextSolve();
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_TRUE(engine_settings::AskHeuristicsAtStart.load());
}

} // namespace
