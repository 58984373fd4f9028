/*
 * Checks the text and the delivery of the program's log: how a line is formatted, how it is
 * appended to a file, and how register events and solve events end up in the log, in a message box
 * or in a repaint. The log path, the program folder, the register callback, the display hooks and
 * the box handler are shared by the process. A test therefore sets the ones it needs, acts, reads
 * the result and puts them back before it ends. The last test covers the short form of entry
 * counts and needs none of that state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

#include <wx/defs.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/register_event_receiver.h"
#include "app/ui_dispatch.h"
#include "board/chessboard.h"
#include "board/position_id.h"
#include "platform/program_folder.h"
#include "registers/temporary/solved_register.h"
#include "support/temp_folder.h"

namespace {

TEST(GuiLog, LineIsLocalTimeProcessIdAndMessage)
{
    // tm_year counts from 1900 and tm_mon from 0, so 11 is December. With tm_isdst at -1 mktime
    // itself decides on summer time, and the formatted local time matches in whatever time zone
    // the test runs.
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 11;
    local.tm_mday = 17;
    local.tm_hour = 9;
    local.tm_min = 5;
    local.tm_sec = 7;
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(FormatGuiLogLine(when, 4242, "Program opened (%s)", "1.0"),
              "2026-12-17 09:05:07, 4242: Program opened (1.0)\n");
    // Without an argument the format is written as it stands.
    EXPECT_EQ(FormatGuiLogLine(when, 1, "100% done %s", nullptr), "2026-12-17 09:05:07, 1: 100% done %s\n");
    // With an argument the first %s takes it, %% shrinks to one percent sign, and other
    // specifiers, such as %d and a second %s, are copied unchanged.
    EXPECT_EQ(FormatGuiLogLine(when, 1, "%d%% %s %s", "x"), "2026-12-17 09:05:07, 1: %d% x %s\n");
}

TEST(GuiLog, AppendsOneLinePerCall)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    SetGuiLogPath(dir / "vorirURA.log");
    AppendGuiLogLine("Program opened (%s)", "test");
    AppendGuiLogLine("Engine stopped");
    const auto lines = support::ReadTextLines(dir / "vorirURA.log");
    ASSERT_EQ(lines.size(), 2u);
    const std::regex shape(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}, (\d+): (.*))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, shape)) << lines[0];
    EXPECT_EQ(m[1].str(), std::to_string(::getpid()));
    EXPECT_EQ(m[2].str(), "Program opened (test)");
    ASSERT_TRUE(std::regex_match(lines[1], m, shape));
    EXPECT_EQ(m[2].str(), "Engine stopped");

    // An unwritable log loses the line and nothing else happens.
    SetGuiLogPath(dir / "no-such-folder" / "vorirURA.log");
    // The folder of the log does not exist, and appending must neither create it nor throw.
    AppendGuiLogLine("lost");
    EXPECT_FALSE(std::filesystem::exists(dir / "no-such-folder"));
    SetGuiLogPath({});
}

// A damaged solved-positions file met by the paste, the mirror or the display
// of a problem is written to the log once, however often it is met.
TEST(GuiLog, DamagedSolvedPositionsFileIsLoggedOnce)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(dir);
    SetGuiLogPath(dir / "vorirURA.log");
    SetRegisterEventCallback(ReceiveRegisterEvent);
    BYTE squares[64] = {};
    squares[4] = WHITE_KING;
    squares[3] = WHITE_QUEEN;
    squares[60] = BLACK_KING;
    const auto path = TChessboardId(squares).GetCspdbFilePath();
    std::filesystem::create_directories(path.parent_path());
    support::WriteFile(path, std::string(70, '\x41')); // one cut-off record
    // Each round builds a new register, so what limits the log to one line cannot be kept in the
    // register object.
    for (int shown = 0; shown < 3; ++shown) {
        TChessboardRegister<bool> reg;
        EXPECT_NO_THROW(reg.SetProblemPosition(squares, nullptr));
    }
    SetRegisterEventCallback({});
    const auto lines = support::ReadTextLines(dir / "vorirURA.log");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Damaged solved-positions file skipped: " + path.string()), std::string::npos) << lines[0];
    SetGuiLogPath({});
    platform::SetProgramFolder(savedFolder);
}

// A contradictory merge of the temporary register shows its text in a box of
// no owner, captioned "Error", with an OK button; a repaint asked while a long
// clear runs invalidates the main window.
TEST(GuiLog, RegisterCoherenceErrorIsShownAndRepaintReachesTheWindow)
{
    struct TBox {
        wxWindow* owner;
        std::wstring text, caption;
        long style;
    };
    std::vector<TBox> boxes;
    // The handler stands in for the real box and answers OK at once, so the test does not wait for
    // a user.
    SetMessageBoxHandler([&](wxWindow* owner, const std::wstring& text, const std::wstring& caption, long style) {
        boxes.push_back({owner, text, caption, style});
        return wxOK;
    });
    int repaints = 0;
    TDisplayHooks hooks;
    hooks.invalidateMainWindow = [&](bool) { ++repaints; };
    SetDisplayHooks(hooks);
    const std::string text = "4k3/8/8/8/8/8/8/R3K3\n\nnMoves=7, bThereIsMate=0\nMovesMate=5, MovesNoMate=7";
    ReceiveRegisterEvent({TRegisterEventKind::CoherenceError, "Error", text});
    ReceiveRegisterEvent({TRegisterEventKind::Repaint, {}, {}});
    // The hook and the handler capture locals by reference, so both are cleared before those
    // locals go out of scope.
    SetDisplayHooks({});
    SetMessageBoxHandler({});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].owner, nullptr);
    EXPECT_EQ(boxes[0].text, std::wstring(text.begin(), text.end()));
    EXPECT_EQ(boxes[0].caption, L"Error");
    EXPECT_EQ(boxes[0].style, wxOK);
    EXPECT_EQ(repaints, 1);
}

// Plies become moves as (plies + 1) / 2: 5 gives #3 and 3 gives #2. The %s stays in the result
// because the result is itself a format.
TEST(GuiLog, SolveEventNamesPlacementAndMoveCount)
{
    // A mate in 3 with White to move has 5 plies left.
    EXPECT_EQ(FormatSolveEventFormat("8/8/8/8/8/8/8/K6k", 5, false, "Engine has completed: %s"),
              "8/8/8/8/8/8/8/K6k #3: Engine has completed: %s");
    EXPECT_EQ(FormatSolveEventFormat("8/8/8/8/8/8/8/K6k", 3, true, "Engine stopped: %s"),
              "8/8/8/8/8/8/8/K6k #2 (AllSolutions) : Engine stopped: %s");
}

TEST(GuiLog, SolveEventLineOfAPosition)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    SetGuiLogPath(dir / "vorirURA.log");
    TChessboard position(nullptr);
    std::fill(std::begin(position.m_aBoard), std::end(position.m_aBoard), PIECE_EMPTY);
    position.m_aBoard[0] = WHITE_KING;   // a1
    position.m_aBoard[12] = WHITE_PAWN;  // e2
    position.m_aBoard[63] = BLACK_KING;  // h8
    position.m_shPliesLeft = 5;          // White mates in 3
    LogSolveEvent(position, "Engine has completed: %s", "1 solution", false);
    const auto lines = support::ReadTextLines(dir / "vorirURA.log");
    ASSERT_EQ(lines.size(), 1u);
    // Time and process ID differ from run to run, so the end of the line is compared. The
    // placement begins with rank 8, hence square 63 (h8) comes first as 7k.
    const std::string expected = ": 7k/8/8/8/8/8/4P3/K7 #3: Engine has completed: 1 solution";
    ASSERT_GE(lines[0].size(), expected.size());
    EXPECT_EQ(lines[0].substr(lines[0].size() - expected.size()), expected);
    SetGuiLogPath({});
}

// A unit is 1024 of the one below, and the next unit starts at 950: 950 * 1024 = 972800 is the
// first count in M. From 10 units on the decimal is dropped, as at 10 * 1024 = 10240. Whole
// numbers are cut, not rounded: 972799 / 1024 is 949.999 and reads 949k.
TEST(EntryCountText, ShortFormsAtEveryBoundary)
{
    struct Case {
        std::uint32_t count;
        const char* expected;
    } cases[] = {
        {0, ""},          {1, "1"},           {949, "949"},        {950, "1.0k"},        {10239, "10.0k"},
        {10240, "10k"},   {972799, "949k"},   {972800, "1.0M"},    {10485759, "10.0M"},  {10485760, "10M"},
        {996147199, "949M"}, {996147200, "0.9G"}, {4294967295u, "4.0G"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatEntryCount(c.count), c.expected) << c.count;
}

} // namespace
