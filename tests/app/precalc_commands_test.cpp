// Generating and verifying precalculated data from the window: the work runs
// while the window stays live, the stop command ends it, and one run goes at
// a time.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/position_utilities.h"
#include "app/precalc_commands.h"
#include "problems/chess_problem.h"
#include "engine/precalc/generation.h"
#include "app/progress_panel.h"
#include "app/status_text.h"
#include "registers/global/global_register.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/precalc_files.h"

namespace {

class PrecalcCommandsTest : public TShellWindowTest {
protected:
    PrecalcCommandsTest() : TShellWindowTest("tq_precalc_cmds") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TGlobalRegisterManager::Instance().Reset(false);
        std::filesystem::create_directories(m_dir / "Precalc");
    }
    void TearDown() override
    {
        if (!s_ready)
            return;
        StopPrecalcWork();
        WaitForPrecalcWork();
        CloseShell(std::chrono::seconds(10));
        TGlobalRegisterManager::Instance().Reset(false);
    }
    void ChooseMenuItem(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(event);
    }
    static std::wstring Status()
    {
        TCriticalSectionLock lock(StatusTextLock);
        return ProgressPanelState.m_message;
    }
    bool WaitForStatus(const std::wstring& prefix)
    {
        return Pump([&] { return !IsPrecalcWorkRunning() && Status().rfind(prefix, 0) == 0; },
                    std::chrono::seconds(60));
    }
};

TEST_F(PrecalcCommandsTest, GeneratesTheDisplayedTypeAndVerifiesIt)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    ChooseMenuItem(res::CMD_PRECALCULATE);
    // While it runs, another generation or a verification is refused.
    if (IsPrecalcWorkRunning()) {
        ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
        if (IsPrecalcWorkRunning()) {
            EXPECT_EQ(Status(), L"A generation or verification of precalculated data is running");
        }
    }
    ASSERT_TRUE(WaitForStatus(L"Success")) << Status();
    EXPECT_EQ(std::filesystem::file_size(m_dir / "Precalc" / "Q.precalc"), 40960u);

    m_answer = [](const std::wstring&, long) { return wxNO; };
    ChooseMenuItem(res::CMD_VERIFY_GENERATED_DATA);
    ASSERT_TRUE(WaitForStatus(L"Complete")) << Status();
    EXPECT_EQ(Status(), L"Complete (0 fault(s) found, 0 fixable, 0 fixed)");
}

TEST_F(PrecalcCommandsTest, StopEndsAGenerationAndTheWindowPaintsMeanwhile)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7R/8/8/8/8/2k5/8/K7\n}\n", "rook.cp");
    ChooseMenuItem(res::CMD_PRECALCULATE);
    // The window repaints while the generation runs on its worker.
    m_frame->Refresh();
    m_frame->Update();
    ChooseMenuItem(res::CMD_STOP);
    // The worker ends and its last report reaches the status text.
    ASSERT_TRUE(Pump(
        [] { return !IsPrecalcWorkRunning() && (Status() == L"Cancelled" || Status() == L"Success"); },
        std::chrono::seconds(60)))
        << Status();
}

TEST_F(PrecalcCommandsTest, StatusBoxListsTheRegistersWithTheirSizes)
{
    OpenShellOn("UTF-8\n\n1 #3\n{\n\tFEN: 7Q/8/8/8/8/2k5/8/K7\n}\n", "queen.cp");
    TGenerationOptions options;
    ASSERT_EQ(GeneratePrecalcData("Q", options).result, TGenerationResult::Done);
    TGlobalRegisterRequest queen;
    queen.key = KeyOfTypeName("Q");
    queen.men = 3;
    TGlobalRegister* held = TGlobalRegisterManager::Instance().GetRegister(queen);
    ASSERT_NE(held, nullptr);
    TGlobalRegisterRequest rook = queen;
    rook.key = KeyOfTypeName("R"); // no data: known as missing
    EXPECT_EQ(TGlobalRegisterManager::Instance().GetRegister(rook), nullptr);
    m_boxes.clear();
    ChooseMenuItem(res::CMD_GLOBAL_REGISTER_STATUS);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], L"Current size of global register in memory: 0 MB\n\nDetails:\nQ 0 MB AllocCount=1\n"
                          L"R - unavailable/redundant/not enough memory\n");
    MarkGlobalRegisterUsed(held, false);
}

TEST(RequiredPrecalcData, EveryNamedMaterialMustHaveItsData)
{
    precalc::TDataFolder folder("tq_required_precalc");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TChessProblem problem;
    problem.m_requires = {"Q"};
    EXPECT_TRUE(HasRequiredPrecalcData(problem, false));
    problem.m_requires = {"Q", "R"};
    EXPECT_FALSE(HasRequiredPrecalcData(problem, false));
    problem.m_allSolutionsRequires = {"R"};
    EXPECT_FALSE(HasRequiredPrecalcData(problem, true));
}

} // namespace
