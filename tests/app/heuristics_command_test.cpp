// Choosing the heuristics before a solve: the dialog is asked for when the
// solve will prepare its first moves, and a shorter problem says why none comes.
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

TEST_F(HeuristicsCommandTest, AShortProblemSaysWhyNoDialogComesAndLeavesNoRequestBehind)
{
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    m_frame->RunCommand(res::CMD_HEURISTICS_AND_SOLVE);
    ASSERT_FALSE(m_boxes.empty());
    EXPECT_EQ(m_boxes.front().rfind(L"Heuristics are chosen for problems of four or more moves", 0), 0u)
        << WideToNarrow(m_boxes.front());
    EXPECT_FALSE(engine_settings::AskHeuristicsAtStart.load());
    // The solve goes on without the dialog and finds the mate.
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, std::chrono::seconds(30)));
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
