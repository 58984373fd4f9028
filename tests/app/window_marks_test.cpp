// The marks and texts of the main window as a user meets them, with real key
// presses and clicks: the marks of a mate made, taken back and replayed, of a threat that mates at
// once and of the keys found so far; the log line of a solve that found nothing;
// the material shown after an undo and a redo of a board edit.
#include <gtest/gtest.h>

#include <regex>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <wx/checkbox.h>
#include <wx/uiaction.h>

#include "app/board_gestures.h"
#include "app/board_painter.h"
#include "app/defence_search_thread.h"
#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/problem_clocks.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_control.h"
#include "app/solve_reports.h"
#include "app/solve_request.h"
#include "app/solve_thread_services.h"
#include "app/text_utils.h"
#include "board/square_geometry.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "registers/temporary/solved_register.h"
#include "resources/ids.h"
#include "shell_window_fixture.h"
#include "support/brute_force_mate.h"
#include "support/perft_driver.h"
#include "support/private_display.h"
#include "support/sanitizer_build.h"

namespace {
using namespace std::chrono_literals;

class WindowMarksTest : public TOnPrivateDisplay<TShellWindowTest> {
protected:
    WindowMarksTest() : TOnPrivateDisplay("tq_window_marks") {}
    void TearDown() override
    {
        if (!s_ready)
            return;
        CloseShell(10s);
    }
    void Open(const char* text)
    {
        OpenShellOn(text, "marks.cp");
        if (HasFatalFailure())
            return;
        TakeKeyboardFocus(m_simulator);
    }
    void Press(int key, int modifiers = wxMOD_NONE)
    {
        m_simulator.Char(key, modifiers);
        Pump([] { return false; }, 300ms);
    }
    static std::wstring Status()
    {
        return SolveShared().status.Message();
    }
    bool WaitForSolves(std::chrono::milliseconds limit = 60s)
    {
        return Pump(
            [] {
                return RunningSolveThreadCount() == 0 && !IsAnySolvePending() &&
                       !SolveShared().mainVariantPlay.IsActive();
            },
            limit);
    }
    void Click(const wxPoint& client, int button = wxMOUSE_BTN_LEFT)
    {
        m_simulator.MouseMove(m_frame->ClientToScreen(client));
        Pump([] { return false; }, 50ms);
        m_simulator.MouseClick(button);
        Pump([] { return false; }, 200ms);
    }
    void DragPiece(const char* from, const char* to) { DragPieceWith(m_simulator, from, to); }
    static wxPoint Centre(const wxRect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }
    // The texts of the moves list as the window paints it now.
    std::vector<std::string> MovesListed()
    {
        Render();
        return m_frame->Layout().movesCellTexts;
    }
    wxUIActionSimulator m_simulator;
};

// Black Ka8, White Kb6 and Rh4: Rh4-h8 mates (a7, b7 are the king's, the eighth rank the rook's).
constexpr const char* kRookMate = "UTF-8\n\n1 #1\n{\n\tDescription: Rook mate\n\tFEN: k7/8/1K6/8/7R/8/8/8\n}\n";

} // namespace

// A mate made on the board is listed with the mate's mark; taken back, it waits
// among the moves to redo with its plain text (marks belong to the moves made),
// and replayed it is marked again.
TEST_F(WindowMarksTest, AMateTakenBackWaitsAmongTheMovesToRedoWithItsPlainText)
{
    Open(kRookMate);
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("h4", "h8");
    std::vector<std::string> listed = MovesListed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8x");
    Click(Centre(m_frame->Layout().undo));
    listed = MovesListed();
    ASSERT_EQ(m_frame->Layout().movesToRedoListed, 1);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8");
    Click(Centre(m_frame->Layout().redo));
    listed = MovesListed();
    EXPECT_EQ(m_frame->Layout().movesToRedoListed, 0);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8x");
}

// While a problem is being solved (problem 1, the opening position as a mate in sixteen, running
// or paused), the last move listed on another problem is not looked at for a mate, but a
// stalemate is marked: Qc5-b6 on problem 3 (Black Ka8, White Kc7, Qc5) leaves the black king no
// move; Rh4-h8 on problem 2 (Black Ka8, White Kb6, Rh4) is listed with its check only until the
// solve has ended.
TEST_F(WindowMarksTest, WhileAProblemIsSolvedTheLastMoveListedShowsItsCheckOrStalemateButNoMate)
{
    Open("UTF-8\n\n1 #16\n{\n\tFEN: r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R\n}\n"
         "\n2 #1\n{\n\tDescription: Rook mate\n\tFEN: k7/8/1K6/8/7R/8/8/8\n}\n"
         "\n3 #2\n{\n\tDescription: Stalemate\n\tFEN: k7/2K5/8/2Q5/8/8/8/8\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Press(WXK_F5);
    ASSERT_TRUE(Pump([] { return IsCurrentProblemPending(); }, 5s)) << "F5 started no solve";
    TChessProblem* solved = DisplayedProblem().currentProblem.load();
    ASSERT_TRUE(Pump([solved] { return !solved->Run().m_counters.IsEngineIdle() && SolveShared().jobs.Busy() > 0; }, 10s));
    // Asked whether to stop the search when going to another problem: No, it runs on.
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxNO : wxOK; };

    Click(Centre(m_frame->Layout().nextProblem));
    Click(Centre(m_frame->Layout().nextProblem));
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 3);
    ASSERT_GT(SolveShared().jobs.Busy(), 0) << "problem 1's solve runs";
    DragPiece("c5", "b6");
    std::vector<std::string> listed = MovesListed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Qc5-b6=");

    Click(Centre(m_frame->Layout().previousProblem));
    Click(Centre(m_frame->Layout().previousProblem));
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 1);
    m_frame->RunCommand(res::CMD_PAUSE);
    ASSERT_EQ(SolveShared().jobs.Busy(), 0) << "the paused solve runs no job";
    Click(Centre(m_frame->Layout().nextProblem));
    ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
    ASSERT_TRUE(IsAnySolvePending());
    DragPiece("h4", "h8");
    listed = MovesListed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8+");

    StopAllSolves();
    ASSERT_TRUE(WaitForSolves(20s));
    listed = MovesListed();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0], "Rh4-h8x") << "once nothing is solved the mate is marked";
}

// White Kg6, Ra1, Pb2, Black Kh8 (a mate in two): after b2-b3 only Ra1-a8 mates at once;
// the threat is the plain move text, its length after it.
TEST_F(WindowMarksTest, AThreatThatMatesAtOnceIsThePlainMoveWithItsLength)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Threat\n\tFEN: 7k/8/6K1/8/8/8/1P6/R7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("b2", "b3");
    EXPECT_NE(Status().find(L"threat: Ra1-a8 (#1)"), std::wstring::npos) << WideToNarrow(Status());
}

// Black Ka8, White Kb6 and rooks on g1 and h1: both rooks mate on the eighth rank. The result
// gives both keys their marks, and the end of the solve has reset the keys found so far (the
// found-so-far line while the solve runs is SolveReports' test of the callback).
TEST_F(WindowMarksTest, TheResultCarriesTheKeysMarksAndTheSolvesEndResetsTheKeysFoundSoFar)
{
    Open("UTF-8\n\n1 #1\n{\n\tDescription: Two rooks\n\tFEN: k7/8/1K6/8/8/8/8/6RR\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Press(WXK_F5, wxMOD_SHIFT);
    ASSERT_TRUE(WaitForSolves());
    EXPECT_EQ(FoundSoFarText(1), L"") << WideToNarrow(FoundSoFarText(1));
    EXPECT_NE(Status().find(L"Rg1-g8x"), std::wstring::npos) << WideToNarrow(Status());
    EXPECT_NE(Status().find(L"Rh1-h8x"), std::wstring::npos) << WideToNarrow(Status());
}

// White Ke1 and Pe2 cannot mate Black's Ke8 in one: the box says so; the log line, as the
// status, holds the result text, which has no key and only the time.
TEST_F(WindowMarksTest, TheLogLineOfASolveThatFoundNothingHoldsTheTimeAlone)
{
    Open("UTF-8\n\n1 #1\n{\n\tDescription: No mate\n\tFEN: 4k3/8/8/8/8/8/4P3/4K3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    ASSERT_TRUE(Pump([this] { return !m_boxes.empty(); }, 5s));
    EXPECT_EQ(m_boxes.front().rfind(L"Not found any solutions for #1", 0), 0u) << WideToNarrow(m_boxes.front());
    std::ifstream in(GuiLogPath());
    std::string line;
    std::string completed;
    while (std::getline(in, line))
        if (line.find("Engine has completed:") != std::string::npos)
            completed = line;
    ASSERT_FALSE(completed.empty());
    EXPECT_TRUE(std::regex_search(completed, std::regex(R"(Engine has completed:  \(\d+(\.\d+)? sec\.\)$)")))
        << completed;
}

// In the position-setting mode the status shows the men of each side after every change
// of the board, also after Ctrl+Z and Ctrl+Y.
TEST_F(WindowMarksTest, TheMaterialFollowsUndoAndRedoInThePositionSettingMode)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Rook\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Render();
    Click(Centre(m_frame->Layout().hand));
    ASSERT_TRUE(m_frame->View().board.positionSettingMode);
    Click(SquareCentre("a1"), wxMOUSE_BTN_RIGHT); // the right button takes the rook off
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetStartPosition()->m_aBoard[MakeSquare(0, 0)], PIECE_EMPTY);
    EXPECT_EQ(Status().rfind(L"1+1", 0), 0u) << WideToNarrow(Status());
    Press('Z', wxMOD_CONTROL);
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetStartPosition()->m_aBoard[MakeSquare(0, 0)], WHITE_ROOK);
    EXPECT_EQ(Status().rfind(L"2+1", 0), 0u) << WideToNarrow(Status());
    Press('Y', wxMOD_CONTROL);
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->GetStartPosition()->m_aBoard[MakeSquare(0, 0)], PIECE_EMPTY);
    EXPECT_EQ(Status().rfind(L"1+1", 0), 0u) << WideToNarrow(Status());
}

// With two threads the solve shows the peeked-thread indicator at the strip's right end; the
// remaining-moves check box stands clear of it, so no part of the indicator shows beside the box.
TEST_F(WindowMarksTest, TheRemainingMovesCheckBoxStandsClearOfThePeekedThreadIndicator)
{
    std::ifstream in(ShippedDataFolder() / "sample_problems.cp", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Open(text.c_str());
    ASSERT_FALSE(HasFatalFailure());
    SolveShared().threadCount.Choose(2);
    GoToProblemNumberText(L"181");
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    for (int i = 0; i < 3; ++i)
        m_frame->RunCommand(res::CMD_STIPULATION_UP);
    Press(WXK_F5, wxMOD_SHIFT);
    ASSERT_TRUE(Pump([this] { return !m_frame->Layout().peekedThread.IsEmpty(); }, sanitizerbuild::Scaled(10s)));
    wxWindow* box = m_frame->FindWindow(res::CTRL_REMAINING_PLIES_CHECKBOX);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Pump([box] { return box->IsShown(); }, 2s));
    const wxRect rect = box->GetRect();
    const wxRect icon(610, 480, 10, 11);
    EXPECT_FALSE(rect.Intersects(icon)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_FALSE(rect.Intersects(m_frame->Layout().peekedThread));
    EXPECT_LE(rect.GetBottom(), m_frame->GetClientSize().y - 1);
    EXPECT_LE(rect.GetRight(), m_frame->GetClientSize().x - 1);
    // A real click still ticks it.
    Click(Centre(rect));
    EXPECT_TRUE(static_cast<wxCheckBox*>(box)->GetValue());
    StopAllSolves();
    EXPECT_TRUE(WaitForSolves(20s));
}

// A solve paused with its line under analysis on the strip: the pointer resting on a
// move of the line shows the alternatives at its ply beside the board, read from the
// stopped search.
TEST_F(WindowMarksTest, HoveringAMoveOfTheLineWhilePausedShowsItsAlternatives)
{
    std::ifstream in(ShippedDataFolder() / "sample_problems.cp", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Open(text.c_str());
    ASSERT_FALSE(HasFatalFailure());
    SolveShared().threadCount.Choose(1);
    GoToProblemNumberText(L"181");
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    for (int i = 0; i < 3; ++i)
        m_frame->RunCommand(res::CMD_STIPULATION_UP);
    Press(WXK_F5, wxMOD_SHIFT);
    auto lineShown = [] {
        const auto panel = SolveShared().status.Lock();
        const auto& line = panel->m_analysedLine;
        return panel->m_bMessageMode == 0 && !line.empty() && !line[0].hitRect.IsEmpty();
    };
    ASSERT_TRUE(Pump([&] { return lineShown() && IsCurrentProblemPending(); }, sanitizerbuild::Scaled(30s)));
    m_frame->RunCommand(res::CMD_PAUSE);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_NE(problem, nullptr);
    ASSERT_TRUE(Pump([problem] { return problem->ReadRun().m_schedulerState.State() == SCHEDULER_PAUSE; }, 5s));
    Pump([] { return false; }, 700ms); // the last report before the pause is in
    ASSERT_TRUE(lineShown());
    wxRect entry;
    {
        const auto state = SolveShared().status.Lock();
        const TPanelRect panel = state->m_panelRect;
        entry = state->m_analysedLine[0].hitRect;
        entry.Offset(panel.left, panel.top);
    }
    // While the problem is solved its clock stands in a box spanning the undo and redo boxes.
    const wxImage before = Render();
    auto white = [](const wxImage& image, int x, int y) {
        return image.GetRed(x, y) >= 250 && image.GetGreen(x, y) >= 250 && image.GetBlue(x, y) >= 250;
    };
    auto rgb = [](const wxImage& image, int x, int y) {
        return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
               std::to_string(image.GetBlue(x, y));
    };
    EXPECT_TRUE(white(before, 431, 96) && white(before, 492, 122)) << rgb(before, 431, 96) << " " << rgb(before, 492, 122);
    EXPECT_FALSE(white(before, 428, 93)) << "outside the clock's box";
    EXPECT_FALSE(white(before, 431, 126)) << "below the clock's box";
    m_simulator.MouseMove(m_frame->ClientToScreen(Centre(entry)));
    ASSERT_TRUE(Pump([] { return SolveShared().status.Lock()->m_shHoveredEntry == 0; }, 2s));
    Pump([] { return false; }, 300ms);
    {
        const auto panel = SolveShared().status.Lock();
        EXPECT_EQ(panel->m_bPreviewValid, 1) << "the paused search's moves at the root";
        EXPECT_GT(panel->m_byPreviewCount, 0);
    }
    // The list beside the board holds text now.
    const wxImage shown = Render();
    int ink = 0;
    for (int y = kPreviewListY; y < kPreviewListY + 300; ++y)
        for (int x = kPreviewListX; x < kPreviewListX + 170; ++x)
            ink += shown.GetRed(x, y) < 160 || shown.GetGreen(x, y) < 160 || shown.GetBlue(x, y) < 160;
    EXPECT_GT(ink, 20);
    EXPECT_EQ(m_frame->View().board.progressPreviewIndex, 0) << "the board shows the hovered move's position";
    // A report that drops the hovered entry takes the board back at the next paint.
    SolveShared().status.Lock()->m_shHoveredEntry = -1;
    Render();
    EXPECT_EQ(m_frame->View().board.progressPreviewIndex, -1);
    StopAllSolves();
    EXPECT_TRUE(WaitForSolves(20s));
}

// The description's links are drawn in blue with a blue underline along their
// rectangle's bottom edge; the progress strip reaches row 502 and the register
// count starts on row 492.
TEST_F(WindowMarksTest, LinksAreBlueAndUnderlinedAndTheStripAndCountSitOnTheirRows)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: P1234567 and more\n\tFEN: 7k/8/6K1/8/8/8/1P6/R7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    const wxImage image = Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    ASSERT_FALSE(layout.links[0].IsEmpty());
    const wxRect link = layout.links[0];
    for (int x = link.GetLeft(); x <= link.GetRight(); ++x)
        EXPECT_TRUE(image.GetRed(x, link.GetBottom()) == 0 && image.GetGreen(x, link.GetBottom()) == 0 &&
                    image.GetBlue(x, link.GetBottom()) == 255)
            << "underline pixel " << x;
    EXPECT_EQ(layout.progressPanel.GetTop(), 470);
    const int extra = m_frame->View().window.panelEnlarged ? EnlargedPanelExtra(DisplayedProblem().displayedPosition.load()->m_shPliesAtStart) : 0;
    EXPECT_EQ(layout.progressPanel.GetBottom(), 502 + extra);
    EXPECT_EQ(layout.registerCounts.GetTop(), 492);
}

// White Ke1, Ra1, Black Kh8, as a mate in four. Away from the start, with White to
// move, the start button shows the book once the record of solved sub-problems holds
// a verdict for the position at its plies.
TEST_F(WindowMarksTest, TheStartButtonShowsTheRecordOfAPositionAwayFromTheStart)
{
    Open("UTF-8\n\n1 #4\n{\n\tFEN: 7k/8/8/8/8/8/8/R3K3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("a1", "b1");
    DragPiece("h8", "g8");
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(shown->IsWhiteToMove());
    ASSERT_EQ(shown->m_shPliesLeft, 5);
    EXPECT_EQ(ChooseStartStopImage(m_frame->View().board), res::BMP_START) << "nothing recorded yet";
    TChessboardRegister<bool>* solved = DisplayedProblem().currentProblem.load()->GetSolvedSubproblemsRegister();
    ASSERT_NE(solved, nullptr);
    solved->Insert(7, *shown, 0, nullptr, false); // no mate within seven plies: none within five either
    EXPECT_EQ(ChooseStartStopImage(m_frame->View().board), res::BMP_START_BOOK);
}

// After fifty plies the list shows its last 21 rows; the main-variant mark stands on
// the row of the latest White move as shown, not below the list.
TEST_F(WindowMarksTest, TheMainVariantMarkFollowsTheScrolledList)
{
    Open("UTF-8\n\n1 #30\n{\n\tFEN: 7k/8/8/8/8/8/8/R3K3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    const char* cycle[4][2] = {{"a1", "b1"}, {"h8", "g8"}, {"b1", "a1"}, {"g8", "h8"}};
    for (int ply = 0; ply < 49; ++ply) {
        const char* const* m = cycle[ply % 4];
        ASSERT_TRUE(MakeMoveOnBoard(TMove{static_cast<BYTE>(MakeSquare(m[0][0] - 'a', m[0][1] - '1')),
                                          static_cast<BYTE>(MakeSquare(m[1][0] - 'a', m[1][1] - '1')), 0, 0}))
            << ply;
    }
    DragPiece("h8", "g8"); // the fiftieth ply
    Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    ASSERT_EQ(layout.movesCellTexts.size(), 50u);
    ASSERT_EQ(layout.movesRowHeight, 16);
    // 25 rows, 4 scrolled off: the latest White move (ply 49) is on row 20 of those shown.
    EXPECT_EQ(layout.mainVariantMark.GetTop(), 131 + 16 * 20);
    EXPECT_EQ(layout.lastListedRow, 20);
}

// A pawn dragged over an eighth-rank square it cannot reach shows the square as an
// illegal target, not the four promotion choices; over the square it reaches, the choices.
// White Kc1, Pa7, Black Kh8.
TEST_F(WindowMarksTest, APawnOverAnEighthRankSquareItCannotReachOffersNoPromotion)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: 7k/P7/8/8/8/8/8/2K5\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    m_simulator.MouseMove(m_frame->ClientToScreen(SquareCentre("a7")));
    Pump([] { return false; }, 50ms);
    m_simulator.MouseDown();
    Pump([] { return false; }, 50ms);
    struct Case {
        const char* square;
        bool promotion;
        bool illegal;
    } cases[] = {{"c8", false, true}, {"a8", true, false}, {"b8", false, true}};
    for (const Case& c : cases) {
        m_simulator.MouseMove(m_frame->ClientToScreen(SquareCentre(c.square)));
        Pump([] { return false; }, 150ms);
        EXPECT_EQ(m_frame->View().board.promotionTarget, c.promotion) << c.square;
        EXPECT_EQ(m_frame->View().board.illegalTarget, c.illegal) << c.square;
    }
    m_simulator.MouseMove(m_frame->ClientToScreen(SquareCentre("a7")));
    Pump([] { return false; }, 50ms);
    m_simulator.MouseUp();
    Pump([] { return false; }, 200ms);
}

// Two rooks mate on the eighth rank: the box that says so is answered before the key is
// shown on the board. While it stands (its own event loop runs, as the real box's does),
// the board keeps the start position and no square is lit.
TEST_F(WindowMarksTest, TheKeyIsShownOnlyOnceTheSeveralSolutionsBoxIsClosed)
{
    Open("UTF-8\n\n1 #1\n{\n\tDescription: Two rooks\n\tFEN: k7/8/1K6/8/8/8/8/6RR\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    bool bBoxSeen = false;
    bool bUnchanged = false;
    int litSquare = -2;
    const TChessboard* shownAtBox = nullptr;
    m_answer = [&](const std::wstring& text, long) {
        if (text.rfind(L"More than one solution found: 2", 0) == 0) {
            bBoxSeen = true;
            shownAtBox = DisplayedProblem().displayedPosition.load();
            Pump([] { return false; }, 1500ms);
            bUnchanged = DisplayedProblem().displayedPosition.load() == shownAtBox;
            litSquare = HighlightedBoardSquare();
        }
        return wxOK;
    };
    Press(WXK_F5, wxMOD_SHIFT);
    ASSERT_TRUE(WaitForSolves());
    ASSERT_TRUE(bBoxSeen);
    EXPECT_TRUE(bUnchanged) << "no move is played while the box stands";
    EXPECT_EQ(litSquare, -1) << "no square is lit while the box stands";
    ASSERT_NE(DisplayedProblem().displayedPosition.load(), nullptr);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load()->m_shPliesLeft, 0) << "the key is played once the box is closed";
}

// After Rb1-b8+ Kxb8 (White Kc6, Rb1, Black Ka8, a mate in two) White has no mate in the ply
// left: the solve from that position says so in a box, and its thread runs on until the user
// has closed it, so no other solve of the displayed position starts under the box.
TEST_F(WindowMarksTest, TheSolveFromALaterPositionEndsOnlyOnceItsNoSolutionBoxIsClosed)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: k7/8/2K5/8/8/8/8/1R6\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("b1", "b8");
    DragPiece("a8", "b8");
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->m_shPliesLeft, 1);
    bool bBoxSeen = false;
    bool bEndedUnderTheBox = true;
    m_answer = [&](const std::wstring& text, long) {
        if (text == L"No solution found") {
            bBoxSeen = true;
            bEndedUnderTheBox = Pump([] { return SolveShared().board.Running(TCountedSolve::FromPosition) == 0; }, 1500ms);
        }
        return wxOK;
    };
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    ASSERT_TRUE(bBoxSeen);
    EXPECT_FALSE(bEndedUnderTheBox) << "the solve's thread waits for the box";
    EXPECT_EQ(SolveShared().board.Running(TCountedSolve::FromPosition), 0) << "and ends once it is closed";
}

// Black Ka8, White Kb6 and Rh1: after Rh1-h2 Ka8-b8, Rh2-h8 mates in the ply left (a7, b7, c7
// are the white king's, a8 and c8 the rook's on the eighth rank). F5 solves it; a second F5
// while the key is still lit on h2, before it is played, finds the problem pending and starts
// no second solve of the position beside the first, which has not ended yet.
TEST_F(WindowMarksTest, FFiveWhileTheLaterSolveShowsItsKeyFindsTheProblemPending)
{
    Open("UTF-8\n\n1 #2\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("h1", "h2");
    DragPiece("a8", "b8");
    const TChessboard* later = DisplayedProblem().displayedPosition.load();
    ASSERT_EQ(later->m_shPliesLeft, 1);
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, later->GetFENString(false), 1));
    ASSERT_TRUE(bruteforce::WhiteMatesIn(root.board, 1));
    constexpr int kH2 = 15;
    m_boxes.clear();
    m_simulator.Char(WXK_F5);
    ASSERT_TRUE(Pump([] { return SolveShared().board.IsMoveBeingPlayed() && HighlightedBoardSquare() == kH2; }, 60s));
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), later) << "the key is not played yet";
    m_simulator.Char(WXK_F5);
    Pump([this] { return !m_boxes.empty(); }, 5s);
    ASSERT_TRUE(WaitForSolves());
    EXPECT_EQ(m_boxes, std::vector<std::wstring>{L"Search for solution of the current problem is pending"});
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->m_pParent, later) << "the key is played once, on the later position";
    EXPECT_EQ(shown->m_shPliesLeft, 0);
}

// A link at the end of a long description reaches as far as the text does, up to 41 pixels
// short of the header's right edge (640): to x 599, not 41 pixels short of the text's own box.
TEST_F(WindowMarksTest, ALinkAtTheEndOfALongDescriptionReachesToX599)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Composed for the anniversary tourney of the club, first printed as P1234567\n"
         "\tFEN: 7k/8/6K1/8/8/8/1P6/R7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    ASSERT_FALSE(layout.links[0].IsEmpty());
    ASSERT_GT(layout.descriptionText.GetRight(), 560) << "the text reaches beyond the old limit of 554";
    EXPECT_EQ(layout.links[0].GetRight(), std::min(layout.descriptionText.GetRight() + 1, 599));
}

// A description too long for the header is cut to the width the header leaves it, 580 less the
// number, the header text and the arrows (s), and centred between s / 2 and the right edge (640).
TEST_F(WindowMarksTest, ALongDescriptionIsCutToItsWidthAndCentredInTheHeader)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Composed for the anniversary tourney of the club of the town, first printed in "
         "the weekly paper of the county with a comment by the editor of its chess column\n"
         "\tFEN: 7k/8/6K1/8/8/8/1P6/R7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Render();
    const TMainWindowLayout& layout = m_frame->Layout();
    const int headerWidth = layout.stipulation.GetLeft() - 31;
    const int s = layout.problemNumber.GetWidth() + headerWidth + 22;
    const wxRect& text = layout.descriptionText;
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_LE(text.GetWidth(), 580 - s);
    EXPECT_GT(text.GetWidth(), 580 - s - 40) << "cut to the header's width, not to a narrower box";
    EXPECT_NEAR(text.GetLeft() + text.GetWidth() / 2.0, (s / 2 + 640) / 2.0, 1.0);
}

// The description's rectangle (its tooltip and click area) stands centred on the drawn text, ten
// pixels wider, as high as the text. Its left edge is at least x 100 and at least the stipulation
// box's right edge: for headers wide enough the box's right edge itself, the column the two share.
// The problems are visited with clicks on the next-problem arrow.
TEST_F(WindowMarksTest, TheDescriptionsRectangleIsTenPixelsWiderThanItsTextAndStartsAtTheStipulationsRightEdge)
{
    const std::string description =
        "\tDescription: Composed for the anniversary tourney of the club of the town, first printed in the weekly "
        "paper of the county with a comment by the editor of its chess column\n\tFEN: 7k/8/6K1/8/8/8/1P6/R7\n}\n";
    std::string text = "UTF-8\n\n1 #2\n{\n\tDescription: Short\n\tFEN: 7k/8/6K1/8/8/8/1P6/R7\n}\n";
    for (const char* header : {"12 #12", "34 #123", "56 s#12", "78 s#123", "123 #12", "456 #123", "789 s#123"})
        text += std::string("\n") + header + "\n{\n" + description;
    Open(text.c_str());
    ASSERT_FALSE(HasFatalFailure());
    Render();
    const TMainWindowLayout& first = m_frame->Layout();
    ASSERT_FALSE(first.descriptionText.IsEmpty());
    EXPECT_EQ(first.description.GetLeft(), first.descriptionText.GetLeft() - 5);
    EXPECT_EQ(first.description.GetWidth(), first.descriptionText.GetWidth() + 10);
    EXPECT_EQ(first.description.GetHeight(), first.descriptionText.GetHeight());
    int boundByTheBox = 0;
    for (int problem = 0; problem < 7; ++problem) {
        const std::int32_t before = DisplayedProblem().currentProblemNumber.load();
        Click(Centre(m_frame->Layout().nextProblem));
        ASSERT_TRUE(Pump([before] { return DisplayedProblem().currentProblemNumber.load() != before; }, 2s));
        Render();
        const TMainWindowLayout& layout = m_frame->Layout();
        const int box = layout.stipulation.GetRight();
        const int centred = layout.descriptionText.GetLeft() - 5;
        EXPECT_EQ(layout.description.GetLeft(), std::max({centred, 100, box}))
            << "problem " << DisplayedProblem().currentProblemNumber.load();
        boundByTheBox += box > std::max(centred, 100);
    }
    EXPECT_GT(boundByTheBox, 0) << "no header is wide enough for the box to bind the description";
}

// In the position-setting mode the right button on the stipulation's arrows adds ten moves in
// their upper half and takes ten off below it: the halves meet at half the box's height, 15.
TEST_F(WindowMarksTest, TheStipulationBoxSplitsAtHalfItsHeight)
{
    Open("UTF-8\n\n1 #12\n{\n\tDescription: Rook\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    Render();
    Click(Centre(m_frame->Layout().hand));
    ASSERT_TRUE(m_frame->View().board.positionSettingMode);
    Render();
    const wxRect box = m_frame->Layout().stipulation;
    ASSERT_EQ(box.height, 30);
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    Click(wxPoint(box.x + box.width / 2, box.y + 15), wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(problem->GetStipulationText(), L"#22") << "y 15 is in the upper half";
    Pump([] { return false; }, 800ms); // two quick clicks would make a double click
    Click(wxPoint(box.x + box.width / 2, box.y + 16), wxMOUSE_BTN_RIGHT);
    EXPECT_EQ(problem->GetStipulationText(), L"#12") << "y 16 is in the lower half";
}

// White Kb6, Rh4, Black Ka8 as a mate in two. After Rh4-h5 on the board Black is to move: F5
// runs the defence analysis, which forgets the heuristics chosen for an earlier run, so that
// its own first request asks again, and starts the dialog-time tally afresh (the analysis is too
// short to ask, so the tally stays 0).
TEST_F(WindowMarksTest, TheDefenceAnalysisForgetsTheHeuristicsChosenBeforeAndTheirDialogTime)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Rook\n\tFEN: k7/8/1K6/8/7R/8/8/8\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("h4", "h5");
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(shown->IsWhiteToMove());
    SolveShared().solveRunHeuristics.CaptureFrom(*DisplayedProblem().currentProblem.load()->GetStartPosition(), 0);
    ASSERT_TRUE(SolveShared().solveRunHeuristics.IsChosen());
    SolveShared().heuristicsDialogPauses.Add(5000);
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    EXPECT_FALSE(SolveShared().solveRunHeuristics.IsChosen());
    EXPECT_EQ(SolveShared().heuristicsDialogPauses.TotalMs(), 0u);
}

// The same rook mate in two played on to Rh4-h5 Ka8-b8: White is to move in a later position, where
// Rh5-h8 mates (a7, b7 and c7 are the king's, the eighth rank the rook's). F5 solves from there and
// starts the dialog-time tally afresh, as a solve from the start does.
TEST_F(WindowMarksTest, TheSolveFromALaterPositionStartsTheDialogTimeAfresh)
{
    Open("UTF-8\n\n1 #2\n{\n\tDescription: Rook\n\tFEN: k7/8/1K6/8/7R/8/8/8\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("h4", "h5");
    DragPiece("a8", "b8");
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_TRUE(shown->IsWhiteToMove());
    ASSERT_EQ(shown->m_shPliesLeft, 1);
    SolveShared().heuristicsDialogPauses.Add(5000);
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    EXPECT_EQ(SolveShared().heuristicsDialogPauses.TotalMs(), 0u);
    EXPECT_NE(Status().find(L"Rh5-h8"), std::wstring::npos) << WideToNarrow(Status());
}

// White Kc7 and Rh6 against Ka8, a mate in four. Rh6-g6 Ka8-a7 Rg6-h6 Ka7-a8 Rh6-g6, played on the
// board, brings back the position after the first move with Black to move and two plies left.
constexpr const char* kSwingingRook = "UTF-8\n\n1 #4\n{\n\tDescription: Swinging rook\n\tFEN: k7/2K5/7R/8/8/8/8/8\n}\n";

// F5 there ends with the repetition box before any search. With two moves taken back (the undo
// icon), Black's only reply Ka7-a8 (b6, b7 and b8 are the white king's, a6 the rook's) brings back
// the start, and the other repetition box follows the defence. The analysis waits for each box:
// it ends only once the box is closed.
TEST_F(WindowMarksTest, TheDefenceAnalysisEndsOnlyOnceItsRepetitionBoxIsClosed)
{
    Open(kSwingingRook);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [from, to] : {std::pair{"h6", "g6"}, {"a8", "a7"}, {"g6", "h6"}, {"a7", "a8"}, {"h6", "g6"}})
        DragPiece(from, to);
    const TChessboard* repeated = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(repeated->IsWhiteToMove());
    ASSERT_EQ(repeated->m_shPliesLeft, 2);
    std::vector<std::wstring> boxes;
    int endedUnderTheBox = 0;
    m_answer = [&](const std::wstring& text, long) {
        if (text.rfind(L"Program detected position repetition", 0) == 0) {
            boxes.push_back(text);
            endedUnderTheBox +=
                Pump([] { return SolveShared().board.Running(TCountedSolve::DefenceSearch) == 0; }, 1500ms);
        }
        return wxOK;
    };
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    Pump([&] { return !boxes.empty(); }, 2s); // a box left to come after the analysis would come by now
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind(L"Program detected position repetition\nFor optimization reasons", 0), 0u);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), repeated) << "no defence is played";

    Click(Centre(m_frame->Layout().undo));
    Pump([] { return false; }, 800ms); // two quick clicks would make a double click
    Click(Centre(m_frame->Layout().undo));
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->m_shPliesLeft, 4);
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    EXPECT_EQ(Status(), L"Position repetition");
    Pump([&] { return boxes.size() == 2; }, 2s);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind(L"Program detected position repetition.\nFor performance reasons", 0), 0u);
    EXPECT_EQ(endedUnderTheBox, 0) << "the analysis waits for each box";
    EXPECT_EQ(SolveShared().board.Running(TCountedSolve::DefenceSearch), 0) << "and ends once it is closed";
}

// Black Ka8 stands in check from the rook on a1 (a2 to a7 are empty) in a mate in one: F5 starts
// the whole solve, which fails ("Black king cannot be checked..."). Its warning box is shown on
// the window's thread and the solve thread waits for it: the thread ends only once the box is closed.
TEST_F(WindowMarksTest, AFailedSolveEndsOnlyOnceItsErrorBoxIsClosed)
{
    Open("UTF-8\n\n1 #1\n{\n\tDescription: Checked king\n\tFEN: k7/8/1K6/8/8/8/8/R7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::wstring> boxes;
    int endedUnderTheBox = 0;
    m_answer = [&](const std::wstring& text, long style) {
        if (m_boxCaptions.back() == L"An error occurred") {
            boxes.push_back(text);
            EXPECT_NE(style & wxICON_WARNING, 0);
            endedUnderTheBox += Pump([] { return RunningSolveThreadCount() == 0; }, 1500ms);
        }
        return wxOK;
    };
    Press(WXK_F5);
    ASSERT_TRUE(WaitForSolves());
    Pump([&] { return !boxes.empty(); }, 2s); // a box left to come after the solve would come by now
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(L"Black king cannot be checked"), std::wstring::npos) << WideToNarrow(boxes[0]);
    EXPECT_EQ(endedUnderTheBox, 0) << "the solve waits for its error box";
    EXPECT_TRUE(Pump([] { return RunningSolveThreadCount() == 0; }, 5s)) << "and ends once it is closed";
    EXPECT_FALSE(IsCurrentProblemPending());
}

// After Rh4-h8 mate on the board (Ka8's a7 and b7 are the king's, the eighth rank the rook's) no
// plies are left. The start command never analyses such a position; an analysis started on it
// all the same ends at once: no defence is looked for, no box comes and the problem is free again.
TEST_F(WindowMarksTest, ADefenceAnalysisOfAPositionWithNoPliesLeftEndsAtOnce)
{
    Open(kRookMate);
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("h4", "h8");
    TChessboard* mated = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(mated->IsWhiteToMove());
    ASSERT_EQ(mated->m_shPliesLeft, 0);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const std::wstring status = Status();
    m_boxes.clear();
    MarkCurrentProblemPending(true);
    const TSolveRequest request{problem, NewSolveId(), SolveShared().generation.Current(), false, {},
                                CurrentSolveOptions()};
    std::atomic<bool> bEnded{false};
    std::thread analysis([&] {
        DefenceSearchThread(request, mated, true);
        bEnded = true;
    });
    const bool bReturned = Pump([&] { return bEnded.load(); }, 10s);
    analysis.join();
    ASSERT_TRUE(bReturned);
    Pump([this] { return !m_boxes.empty(); }, 1s);
    EXPECT_TRUE(m_boxes.empty()) << WideToNarrow(m_boxes.empty() ? L"" : m_boxes[0]);
    EXPECT_EQ(Status(), status);
    EXPECT_FALSE(IsCurrentProblemPending());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), mated);
}

// The repetition box before the search is in the window's language.
TEST_F(WindowMarksTest, TheRepetitionBoxBeforeTheSearchSpeaksTheWindowsLanguage)
{
    Open(kSwingingRook);
    ASSERT_FALSE(HasFatalFailure());
    for (const auto& [from, to] : {std::pair{"h6", "g6"}, {"a8", "a7"}, {"g6", "h6"}, {"a7", "a8"}, {"h6", "g6"}})
        DragPiece(from, to);
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->m_shPliesLeft, 2);
    struct Case {
        int language;
        const wchar_t* opening;
    };
    const Case cases[] = {
        {0, L"Program wykrył powtórzenie pozycji\nZe względów optymalizacyjnych"},
        {2, L"Програма виявила повторення позиції\nЗ міркувань оптимізації"},
        {1, L"Program detected position repetition\nFor optimization reasons"},
    };
    for (const Case& c : cases) {
        SetLanguageId(c.language);
        m_boxes.clear();
        Press(WXK_F5);
        ASSERT_TRUE(WaitForSolves());
        Pump([this] { return !m_boxes.empty(); }, 2s);
        ASSERT_EQ(m_boxes.size(), 1u) << c.language;
        EXPECT_EQ(m_boxes.front().rfind(c.opening, 0), 0u) << WideToNarrow(m_boxes.front());
    }
    SetLanguageId(1);
}

// White Ka1, Pa2 and Qh2 against Kd3 with pawns a3, d4 and e3, a mate in three. After Qh2-c2+ on the
// board Black's only move is Kd3xc2 (c3, c4, d2, e2 and e4 are the queen's, d4 and e3 Black's own
// men), and it leaves White without a move (b1 and b2 are the black king's, a3 blocks the pawn):
// stalemate with three plies left. Alt+F5, the whole main variant, plays the reply and goes on with
// White's solve from there, which finds no mate.
TEST_F(WindowMarksTest, TheWholeMainVariantGoesOnWithWhitesSolveWhilePliesAreLeftAfterTheDefence)
{
    Open("UTF-8\n\n1 #3\n{\n\tDescription: Stalemate\n\tFEN: 8/8/8/8/3p4/p2kp3/P6Q/K7\n}\n");
    ASSERT_FALSE(HasFatalFailure());
    DragPiece("h2", "c2");
    const TChessboard* checked = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(checked->IsWhiteToMove());
    ASSERT_EQ(checked->m_shPliesLeft, 4);
    m_boxes.clear();
    Press(WXK_F5, wxMOD_ALT);
    // The play stays on after White's solve without a mate, as after any refutation: the solves end, and the
    // play ends only where it stops after the defence.
    ASSERT_TRUE(Pump(
        [this] {
            return RunningSolveThreadCount() == 0 && !IsAnySolvePending() &&
                   (!m_boxes.empty() || !SolveShared().mainVariantPlay.IsActive());
        },
        60s));
    const TChessboard* stalemate = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(stalemate, checked);
    EXPECT_EQ(stalemate->m_pParent, checked);
    EXPECT_EQ(stalemate->m_shPliesLeft, 3);
    EXPECT_EQ(std::vector<std::wstring>(m_boxes.begin(), m_boxes.end()), std::vector<std::wstring>{L"No solution found"})
        << "White's solve from the stalemate says so";
}

namespace {

// The moves list's hit test reads the column as (x - 440) / 80 with nothing
// clamped: the list area's last column (x 600) is the next row's first cell.
TEST(MoveListHitTest, TheColumnIsReadUnclamped)
{
    TMainWindowLayout layout;
    layout.movesRowHeight = 25;
    layout.movesFirstRow = 3;
    struct Case {
        int x, y;
        std::uint16_t index;
    } cases[] = {
        {440, 130, (0 + 3) * 2 + 0}, {519, 154, (0 + 3) * 2 + 0}, {520, 155, (1 + 3) * 2 + 1},
        {599, 130, (0 + 3) * 2 + 1}, {600, 130, (0 + 3) * 2 + 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveListHitTest(c.x, c.y, layout), c.index) << c.x << "," << c.y;
}

} // namespace
