// Solving beyond the key, as a user drives it from the window: F5 on a
// position reached by moves made (White to move: the later-position solve;
// Black to move: the defence search), the engine's answers in free play, and
// the regression test over the sample collection with its log.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "app/board_gestures.h"
#include "app/board_painter.h"
#include "app/collection_commands.h"
#include "app/displayed_problem.h"
#include "app/free_play_thread.h"
#include "app/heuristics_request.h"
#include "app/language_texts.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/moves_made.h"
#include "app/navigation.h"
#include "app/options_dialog.h"
#include "app/problem_clocks.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/solve_control.h"
#include "app/solve_from_position.h"
#include "app/solve_reports.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "engine/runner/regression_log.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "registers/temporary/solved_register.h"
#include "engine/search/make_move/make_move_black.h"
#include "registers/temporary/aggregated_register.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "resources/ids.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/temp_folder.h"
#include "shell_window_fixture.h"
#include "wx_test_app.h"
#include "engine/moves_from_text.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

using namespace std::chrono_literals;
using matesearch::MoveCoordinates;
using matesearch::ParseCoordinates;

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The fixture's row of a start position (FEN placement).
matesearch::TDirectMate FixtureRow(const std::string& placement)
{
    for (const matesearch::TDirectMate& row : matesearch::LoadDirectMates())
        if (row.fen.compare(0, placement.size() + 1, placement + " ") == 0)
            return row;
    return {};
}

std::wstring StatusText()
{
    return SolveShared().status.Message();
}

// The displayed position as a FEN with the side to move, set up on its own:
// does White (to move) mate in n by the plain minimax?
bool BruteForceWhiteMatesIn(const TChessboard& position, int n)
{
    perft::TRoot root;
    EXPECT_TRUE(perft::SetUp(root, position.GetFENString(false), n)) << position.GetFENString(false);
    return bruteforce::WhiteMatesIn(root.board, n);
}

constexpr const char* kStartCollection = "UTF-8\n\n1 #2\n{\n\tFEN: 4k3/8/8/8/8/8/8/R3K3\n}\n";
constexpr const char* kFreePlayCollection = "UTF-8\n\n1\n{\n\tDescription: Free play\n\tFEN: rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR\n}\n";

class LaterSolvesTest : public TShellWindowTest {
protected:
    LaterSolvesTest() : TShellWindowTest("tq_later_solves") {}

    void SetUp() override
    {
        TShellWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteSampleAndStart(kStartCollection);
    }

    void TearDown() override
    {
        if (!s_ready)
            return;
        SolveShared().regression.Stop();
        CloseShell(20s);
    }

    void OpenWindowWith(const std::filesystem::path& collection)
    {
        m_frame = new MainFrame(m_start.wstring(), m_displayed);
        m_frame->Show();
        m_frame->StartStartup();
        ASSERT_TRUE(PumpUntil([this] { return m_frame->IsStartupFinished(); }, 20s));
        m_nextPath = collection;
        m_frame->RunCommand(res::ACC_OPEN_FILE);
        ASSERT_FALSE(g_openCollection.m_problems.empty());
    }

    void GoTo(std::int32_t number)
    {
        GoToProblemNumberText(std::to_wstring(number));
        ASSERT_EQ(DisplayedProblem().currentProblemNumber.load(), number);
    }

    static bool Idle()
    {
        return RunningSolveThreadCount() == 0 && !IsAnySolvePending() &&
               !SolveShared().board.IsMoveShown();
    }

    // The regression run over the GUICHECK collection, answering "no" to the
    // mirror question: the defence search and the later solve agree with the
    // first problem's variant, the second one's last move is reported once,
    // and the collection and the problem stay as they were.
    void ExpectGuiCheckRunFindsTheSecondVariantWrong(const std::filesystem::path& checked)
    {
        const std::string bytes = ReadBytes(checked);
        OpenWindowWith(checked);
        m_answer = [](const std::wstring& question, long) {
            return question.find(L"Regression tests") != std::wstring::npos ? wxNO : wxOK;
        };
        m_boxes.clear();
        m_frame->RunCommand(res::CMD_REGRESSION_TEST);
        ASSERT_TRUE(PumpUntil([] { return !SolveShared().regression.IsActive() && Idle(); }, 120s));
        PumpUntil([] { return false; }, 500ms);
        // The run ends without a box: its results are in the log.
        for (const std::wstring& box : m_boxes)
            EXPECT_EQ(box.find(L"Results: "), std::wstring::npos) << WideToNarrow(box);
        const std::string log = ReadBytes(RegressionTestLogPath());
        EXPECT_EQ(log.find("Error in best defence"), std::string::npos) << log;
        EXPECT_NE(log.find("Failed: Error in auxMate:\n\nexpected Rb1-b8\nfound Rb1-a1\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("Failed"), log.rfind("Failed")) << "one failure only: " << log;
        EXPECT_EQ(ReadBytes(checked), bytes);
        EXPECT_FALSE(IsCurrentProblemModified());
    }

    // F5 (or another command) and the wait for its report and animation.
    std::wstring Run(int command, std::chrono::milliseconds limit = 60s)
    {
        m_frame->RunCommand(command);
        EXPECT_TRUE(PumpUntil([] { return Idle(); }, limit));
        return StatusText();
    }

    void Play(const TMove& move) { ASSERT_TRUE(MakeMoveOnBoard(move)) << MoveCoordinates(move); }

    // The sample's three-mover 121 shown after its first key and Black's first
    // legal reply: White to mate in two.
    void PlayKeyAndReplyOfTheThreeMover()
    {
        OpenWindowWith(m_sample);
        GoTo(121);
        const matesearch::TDirectMate row =
            FixtureRow(DisplayedProblem().currentProblem.load()->GetStartPosition()->GetFENString(true));
        ASSERT_EQ(row.n, 3);
        Play(ParseCoordinates(*row.keys.begin()));
        TMove replies[kMaxMoves] = {};
        ASSERT_GT(GenerateLegalBlackMoves(*DisplayedProblem().displayedPosition.load(), replies), 0);
        Play(replies[0]);
    }
};

TEST_F(LaterSolvesTest, AfterTheKeyAndABlackReplyF5FindsWhitesMateInTwo)
{
    PlayKeyAndReplyOfTheThreeMover();
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* before = DisplayedProblem().displayedPosition.load();
    ASSERT_EQ(before->m_shPliesLeft, 3);
    ASSERT_TRUE(BruteForceWhiteMatesIn(*before, 2)) << "the key mates in three against every reply";

    const std::wstring status = Run(res::ACC_SOLVE);
    EXPECT_TRUE(std::regex_search(WideToNarrow(status), std::regex(R"( \(\d+(\.\d+)? sec\.\))"))) << WideToNarrow(status);
    const TChessboard* after = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(after, before) << WideToNarrow(status);
    ASSERT_EQ(after->m_pParent, before);
    const std::string move = MoveCoordinates(after->m_LastMove);
    EXPECT_NE(WideToNarrow(status).find(MoveTextFrom(*before, after->m_LastMove)), std::string::npos)
        << WideToNarrow(status);
    // White's move mates in two: every black reply has a mate in one.
    perft::TRoot root;
    ASSERT_TRUE(perft::SetUp(root, after->GetFENString(false), 1));
    EXPECT_TRUE(bruteforce::BlackLosesWithin(root.board, 2)) << move;
    EXPECT_FALSE(IsCurrentProblemPending());

    // Asked for every solution, the solve lists each key as found while it
    // runs, written from the later position.
    const std::string keyText = MoveTextFrom(*before, after->m_LastMove);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), before);
    Run(res::ACC_ALL_SOLUTIONS);
    const std::wstring found = FoundSoFarText(problem->m_nNumber);
    EXPECT_EQ(found.rfind(L"Solutions found so far: ", 0), 0u) << WideToNarrow(found);
    EXPECT_NE(found.find(NarrowToWide(keyText)), std::wstring::npos) << WideToNarrow(found);
}

// A later-position solve names the threat of its first key also while a regression run is
// marked active: only the whole problem's solve leaves the threat out for the run's log.
TEST_F(LaterSolvesTest, ALaterSolveNamesItsKeysThreatAlsoDuringARegressionRun)
{
    PlayKeyAndReplyOfTheThreeMover();
    ASSERT_FALSE(HasFatalFailure());
    const TChessboard* before = DisplayedProblem().displayedPosition.load();
    auto threatOf = [](const std::wstring& status) {
        const std::size_t end = status.find(L" sec.)");
        return end == std::wstring::npos ? std::wstring(L"(no time)") : status.substr(end + 6);
    };
    const std::wstring plain = threatOf(Run(res::ACC_SOLVE));
    ASSERT_EQ(plain.rfind(L"; threat: ", 0), 0u) << WideToNarrow(plain);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(), before);
    SolveShared().regression.Begin();
    const std::wstring during = threatOf(Run(res::ACC_SOLVE));
    SolveShared().regression.Stop();
    EXPECT_EQ(during, plain);
}

// A later-position solve sets the exact mode as a solve from the start does: a
// problem marked for safe mode is searched with the thorough repetition rule
// and pre-evaluation even in quick mode, whatever an earlier solve left. It
// forgets the heuristics chosen for an earlier run and installs the
// heuristics request, so that the engine's prompts reach the dialog.
TEST_F(LaterSolvesTest, ALaterSolveTakesTheExactModeOfTheSettingsAndTheProblem)
{
    PlayKeyAndReplyOfTheThreeMover();
    ASSERT_FALSE(HasFatalFailure());
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* later = DisplayedProblem().displayedPosition.load();
    const bool savedQuickMode = Settings().quickMode;
    const WORD savedOptions = problem->m_wOptions;
    struct TCase {
        bool quickMode;
        bool safeMode;
        BYTE exact;
    };
    for (const TCase c : {TCase{true, true, 1}, TCase{true, false, 0}, TCase{false, false, 1}}) {
        EditSettings().quickMode = c.quickMode;
        problem->m_wOptions = static_cast<WORD>(c.safeMode ? (savedOptions | PO_SAFEMODE) : (savedOptions & ~PO_SAFEMODE));
        problem->m_bFullSearch = static_cast<BYTE>(1 - c.exact); // as an earlier solve left it
        problem->StartSolveRun(); // a record without the shell's request, as before a solve
        SolveShared().solveRunHeuristics.Adopt(THeuristicsSettings{.valid = 1});
        Run(res::ACC_SOLVE);
        EXPECT_EQ(problem->m_bFullSearch.load(), c.exact) << "quick " << c.quickMode << " safe " << c.safeMode;
        EXPECT_EQ(problem->Run().Mode().m_pfnAskHeuristics, &AskHeuristicsDuringSolve);
        EXPECT_FALSE(SolveShared().solveRunHeuristics.IsChosen()) << "no dialog ran: nothing chosen for this run";
        // Three plies: no depth above seven, so the pass estimate stays unknown
        // and the node counter is cleared after each depth.
        EXPECT_EQ(problem->Run().m_counters.ProgressPasses(), 0x8000u);
        EXPECT_EQ(problem->Run().m_counters.Nodes(), 0u);
        m_frame->RunCommand(res::CMD_MOVE_BACK);
        ASSERT_EQ(DisplayedProblem().displayedPosition.load(), later);
    }
    EditSettings().quickMode = savedQuickMode;
    problem->m_wOptions = savedOptions;
}

TEST_F(LaterSolvesTest, DefenceSearchAfterANonKeyNamesARefutationTheFixtureConfirms)
{
    OpenWindowWith(m_sample);
    GoTo(121);
    AttachBoardContext(*DisplayedProblem().currentProblem.load());
    const TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
    const matesearch::TDirectMate row = FixtureRow(start->GetFENString(true));
    ASSERT_EQ(row.n, 3);
    // A first move that is not a key and leaves Black a reply.
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(*start, moves);
    TMove nonKey{};
    for (BYTE i = 0; i < count && nonKey.from == nonKey.to; ++i) {
        if (matesearch::IsKey(row, moves[i]))
            continue;
        TChessboard* child = PrepareChildSlot(*start);
        TMove made = moves[i];
        TMove replies[kMaxMoves] = {};
        if (MakeWhiteMove(*child, made) && GenerateLegalBlackMoves(*child, replies) > 0)
            nonKey = moves[i];
    }
    ASSERT_NE(nonKey.from, nonKey.to);
    Play(nonKey);
    const TChessboard* before = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(before->IsWhiteToMove());

    const std::wstring status = Run(res::ACC_SOLVE, 120s);
    EXPECT_EQ(status.rfind(L"Mate in the requested stipulation was refuted with: ", 0), 0u) << WideToNarrow(status);
    const TChessboard* after = DisplayedProblem().displayedPosition.load();
    ASSERT_NE(after, before) << "the refutation is played on the board";
    ASSERT_EQ(after->m_pParent, before);
    EXPECT_NE(status.find(NarrowToWide(MoveTextFrom(*before, after->m_LastMove))), std::wstring::npos);
    EXPECT_FALSE(BruteForceWhiteMatesIn(*after, 2)) << "after the refutation White has no mate in two";
}

TEST_F(LaterSolvesTest, FromTheCornerOfTheStartButtonTheRecordOfSolvedSubproblemsAnswers)
{
    OpenWindowWith(m_sample);
    GoTo(121);
    AttachBoardContext(*DisplayedProblem().currentProblem.load());
    const TChessboard* start = DisplayedProblem().currentProblem.load()->GetStartPosition();
    TMove moves[kMaxMoves] = {};
    ASSERT_GT(GenerateLegalWhiteMoves(*start, moves), 0);
    Play(moves[0]);
    const TChessboard* before = DisplayedProblem().displayedPosition.load();
    TMove replies[kMaxMoves] = {};
    ASSERT_GT(GenerateLegalBlackMoves(*before, replies), 1);
    // Whatever the truth, the record is taken at its word: the last reply holds.
    const TMove recorded = replies[GenerateLegalBlackMoves(*before, replies) - 1];
    TChessboardRegister<bool>& solved = *DisplayedProblem().currentProblem.load()->GetSolvedSubproblemsRegister();
    EXPECT_EQ(ChooseStartStopImage(m_frame->View().board), res::BMP_START_EXCLAMATION)
        << "nothing recorded for the position yet";
    solved.InsertDefence(before->m_shPliesLeft, *before, 1, &recorded, false);
    EXPECT_EQ(ChooseStartStopImage(m_frame->View().board), res::BMP_START_BOOK_EXCLAMATION)
        << "the start button shows the record";

    m_frame->View().solveButtonCornerClicked = true;
    const std::wstring status = Run(res::ACC_SOLVE, 60s);
    EXPECT_EQ(status.rfind(L"Mate in the requested stipulation was refuted with: ", 0), 0u) << WideToNarrow(status);
    EXPECT_NE(status.find(L" (from register)"), std::wstring::npos) << WideToNarrow(status);
    EXPECT_EQ(MoveCoordinates(DisplayedProblem().displayedPosition.load()->m_LastMove), MoveCoordinates(recorded));
    EXPECT_FALSE(m_frame->View().solveButtonCornerClicked) << "the click is used up";
}

TEST_F(LaterSolvesTest, TheOnlyReplyNeedsNoSearchAndAPositionWithoutMateSaysSo)
{
    // After Kc7 Black has only Ka7; after Rb8+ instead, Kxb8 leaves White no mate in one.
    const std::filesystem::path forced = m_dir / "forced.cp";
    std::ofstream(forced) << "UTF-8\n\n1 #2\n{\n\tFEN: k7/8/2K5/8/8/8/8/1R6\n}\n";
    OpenWindowWith(forced);
    Play(ParseCoordinates("c6c7"));
    ASSERT_EQ(
        GenerateLegalBlackMoves(*DisplayedProblem().displayedPosition.load(), std::vector<TMove>(kMaxMoves).data()), 1);
    EXPECT_EQ(Run(res::ACC_SOLVE), L"The only reply: Ka8-a7");
    EXPECT_EQ(MoveCoordinates(DisplayedProblem().displayedPosition.load()->m_LastMove), "a8a7");

    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    ASSERT_EQ(DisplayedProblem().displayedPosition.load(),
              DisplayedProblem().currentProblem.load()->GetStartPosition());
    Play(ParseCoordinates("b1b8"));
    Play(ParseCoordinates("a8b8"));
    m_boxes.clear();
    const TChessboard* before = DisplayedProblem().displayedPosition.load();
    Run(res::ACC_SOLVE);
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), before) << "no move is played";
    PumpUntil([this] { return !m_boxes.empty(); }, 2s);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.front(), L"No solution found");
}

// The only reply after which the temporary register knows White's mate is no
// defence against it, and the status says so.
TEST_F(LaterSolvesTest, TheOnlyReplyAfterWhichTheRegisterKnowsTheMateIsNoDefence)
{
    const std::filesystem::path forced = m_dir / "forced.cp";
    std::ofstream(forced) << "UTF-8\n\n1 #2\n{\n\tFEN: k7/8/2K5/8/8/8/8/1R6\n}\n";
    OpenWindowWith(forced);
    Play(ParseCoordinates("c6c7"));
    TChessProblem& problem = *DisplayedProblem().currentProblem.load();
    AttachBoardContext(problem);
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    // After Ka7 White mates at once (Ra1): the register is told so.
    TChessboard* after = PrepareChildSlot(*shown);
    TMove reply = ParseCoordinates("a8a7");
    ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, reply, false)), BLACK_MOVE_REFUSED);
    ASSERT_TRUE(BruteForceWhiteMatesIn(*after, 1));
    TAggregatedTemporaryChessboardRegister* reg = problem.GetTemporaryRegister();
    reg->ResizeBuckets(RegisterBucketsForPlies(problem.GetStartPosition()->m_shPliesAtStart), true);
    reg->Insert(after->m_shPliesLeft, *after, true);
    EXPECT_EQ(Run(res::ACC_SOLVE), L"The only reply (not a defence against mate) : Ka8-a7");
    EXPECT_EQ(MoveCoordinates(DisplayedProblem().displayedPosition.load()->m_LastMove), "a8a7");
}

// Kc7 and Rh6 against Ka8: the rook swings between h6 and g6 while the black
// king steps to a7 and back. A position that repeats one four plies back
// within the stipulation ends the analysis with the repetition box before any
// search; a defence that brings back the start position ends the line after it.
TEST_F(LaterSolvesTest, ARepetitionWithinTheStipulationEndsTheAnalysisOrTheLineAfterTheDefence)
{
    const std::filesystem::path swinging = m_dir / "swinging.cp";
    std::ofstream(swinging) << "UTF-8\n\n1 #4\n{\n\tFEN: k7/2K5/7R/8/8/8/8/8\n}\n";
    OpenWindowWith(swinging);
    for (const char* move : {"h6g6", "a8a7", "g6h6", "a7a8", "h6g6"})
        Play(ParseCoordinates(move));
    const TChessboard* repeated = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(repeated->IsWhiteToMove());
    ASSERT_EQ(repeated->m_shPliesLeft, 2);
    m_boxes.clear();
    Run(res::ACC_SOLVE);
    PumpUntil([this] { return !m_boxes.empty(); }, 2s);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.front(), L"Program detected position repetition\nFor optimization reasons every postion repetition is "
                               L"treated as preventing mate and, thus, program terminates analysis in such case.");
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), repeated) << "no defence is played";

    // Back to Black's move after Rh6: Ka8 is the only reply and brings back the start.
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    m_frame->RunCommand(res::CMD_MOVE_BACK);
    const TChessboard* before = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(before->IsWhiteToMove());
    ASSERT_EQ(before->m_shPliesLeft, 4);
    m_boxes.clear();
    EXPECT_EQ(Run(res::ACC_SOLVE), L"Position repetition");
    EXPECT_EQ(MoveCoordinates(DisplayedProblem().displayedPosition.load()->m_LastMove), "a7a8");
    PumpUntil([this] { return !m_boxes.empty(); }, 2s);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.front(), L"Program detected position repetition.\nFor performance reasons every position repetition is "
                               L"assumed to prevent possibility of mate within the required stipulation and program "
                               L"stops analysis in such case.");
}

// The analysis holds its problem pending until its thread ends, also while it
// shows a box after the defence it played: a start meanwhile is refused and
// no second search of the problem runs beside it. The swinging rook as above:
// Ka8, Black's only reply after Rh6, brings back the start position.
TEST_F(LaterSolvesTest, AStartWhileTheDefenceAnalysisStillRunsIsRefused)
{
    const std::filesystem::path swinging = m_dir / "swinging.cp";
    std::ofstream(swinging) << "UTF-8\n\n1 #4\n{\n\tFEN: k7/2K5/7R/8/8/8/8/8\n}\n";
    OpenWindowWith(swinging);
    for (const char* move : {"h6g6", "a8a7", "g6h6"})
        Play(ParseCoordinates(move));
    ASSERT_FALSE(DisplayedProblem().displayedPosition.load()->IsWhiteToMove());
    bool bPendingAtTheBox = false;
    m_answer = [this, &bPendingAtTheBox](const std::wstring& text, long) {
        if (text.rfind(L"Program detected position repetition.", 0) == 0) {
            bPendingAtTheBox = IsCurrentProblemPending();
            m_frame->RunCommand(res::ACC_SOLVE);
        }
        return wxOK;
    };
    m_boxes.clear();
    EXPECT_EQ(Run(res::ACC_SOLVE), L"Position repetition") << "no solve started at the box";
    EXPECT_TRUE(bPendingAtTheBox);
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes.back(), L"Search for solution of the current problem is pending");
    EXPECT_EQ(MoveCoordinates(DisplayedProblem().displayedPosition.load()->m_LastMove), "a7a8");
}

// The solve from a later position holds its problem pending until its thread
// ends, also while it shows its box: a start meanwhile is refused, so no
// second solve of the problem runs beside it. After Rb1-b8+ Kxb8 (White Kc6,
// Rb1, Black Ka8, a mate in two) White has no mate in the ply left.
TEST_F(LaterSolvesTest, AStartWhileTheLaterSolveStillShowsItsBoxIsRefused)
{
    const std::filesystem::path forced = m_dir / "forced.cp";
    std::ofstream(forced) << "UTF-8\n\n1 #2\n{\n\tFEN: k7/8/2K5/8/8/8/8/1R6\n}\n";
    OpenWindowWith(forced);
    Play(ParseCoordinates("b1b8"));
    Play(ParseCoordinates("a8b8"));
    const TChessboard* before = DisplayedProblem().displayedPosition.load();
    ASSERT_EQ(before->m_shPliesLeft, 1);
    ASSERT_FALSE(BruteForceWhiteMatesIn(*before, 1));
    bool bStarted = false;
    bool bPendingAtTheBox = false;
    m_answer = [this, &bStarted, &bPendingAtTheBox](const std::wstring& text, long) {
        if (text == L"No solution found" && !bStarted) {
            bStarted = true;
            bPendingAtTheBox = IsCurrentProblemPending();
            m_frame->RunCommand(res::ACC_SOLVE);
        }
        return wxOK;
    };
    m_boxes.clear();
    Run(res::ACC_SOLVE);
    PumpUntil([this] { return m_boxes.size() >= 2; }, 2s);
    PumpUntil([] { return Idle(); }, 10s);
    EXPECT_TRUE(bPendingAtTheBox);
    EXPECT_EQ(std::vector<std::wstring>(m_boxes.begin(), m_boxes.end()),
              (std::vector<std::wstring>{L"No solution found", L"Search for solution of the current problem is pending"}));
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), before) << "no move is played";
    EXPECT_FALSE(IsCurrentProblemPending());
}

// The defence analysis sets the exact mode as every solve does, and searches
// on a register of its own: the problem's temporary register is as it was.
TEST_F(LaterSolvesTest, ADefenceAnalysisTakesTheExactModeAndLeavesTheProblemsRegisterAsItWas)
{
    OpenWindowWith(m_sample);
    GoTo(121);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const matesearch::TDirectMate row = FixtureRow(problem->GetStartPosition()->GetFENString(true));
    ASSERT_EQ(row.n, 3);
    Play(ParseCoordinates(*row.keys.begin()));
    const TChessboard* afterKey = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(afterKey->IsWhiteToMove());
    const bool savedQuickMode = Settings().quickMode;
    const WORD savedOptions = problem->m_wOptions;
    struct TCase {
        bool quickMode;
        bool safeMode;
        BYTE exact;
    };
    for (const TCase c : {TCase{true, true, 1}, TCase{true, false, 0}, TCase{false, false, 1}}) {
        EditSettings().quickMode = c.quickMode;
        problem->m_wOptions = static_cast<WORD>(c.safeMode ? (savedOptions | PO_SAFEMODE) : (savedOptions & ~PO_SAFEMODE));
        problem->m_bFullSearch = static_cast<BYTE>(1 - c.exact); // as an earlier solve left it
        const std::uint64_t stored = problem->GetTemporaryRegister()->GetCount();
        const std::wstring status = Run(res::ACC_SOLVE);
        EXPECT_EQ(problem->m_bFullSearch.load(), c.exact) << "quick " << c.quickMode << " safe " << c.safeMode;
        EXPECT_EQ(problem->GetTemporaryRegister()->GetCount(), stored) << WideToNarrow(status);
        ASSERT_NE(DisplayedProblem().displayedPosition.load(), afterKey) << WideToNarrow(status);
        m_frame->RunCommand(res::CMD_MOVE_BACK);
        ASSERT_EQ(DisplayedProblem().displayedPosition.load(), afterKey);
    }
    EditSettings().quickMode = savedQuickMode;
    problem->m_wOptions = savedOptions;
}

TEST_F(LaterSolvesTest, StopEndsALongDefenceSearchAndOpeningAnotherCollectionEndsALongLaterSolve)
{
    OpenWindowWith(m_sample);
    // Problem 181 (#4) asked in ten moves: long searches after any first move.
    GoTo(181);
    // The stipulation changes in the position-setting mode, left again before moves are made.
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    for (int i = 0; i < 6; ++i)
        m_frame->RunCommand(res::CMD_STIPULATION_UP);
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->m_shPlies, 19);
    ASSERT_FALSE(m_frame->View().board.positionSettingMode);
    TMove moves[kMaxMoves] = {};
    AttachBoardContext(*DisplayedProblem().currentProblem.load());
    ASSERT_GT(GenerateLegalWhiteMoves(*DisplayedProblem().displayedPosition.load(), moves), 1);
    Play(moves[1]);
    m_frame->RunCommand(res::ACC_SOLVE);
    ASSERT_TRUE(IsCurrentProblemPending());
    PumpUntil([] { return false; }, 500ms);
    ASSERT_TRUE(IsCurrentProblemPending()) << "the defence search still runs";
    const auto stopAsked = std::chrono::steady_clock::now();
    m_frame->RunCommand(res::CMD_STOP);
    EXPECT_TRUE(PumpUntil([] { return Idle(); }, 10s));
    EXPECT_LT(std::chrono::steady_clock::now() - stopAsked, 5s);
    EXPECT_FALSE(IsCurrentProblemPending());

    // White to move after a black reply: a later-position solve of 17 plies.
    TMove replies[kMaxMoves] = {};
    const TChessboard* shown = DisplayedProblem().displayedPosition.load();
    if (!shown->IsWhiteToMove()) {
        ASSERT_GT(GenerateLegalBlackMoves(*shown, replies), 0);
        Play(replies[0]);
    }
    ASSERT_TRUE(DisplayedProblem().displayedPosition.load()->IsWhiteToMove());
    m_frame->RunCommand(res::ACC_ALL_SOLUTIONS);
    ASSERT_TRUE(IsCurrentProblemPending());
    PumpUntil([] { return false; }, 500ms);
    ASSERT_EQ(SolveShared().board.Running(TCountedSolve::FromPosition), 1) << "the later-position solve still runs";
    const auto openAsked = std::chrono::steady_clock::now();
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxYES : wxOK; };
    m_nextPath = m_start;
    m_frame->RunCommand(res::ACC_OPEN_FILE);
    EXPECT_EQ(RunningSolveThreadCount(), 0u) << "the solve thread was joined before the collection went";
    EXPECT_LT(std::chrono::steady_clock::now() - openAsked, 5s);
    EXPECT_EQ(g_openCollection.m_problems.size(), 1u);
}

// The time a later-position solve reports counts the user's pause, as the
// whole problem's solve counts it.
TEST_F(LaterSolvesTest, TheTimeOfALaterSolveCountsThePauseTheUserMade)
{
    OpenWindowWith(m_sample);
    // Problem 181 (#4) asked in ten moves; after a first move and a reply a long solve.
    GoTo(181);
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    for (int i = 0; i < 6; ++i)
        m_frame->RunCommand(res::CMD_STIPULATION_UP);
    m_frame->RunCommand(res::CMD_POSITION_SETTING);
    ASSERT_EQ(DisplayedProblem().currentProblem.load()->m_shPlies, 19);
    AttachBoardContext(*DisplayedProblem().currentProblem.load());
    TMove moves[kMaxMoves] = {};
    ASSERT_GT(GenerateLegalWhiteMoves(*DisplayedProblem().displayedPosition.load(), moves), 1);
    Play(moves[1]);
    TMove replies[kMaxMoves] = {};
    ASSERT_GT(GenerateLegalBlackMoves(*DisplayedProblem().displayedPosition.load(), replies), 0);
    Play(replies[0]);
    ASSERT_TRUE(DisplayedProblem().displayedPosition.load()->IsWhiteToMove());

    m_frame->RunCommand(res::ACC_ALL_SOLUTIONS);
    ASSERT_TRUE(IsCurrentProblemPending());
    PumpUntil([] { return false; }, 500ms);
    ASSERT_EQ(SolveShared().board.Running(TCountedSolve::FromPosition), 1) << "the later-position solve still runs";
    constexpr auto kPause = 1500ms;
    m_frame->RunCommand(res::CMD_PAUSE);
    PumpUntil([] { return false; }, kPause);
    m_frame->RunCommand(res::CMD_RESUME);
    PumpUntil([] { return false; }, 100ms);
    // The engine is told to end, as the stop command tells it, so that the
    // solve's own report is the last status text.
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    problem->Run().m_userCommands.RequestStop();
    problem->Run().m_schedulerState.StopAll();
    ASSERT_TRUE(PumpUntil([] { return Idle(); }, 20s));
    const std::string status = WideToNarrow(StatusText());
    std::smatch seconds;
    ASSERT_TRUE(std::regex_search(status, seconds, std::regex(R"( \((\d+)(\.\d+)? sec\.\))"))) << status;
    EXPECT_GE(std::stod(seconds[1].str() + seconds[2].str()), 1.5) << status;
}

TEST_F(LaterSolvesTest, InFreePlayTheEngineAnswersEachWhiteMoveWithALegalBlackMove)
{
    const std::filesystem::path freePlay = m_dir / "free_play.cp";
    std::ofstream(freePlay) << kFreePlayCollection;
    OpenWindowWith(freePlay);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    ASSERT_EQ(problem->GetType(), 4);
    int played = 0;
    for (const char* white : {"e2e4", "d2d4", "g1f3", "b1c3"}) {
        const TMove move = ParseCoordinates(white);
        TChessboard* shown = DisplayedProblem().displayedPosition.load();
        ASSERT_TRUE(shown->IsWhiteToMove());
        if (!IsLegalMove(*shown, move))
            continue; // the engine's answer took the square or pinned the man
        ++played;
        Play(move);
        const TChessboard* before = DisplayedProblem().displayedPosition.load();
        TMove legal[kMaxMoves] = {};
        const BYTE count = GenerateLegalBlackMoves(*before, legal);
        ASSERT_GT(count, 0);
        Run(res::ACC_SOLVE, 20s);
        const TChessboard* after = DisplayedProblem().displayedPosition.load();
        ASSERT_NE(after, before) << white;
        ASSERT_EQ(after->m_pParent, before);
        bool bLegal = false;
        for (BYTE i = 0; i < count; ++i)
            bLegal = bLegal || IsSameMove(legal[i], after->m_LastMove);
        EXPECT_TRUE(bLegal) << MoveCoordinates(after->m_LastMove);
        EXPECT_EQ(StatusText(), NarrowToWide(MoveTextFrom(*before, after->m_LastMove)));
    }
    EXPECT_GE(played, 3);
}

// A free-play move chosen while another problem is displayed is told in a box, and in the status
// text, written against the position it was chosen in: the king that moves is named.
TEST_F(LaterSolvesTest, AFreePlayMoveForAProblemNoLongerDisplayedNamesTheManThatMoves)
{
    const std::filesystem::path games = m_dir / "free_play_and_mate.cp";
    std::ofstream(games) << "UTF-8\n\n1\n{\n\tDescription: Free play\n\tFEN: 4k3/8/8/8/8/8/8/4K2R\n}\n\n"
                            "2 #1\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n";
    OpenWindowWith(games);
    TChessProblem* game = DisplayedProblem().currentProblem.load();
    ASSERT_EQ(game->GetType(), 4);
    // The black king walks to d8, a square empty in the start position.
    for (const char* move : {"h1h2", "e8d8", "h2h3"})
        Play(ParseCoordinates(move));
    TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_FALSE(shown->IsWhiteToMove());
    ASSERT_EQ(shown->m_aBoard[59], BLACK_KING);

    // The user goes on to the mate in one: its start position, where d8 is empty, is displayed.
    GoTo(2);
    TChessboard* otherShown = DisplayedProblem().displayedPosition.load();
    ASSERT_EQ(otherShown, g_openCollection.m_problems.at(2)->GetStartPosition());
    m_boxes.clear();
    FreePlayMoveThread(TSolveRequest{game, NewSolveId(), SolveShared().generation.Current()}, shown);
    ASSERT_TRUE(PumpUntil([this] { return !m_boxes.empty(); }, 5s));
    // Every black move goes from d8 and is the king's.
    EXPECT_EQ(WideToNarrow(m_boxes.back()).rfind("Kd8-", 0), 0u) << WideToNarrow(m_boxes.back());
    EXPECT_EQ(WideToNarrow(StatusText()).rfind("Kd8-", 0), 0u) << WideToNarrow(StatusText());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), otherShown) << "nothing is played on the board";
}

// A user who leaves the game while its move is chosen and comes back finds the game busy (its moves
// made are not listed); once the move stands on the board the game is free again.
TEST_F(LaterSolvesTest, AFreePlayMovePlayedAfterAReturnToTheGameFreesTheGame)
{
    const std::filesystem::path games = m_dir / "free_play_return.cp";
    std::ofstream(games) << "UTF-8\n\n1\n{\n\tDescription: Free play\n\tFEN: 4k3/8/8/8/8/8/8/4K2R\n}\n\n"
                            "2 #1\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n";
    OpenWindowWith(games);
    TChessProblem* game = DisplayedProblem().currentProblem.load();
    MarkProblemPending(true, game->m_nNumber);
    // The question on leaving a problem that is being solved: go on solving.
    m_answer = [](const std::wstring&, long) { return wxNO; };
    GoTo(2);
    GoTo(1);
    m_answer = nullptr;
    ASSERT_TRUE(SolveShared().displayedProblemBusy.IsRaised());
    MarkProblemPending(false, game->m_nNumber);
    TChessboard* shown = DisplayedProblem().displayedPosition.load();
    ASSERT_EQ(shown, game->GetStartPosition());
    FreePlayMoveThread(TSolveRequest{game, NewSolveId(), SolveShared().generation.Current()}, shown);
    ASSERT_TRUE(PumpUntil([] { return Idle(); }, 5s));
    ASSERT_EQ(DisplayedProblem().displayedPosition.load()->m_pParent, shown);
    EXPECT_FALSE(SolveShared().displayedProblemBusy.IsRaised());
}

// With no move for the side to move and another problem displayed, the box says so under the
// thread's caption, and the status text is emptied.
TEST_F(LaterSolvesTest, AFreePlayGameWithoutAMoveForAProblemNoLongerDisplayedIsToldInABox)
{
    const std::filesystem::path games = m_dir / "free_play_stalemate.cp";
    std::ofstream(games) << "UTF-8\n\n1\n{\n\tDescription: Free play\n\tFEN: k7/8/1K6/8/8/8/8/2Q5\n}\n\n"
                            "2 #1\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n";
    OpenWindowWith(games);
    TChessProblem* game = DisplayedProblem().currentProblem.load();
    ASSERT_EQ(game->GetType(), 4);
    Play(ParseCoordinates("c1c7")); // stalemate: a7, b7 and b8 are covered, a8 is not attacked
    TChessboard* shown = DisplayedProblem().displayedPosition.load();
    TMove replies[kMaxMoves] = {};
    ASSERT_EQ(GenerateLegalBlackMoves(*shown, replies), 0);

    GoTo(2);
    TChessboard* otherShown = DisplayedProblem().displayedPosition.load();
    m_boxes.clear();
    FreePlayMoveThread(TSolveRequest{game, NewSolveId(), SolveShared().generation.Current()}, shown);
    ASSERT_TRUE(PumpUntil([this] { return !m_boxes.empty(); }, 5s));
    EXPECT_EQ(m_boxes.back(), L"No move found on chessboard of problemm no 1");
    EXPECT_EQ(StatusText(), L"");
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(), otherShown);
}

// An invalid position in a free-play game: the error's box for the displayed game, then, once the
// user has closed it, the completed-with-error box and the status text. The first box's answer
// waits as a user does, serving the window, for the thread to end (it must not, the box still open).
TEST_F(LaterSolvesTest, AFreePlayMoveOnAnInvalidPositionShowsItsSecondBoxOnlyOnceTheFirstIsClosed)
{
    const std::filesystem::path games = m_dir / "free_play_invalid.cp";
    std::ofstream(games) << "UTF-8\n\n1\n{\n\tDescription: Free play\n\tFEN: 4k3/8/8/8/8/8/8/4K3\n}\n";
    OpenWindowWith(games);
    TChessProblem* game = DisplayedProblem().currentProblem.load();
    ASSERT_EQ(game->GetType(), 4);
    // Both kings in check: a rook on e7 and one on e2 (a collection would not load it as a game).
    TChessboard invalid = *DisplayedProblem().displayedPosition.load();
    invalid.m_aBoard[52] = WHITE_ROOK;
    invalid.m_aBoard[12] = BLACK_ROOK;
    std::size_t boxesWhileTheFirstStood = 0;
    bool bInFirst = false;
    bool bEndedWhileTheFirstStood = false;
    std::wstring statusWhileTheFirstStood;
    std::atomic<bool> bThreadEnded{false};
    m_answer = [&](const std::wstring&, long style) {
        if (m_boxes.size() == 1 && !bInFirst) {
            bInFirst = true;
            (void)PumpUntil([&] { return bThreadEnded.load(); }, 2s);
            bEndedWhileTheFirstStood = bThreadEnded.load();
            boxesWhileTheFirstStood = m_boxes.size();
            statusWhileTheFirstStood = StatusText();
        }
        return (style & wxYES_NO) ? wxYES : wxOK;
    };
    m_boxes.clear();
    m_boxCaptions.clear();
    std::thread thread([&] {
        FreePlayMoveThread(TSolveRequest{game, NewSolveId(), SolveShared().generation.Current()}, &invalid);
        bThreadEnded = true;
    });
    const bool bEnded = PumpUntil([&] { return m_boxes.size() >= 2 && bThreadEnded.load(); }, 10s);
    thread.join();
    m_answer = nullptr;
    ASSERT_TRUE(bEnded);
    EXPECT_FALSE(bEndedWhileTheFirstStood) << "the thread went on while its box stood";
    EXPECT_EQ(boxesWhileTheFirstStood, 1u);
    EXPECT_EQ(statusWhileTheFirstStood, L"...wait...");
    EXPECT_EQ(StatusText(), L"");
    ASSERT_EQ(m_boxCaptions.size(), 2u);
    EXPECT_EQ(m_boxCaptions[0], L"An error has occurred");
    EXPECT_EQ(m_boxCaptions[1], L"A thread has completed with error.");
    EXPECT_EQ(m_boxes[1].rfind(L"No move found on chessboard of problem no 1 because of the following error: ", 0), 0u)
        << WideToNarrow(m_boxes[1]);
}

// A problem with a tablebase requirement is brought to the board at its start before
// its stored answer is looked up, also when it is then skipped for want of one.
TEST_F(LaterSolvesTest, RegressionRunShowsAProblemWithATablebaseRequirementBeforeSkippingIt)
{
    const std::filesystem::path collection = m_dir / "syzygy.cp";
    std::ofstream(collection) << "UTF-8\n\n1 #1\n{\n\tFEN: k7/8/1K6/8/8/8/8/7R\n}\n\n"
                                 "2 #1 REQUIRESSYZYGY\n{\n\tFEN: k7/8/1K6/8/8/8/8/6R1\n}\n";
    std::ofstream(RegressionTestLogPath()) << "";
    OpenWindowWith(collection);
    ASSERT_GT(Settings().lichessLevels, 0);
    m_answer = [](const std::wstring& question, long) {
        return question.find(L"Regression tests") != std::wstring::npos ? wxNO : wxOK;
    };
    m_frame->RunCommand(res::CMD_REGRESSION_TEST);
    ASSERT_TRUE(PumpUntil([] { return !SolveShared().regression.IsActive() && Idle(); }, 120s));
    const std::string log = ReadBytes(RegressionTestLogPath());
    ASSERT_NE(log.find("RequiresSyzygy not satisfied\n"), std::string::npos) << log;
    EXPECT_EQ(DisplayedProblem().currentProblemNumber.load(), 2);
}

TEST_F(LaterSolvesTest, RegressionRunLogsEveryProblemAndLeavesTheCollectionFileAsItWas)
{
    // One answer altered: problem 2's key replaced by another legal move.
    std::string text = ReadBytes(m_sample);
    const std::string key = "Answer:  Rb3-b7";
    const std::size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, key.size(), "Answer:  Rh3-h7");
    std::ofstream(m_sample, std::ios::binary | std::ios::trunc) << text;
    const std::string bytes = ReadBytes(m_sample);
    std::ofstream(RegressionTestLogPath()) << "an old run\n";

    OpenWindowWith(m_sample);
    const std::size_t problems = g_openCollection.m_problems.size();
    m_answer = [](const std::wstring& question, long) {
        return question.find(L"Regression tests") != std::wstring::npos ? wxNO : wxOK;
    };
    m_frame->RunCommand(res::CMD_REGRESSION_TEST);
    ASSERT_TRUE(SolveShared().regression.IsActive());
    ASSERT_TRUE(PumpUntil([] { return !SolveShared().regression.IsActive() && Idle(); }, 600s));

    std::ifstream log(RegressionTestLogPath());
    std::string line;
    std::set<int> passed;
    std::vector<std::string> failures;
    const std::regex ok(R"(\[[^\]]*\] Test #(\d+) M0 ok \(\d+ msec\)\.)");
    const std::regex failed(R"(\[[^\]]*\] Test #(\d+) M0 failed:)");
    std::smatch match;
    while (std::getline(log, line)) {
        if (std::regex_match(line, match, ok))
            passed.insert(std::stoi(match[1]));
        else if (std::regex_match(line, match, failed))
            failures.push_back(match[1]);
    }
    EXPECT_EQ(failures, std::vector<std::string>{"2"});
    EXPECT_EQ(passed.size(), problems - 1);
    EXPECT_EQ(passed.count(2), 0u);
    EXPECT_EQ(ReadBytes(std::filesystem::path(RegressionTestLogPath()) += ".BAK"), "an old run\n");

    EXPECT_EQ(ReadBytes(m_sample), bytes) << "the collection file is unchanged";
    EXPECT_FALSE(IsCurrentProblemModified());
    EXPECT_EQ(DisplayedProblem().displayedPosition.load(),
              DisplayedProblem().currentProblem.load()->GetStartPosition());
    // Leaving the collection asks nothing: no problem was changed.
    m_boxes.clear();
    m_nextPath = m_sample;
    m_frame->RunCommand(res::ACC_OPEN_FILE);
    for (const std::wstring& box : m_boxes)
        EXPECT_EQ(box.find(L"changes"), std::wstring::npos) << WideToNarrow(box);
}

TEST_F(LaterSolvesTest, RegressionRunWithMirrorsSolvesEachProblemTwiceAndGivesBackItsFields)
{
    const std::filesystem::path small = m_dir / "small.cp";
    std::ofstream(small) << "UTF-8\n\n"
                            "1 #2\n{\n\tDescription: Rook mate\n\tFEN: 8/4k3/R7/R2P4/8/1R5R/6r1/4K3\n\tAnswer:  Rb3-b7\n}\n\n"
                            "2 #2 NoMirror\n{\n\tDescription: Not mirrored\n\tFEN: 8/4k3/R7/R2P4/8/1R5R/6r1/4K3\n"
                            "\tAnswer:  Rb3-b7\n}\n";
    const std::string bytes = ReadBytes(small);
    OpenWindowWith(small);
    m_answer = [](const std::wstring&, long style) { return (style & wxYES_NO) ? wxYES : wxOK; };
    m_frame->RunCommand(res::CMD_REGRESSION_TEST);
    ASSERT_TRUE(PumpUntil([] { return !SolveShared().regression.IsActive() && Idle(); }, 120s));
    const std::string log = ReadBytes(RegressionTestLogPath());
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Test #1 M0 ok)"))) << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Test #1 M1 ok)"))) << "the mirrored key is expected mirrored: " << log;
    EXPECT_TRUE(std::regex_search(log, std::regex(R"(Test #2 M0 ok)"))) << log;
    EXPECT_FALSE(std::regex_search(log, std::regex(R"(Test #2 M1)"))) << log;
    TChessProblem* first = g_openCollection.m_problems.at(1);
    EXPECT_EQ(first->m_description, L"Rook mate");
    EXPECT_EQ(first->m_bMirrored, 0);
    EXPECT_EQ(first->GetStartPosition()->GetFENString(true), "8/4k3/R7/R2P4/8/1R5R/6r1/4K3");
    ASSERT_EQ(first->m_answer.moves.size(), 1u);
    EXPECT_EQ(MoveCoordinates(first->m_answer.moves.front()), "b3b7");
    EXPECT_EQ(ReadBytes(small), bytes);
    EXPECT_FALSE(IsCurrentProblemModified());
}

// The main variant of a GUICHECK problem written to a collection: after Kc7
// Black has only Ka7, and Ra1 is then the only mate. The first problem's
// variant is the game; the second expects a move that does not mate.
std::filesystem::path WriteGuiCheckCollection(const std::filesystem::path& dir)
{
    const std::filesystem::path checked = dir / "gui_check.cp";
    std::ofstream(checked) << "UTF-8\n\n"
                              "1 #2 GUICHECK 1\n//!VARIANTS\n//!{Main variant} Kc6-c7 Ka8-a7 Rb1-a1\n//!ENDVARIANTS\n"
                              "{\n\tFEN: k7/8/2K5/8/8/8/8/1R6\n}\n\n"
                              "2 #2 GUICHECK 1\n//!VARIANTS\n//!{Main variant} Kc6-c7 Ka8-a7 Rb1-b8\n//!ENDVARIANTS\n"
                              "{\n\tFEN: k7/8/2K5/8/8/8/8/1R6\n}\n";
    return checked;
}

TEST_F(LaterSolvesTest, RegressionRunChecksTheMainVariantWithTheDefenceSearchAndTheLaterSolve)
{
    const std::filesystem::path checked = WriteGuiCheckCollection(m_dir);
    {
        // The key is unique, so the solve plays the variant's first move.
        perft::TRoot root;
        ASSERT_TRUE(perft::SetUp(root, "k7/8/2K5/8/8/8/8/1R6 w - - 0 1", 2));
        int keys = 0;
        for (const TMove& m : [&] {
                 TMove moves[kMaxMoves] = {};
                 const BYTE n = GenerateLegalWhiteMoves(root.board, moves);
                 return std::vector<TMove>(moves, moves + n);
             }()) {
            TChessboard* child = PrepareChildSlot(root.board);
            TMove made = m;
            keys += MakeWhiteMove(*child, made) && bruteforce::BlackLosesWithin(*child, 2);
        }
        ASSERT_EQ(keys, 1);
    }
    ExpectGuiCheckRunFindsTheSecondVariantWrong(checked);
}

// A solve thread the system schedules late has not counted itself as running
// when the regression run starts waiting for it: the run still waits for it
// before it compares the board with the variant.
TEST_F(LaterSolvesTest, RegressionRunWaitsForSolveThreadsThatStartLate)
{
    const std::filesystem::path checked = WriteGuiCheckCollection(m_dir);
    struct TLateStarts {
        TLateStarts() { SetSolveThreadStartDelayForTesting(250ms); }
        ~TLateStarts() { SetSolveThreadStartDelayForTesting(0ms); }
    } late;
    ExpectGuiCheckRunFindsTheSecondVariantWrong(checked);
}

// The options dialog may change the options while solves run: the whole-problem
// solve, the defence search and the later solve each run with the options that
// stood when they were asked for. Their threads start late here, so that the
// dialog's change comes between the request and the thread's first step (the
// thread sanitizer sees a thread that reads the settings themselves). The
// engine takes its own copy of the quick mode again at each pass of a
// whole-problem solve, so the exact mode is looked at after the later solves.
TEST_F(LaterSolvesTest, EachSolveRunsWithTheOptionsOfItsRequestWhateverTheDialogChangesMeanwhile)
{
    OpenWindowWith(m_sample);
    GoTo(121);
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const matesearch::TDirectMate row = FixtureRow(problem->GetStartPosition()->GetFENString(true));
    ASSERT_EQ(row.n, 3);
    const TMove key = ParseCoordinates(*row.keys.begin());
    const bool savedQuickMode = Settings().quickMode;
    const std::int16_t savedSchedulerLevels = Settings().schedulerLevels;
    const auto changeOptionsInTheDialog = [this] {
        constexpr int kQuickModeRadio = 921;
        constexpr int kSchedulerLevelsField = 925;
        TOptionsDialog dialog(m_frame);
        dialog.Radio(kQuickModeRadio)->SetValue(true);
        dialog.Field(kSchedulerLevelsField)->SetValue(L"3");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(dialog.FindWindow(wxID_OK));
        dialog.ProcessWindowEvent(ok);
        EXPECT_EQ(dialog.GetReturnCode(), wxID_OK);
        EXPECT_TRUE(Settings().quickMode);
    };
    struct TLateStarts {
        TLateStarts() { SetSolveThreadStartDelayForTesting(300ms); }
        ~TLateStarts() { SetSolveThreadStartDelayForTesting(0ms); }
    };
    // The plies played before F5: none (the whole problem), the key (the
    // defence search), the key and a reply (the later solve).
    for (const int plies : {0, 1, 2}) {
        for (int back = 0; back < 4 && DisplayedProblem().displayedPosition.load() != ShownStartPosition(problem);
             ++back)
            m_frame->RunCommand(res::CMD_MOVE_BACK);
        ASSERT_EQ(DisplayedProblem().displayedPosition.load(), ShownStartPosition(problem));
        if (plies >= 1)
            Play(key);
        if (plies == 2) {
            TMove replies[kMaxMoves] = {};
            ASSERT_GT(GenerateLegalBlackMoves(*DisplayedProblem().displayedPosition.load(), replies), 0);
            Play(replies[0]);
        }
        EditSettings().quickMode = false;
        EditSettings().schedulerLevels = savedSchedulerLevels;
        problem->m_bFullSearch = 0; // as a quick solve left it
        {
            const TLateStarts late;
            m_frame->RunCommand(res::ACC_SOLVE);
            ASSERT_TRUE(IsCurrentProblemPending());
            changeOptionsInTheDialog();
        }
        ASSERT_TRUE(PumpUntil([] { return Idle(); }, 60s)) << plies;
        if (plies > 0) {
            EXPECT_EQ(problem->m_bFullSearch.load(), 1) << "the safe mode asked for, plies " << plies;
        }
    }
    EditSettings().quickMode = savedQuickMode;
    EditSettings().schedulerLevels = savedSchedulerLevels;
    PublishSettingsToEngine();
}

} // namespace
