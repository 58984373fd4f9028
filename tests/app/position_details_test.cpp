// The position details valued from precalculated data: every legal move of
// a king-and-rook position gets the mate its generated data gives, checked
// against a retrograde analysis that owes nothing to the program.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <thread>
#include <map>

#include "app/board_gestures.h"
#include "app/displayed_problem.h"
#include "app/main_window_state.h"
#include "app/position_setting.h"
#include "app/position_utilities.h"
#include "app/solve_control.h"
#include "precalc_shell_fixture.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "engine/precalc/generation.h"
#include "registers/global/global_register.h"
#include "support/fen_position.h"
#include "support/precalc_files.h"
#include "support/retrograde_kxk.h"

namespace {

int SquareOf(const TChessboard& p, BYTE man)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == man)
            return s;
    return -1;
}

// The value each move got, by its from and to squares.
std::map<std::pair<int, int>, std::int16_t> ValuesByMove(const std::map<std::int16_t, TDefenceRecordSet>& groups)
{
    std::map<std::pair<int, int>, std::int16_t> values;
    for (const auto& [value, records] : groups)
        for (const TDefenceRecord& record : records)
            values[{record.record.move.from, record.record.move.to}] = value;
    return values;
}

class PositionDetailsFromRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new precalc::TDataFolder("tq_details_register");
        ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
        s_register = new TGlobalRegister(precalc::KeyOf("R"));
        ASSERT_TRUE(s_register->Load(true, true));
    }
    static void TearDownTestSuite()
    {
        delete s_register;
        delete s_folder;
    }
    static inline precalc::TDataFolder* s_folder = nullptr;
    static inline TGlobalRegister* s_register = nullptr;
    const retrograde::TKxk m_truth{retrograde::TPiece::Rook};
};

TEST_F(PositionDetailsFromRegister, BlackMovesGetTheMateLeftAndTheRookCaptureNoValue)
{
    // The black king on d5 may take the unguarded rook on c4, which leaves material
    // the data does not cover.
    TFenPosition fen("8/8/8/3k4/2R5/8/8/K7 b - - 0 1");
    const TChessboard& position = *fen;
    std::map<std::int16_t, TDefenceRecordSet> groups;
    EXPECT_FALSE(GroupRegisterMovesByValue(position, s_register, groups)) << "the capture has no value";
    const auto values = ValuesByMove(groups);
    TMove legal[kMaxMoves];
    ASSERT_EQ(values.size(), GenerateLegalBlackMoves(position, legal));
    const int wk = position.WhiteKingSquare(), rook = SquareOf(position, WHITE_ROOK);
    for (const auto& [move, value] : values) {
        if (move.second == rook) {
            EXPECT_EQ(value, std::numeric_limits<std::int16_t>::min());
            continue;
        }
        EXPECT_EQ(value, m_truth.MateIn(wk, move.second, rook)) << move.first << "-" << move.second;
    }
}

TEST_F(PositionDetailsFromRegister, WhiteMovesGetTheMateTheyKeepAgainstTheBestDefence)
{
    TFenPosition fen("8/8/8/3k4/8/8/1R6/K7 w - - 0 1");
    const TChessboard& position = *fen;
    std::map<std::int16_t, TDefenceRecordSet> groups;
    GroupRegisterMovesByValue(position, s_register, groups);
    const auto values = ValuesByMove(groups);
    TMove legal[kMaxMoves];
    ASSERT_EQ(values.size(), GenerateLegalWhiteMoves(position, legal));
    const int wk = position.WhiteKingSquare(), bk = position.BlackKingSquare(), rook = SquareOf(position, WHITE_ROOK);
    int compared = 0;
    for (const auto& [move, value] : values) {
        // The shortest mate the move keeps, by the retrograde analysis: the least n it is a key of.
        int shortest = 0;
        for (int n = 1; n <= 20 && shortest == 0; ++n)
            for (const auto& key : m_truth.KeysOfMateIn(wk, bk, rook, n))
                if (key == move)
                    shortest = n;
        if (shortest == 0) {
            EXPECT_LE(value, 0) << move.first << "-" << move.second << " keeps no mate";
            continue;
        }
        EXPECT_EQ(value, shortest) << move.first << "-" << move.second;
        ++compared;
    }
    EXPECT_GT(compared, 10);
}

class PositionDetailsWindow : public TPrecalcShellTest<TShellWindowTest> {
protected:
    PositionDetailsWindow() : TPrecalcShellTest("tq_details_window") {}
    void Click(wxPoint at)
    {
        StartBoardDrag(at.x, at.y, m_frame->Layout(), m_frame->View());
        BoardClickHandler(at.x, at.y, false, m_frame->Layout(), m_frame->View());
        Render();
    }
};

TEST_F(PositionDetailsWindow, APositionWithPrecalculatedDataShowsEveryMoveInItsDetails)
{
    if (ToolkitMissing())
        return;
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    OpenShellOn("UTF-8\n\n1 #16\n{\n\tFEN: 8/8/8/3k4/8/8/1R6/K7\n}\n", "details.cp");
    ASSERT_FALSE(HasFatalFailure());
    m_frame->View().window.rightPanelTab = 0;
    Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    ASSERT_FALSE(layout.detailsTab.IsEmpty()) << "the data's tabs replace the palette";
    Click(layout.detailsTab.GetPosition() + wxPoint(layout.detailsTab.width / 2, layout.detailsTab.height / 2));
    EXPECT_EQ(m_frame->View().window.rightPanelTab, 1);
    TMove legal[kMaxMoves];
    EXPECT_EQ(m_frame->Layout().details.size(),
              GenerateLegalWhiteMoves(*DisplayedProblem().displayedPosition.load(), legal));
    m_frame->View().window.rightPanelTab = 0;
}

// In position setting too the paint takes the register entry of the position it shows: with
// every register forgotten, a paint loads the type of the position set and gives its use back
// when it ends; the palette stays in place of the data's tabs and the moves-made list in place
// of the details, which come back in play mode.
TEST_F(PositionDetailsWindow, APaintInPositionSettingTakesTheEntryButShowsThePalette)
{
    if (ToolkitMissing())
        return;
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    OpenShellOn("UTF-8\n\n1 #16\n{\n\tFEN: 8/8/8/3k4/8/8/1R6/K7\n}\n", "details_setting.cp");
    ASSERT_FALSE(HasFatalFailure());
    m_frame->View().window.rightPanelTab = 1;
    Render();
    const wxRect hand = m_frame->Layout().hand;
    Click(hand.GetPosition() + wxPoint(hand.width / 2, hand.height / 2));
    ASSERT_TRUE(IsSettingAtStart()) << "the hand enters position setting";

    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    manager.Reset(false);
    ASSERT_EQ(manager.FindRegister(precalc::KeyOf("R")), nullptr);
    Render();
    const TGlobalRegister* reg = manager.FindRegister(precalc::KeyOf("R"));
    ASSERT_NE(reg, nullptr) << "the paint took the entry of the position set, loading its type";
    EXPECT_EQ(manager.GetUses(reg), 0) << "the entry is given back when the paint ends";
    EXPECT_TRUE(m_frame->Layout().detailsTab.IsEmpty()) << "the palette, not the data's tabs";
    EXPECT_TRUE(m_frame->Layout().details.empty()) << "no details outside play mode";

    Click(hand.GetPosition() + wxPoint(hand.width / 2, hand.height / 2));
    ASSERT_FALSE(IsSettingAtStart()) << "the hand leaves position setting";
    Render();
    EXPECT_FALSE(m_frame->Layout().detailsTab.IsEmpty());
    TMove legal[kMaxMoves];
    EXPECT_EQ(m_frame->Layout().details.size(),
              GenerateLegalWhiteMoves(*DisplayedProblem().displayedPosition.load(), legal));
    m_frame->View().window.rightPanelTab = 0;
}

// While a problem is being solved (problem 1, the opening position as a mate in sixteen), the
// paint takes no register entry for the position another problem shows: its tabs and details
// wait until the solve has ended.
TEST_F(PositionDetailsWindow, NoDetailsAreShownWhileAnotherProblemIsBeingSolved)
{
    if (ToolkitMissing())
        return;
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    OpenShellOn("UTF-8\n\n1 #16\n{\n\tFEN: r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R\n}\n"
                "\n2 #16\n{\n\tFEN: 8/8/8/3k4/8/8/1R6/K7\n}\n",
                "details_solving.cp");
    ASSERT_FALSE(HasFatalFailure());
    m_frame->View().window.rightPanelTab = 0;
    Render();
    const wxRect start = m_frame->Layout().startStop;
    Click(start.GetPosition() + wxPoint(start.width / 2, start.height / 2));
    ASSERT_TRUE(IsCurrentProblemPending()) << "the start button started no solve";
    // Asked whether to stop the search when going to another problem: No, it runs on.
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };
    const wxRect next = m_frame->Layout().nextProblem;
    Click(next.GetPosition() + wxPoint(next.width / 2, next.height / 2));
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    ASSERT_TRUE(IsAnySolvePending());
    Render();
    EXPECT_TRUE(m_frame->Layout().detailsTab.IsEmpty()) << "no tabs while a problem is being solved";
    StopAllSolves();
    ASSERT_TRUE(Pump([] { return RunningSolveThreadCount() == 0 && !IsAnySolvePending(); }, std::chrono::seconds(20)));
    Render();
    EXPECT_FALSE(m_frame->Layout().detailsTab.IsEmpty()) << "the data's tabs once the solve has ended";
}

// While a register is being loaded, the paint takes no register entry: the
// details and their tabs wait until the load has ended.
TEST_F(PositionDetailsWindow, NoDetailsAreShownWhileARegisterIsBeingLoaded)
{
    if (ToolkitMissing())
        return;
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    OpenShellOn("UTF-8\n\n1 #16\n{\n\tFEN: 8/8/8/3k4/8/8/1R6/K7\n}\n", "details_loading.cp");
    ASSERT_FALSE(HasFatalFailure());
    m_frame->View().window.rightPanelTab = 0;
    Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    ASSERT_FALSE(layout.detailsTab.IsEmpty());
    Click(layout.detailsTab.GetPosition() + wxPoint(layout.detailsTab.width / 2, layout.detailsTab.height / 2));
    ASSERT_EQ(m_frame->View().window.rightPanelTab, 1);
    TMove legal[kMaxMoves];
    const std::size_t moves = GenerateLegalWhiteMoves(*DisplayedProblem().displayedPosition.load(), legal);
    ASSERT_EQ(m_frame->Layout().details.size(), moves);

    // Another type's load, held by its loader until the test lets it go.
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    std::atomic<bool> bLoading{false};
    std::atomic<bool> bRelease{false};
    manager.SetLoader([&](TGlobalRegister& reg, bool bToolUsers, bool bQuicker) {
        bLoading = true;
        while (!bRelease)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return reg.Load(bToolUsers, bQuicker);
    });
    std::thread load([&] {
        TGlobalRegisterRequest request;
        request.key = precalc::KeyOf("Q");
        request.men = 3;
        const TGlobalRegisterUse use(manager.GetRegister(request));
    });
    while (!bLoading)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Render();
    EXPECT_TRUE(m_frame->Layout().details.empty()) << "no details while a register is being loaded";
    EXPECT_TRUE(m_frame->Layout().detailsTab.IsEmpty());
    bRelease = true;
    load.join();
    manager.SetLoader({});
    Render();
    EXPECT_EQ(m_frame->Layout().details.size(), moves) << "the details come back after the load";
    m_frame->View().window.rightPanelTab = 0;
}

} // namespace
