// A regression run's result lines and its log: problems of the direct-mate
// fixture solved through the engine entry in the regression mode, each line
// checked against the fixture's keys; the log's rotation.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "engine/runner/regression_log.h"
#include "engine/runner/solver_prompts.h"
#include "engine/runner/watchdog.h"
#include "platform/program_folder.h"
#include "problems/chess_problem.h"
#include "problems/variants.h"
#include "registers/temporary/solved_register.h"
#include "support/mate_search_setup.h"
#include "support/temp_folder.h"
#include "engine/runner/solve_settings.h"

namespace {

using matesearch::LoadDirectMates;
using matesearch::ParseCoordinates;
using matesearch::SetUpProblemForEngineEntry;

// Gives each test a program folder of its own, so that the log and its backup start out absent and
// no line is left over from another test. The tests then run the solver in the regression mode, or
// call the log's functions directly, and read the whole log back as text. Lines are compared
// exactly where their content is fixed, and by a pattern where the solve's time stands in them.
class RegressionLog : public ::testing::Test {
protected:
    // The folder member is declared further down but is built before this body runs, so its path
    // can already be used here.
    RegressionLog() { platform::SetProgramFolder(m_folder.Path()); }
    // The progress callback is process-wide and would otherwise stay set for the tests that
    // follow.
    ~RegressionLog() override { SetSearchProgressCallback(nullptr); }

    // A log that does not exist reads as an empty string, just like an empty one; a test that must
    // tell the two apart asks the file system.
    std::string ReadLog() const
    {
        std::ifstream in(RegressionTestLogPath());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    support::TTempFolder m_folder{"tq_regression"};
};

// Answers to the run's query whether it may go on: true lets the solve finish and write its line,
// false stands for the user's stop. The argument is not used.
bool StillRunning(std::int32_t) { return true; }
bool Stopped(std::int32_t) { return false; }

// The problem of a fixture row with its keys given as the expected answer.
void SetUpWithAnswer(TChessProblem& problem, const matesearch::TDirectMate& row, int number)
{
    // A fatal assertion leaves only this helper, which is why it returns void; the calling test
    // goes on.
    ASSERT_TRUE(SetUpProblemForEngineEntry(problem, row.fen, row.n, 1)) << row.fen;
    problem.m_nNumber = number;
    problem.m_answer.moves.clear();
    for (const std::string& key : row.keys)
        problem.m_answer.moves.push_back(ParseCoordinates(key));
    // The option goes with the filled answer. Tests that leave both alone expect the main
    // variant's first move to be judged, or a plain "Prob." line.
    problem.m_wOptions |= PO_ANSWER;
}

// "e2-e4" for "e2e4": the bare squares of a failed line's lists.
std::string Dashed(const std::string& coordinates) { return coordinates.substr(0, 2) + "-" + coordinates.substr(2); }

// Built from the fields of the problem itself, so tests that solve call it after RunSolver. The
// expected text uses the engine's own formatter, so these tests do not pin the wording between the
// brackets.
std::string ModeText(const TChessProblem& problem)
{
    return FormatSolveModeText(problem.m_byLastSolveMode, problem.m_byBoardThreads);
}

// Puts a backslash before each listed metacharacter, "$&" being the character matched: " msec)."
// becomes " msec\)\.". Literal parts of a line can then be joined with raw pattern parts such as
// \d+.
std::string Escaped(const std::string& text) { return std::regex_replace(text, std::regex(R"([\[\]().+*?^$|\\])"), R"(\$&)"); }

} // namespace

// Eight rows, four mates in two and four in three, are solved into one log, and a single pattern
// has to match all of it: a missing, additional or misplaced line fails the test.
TEST_F(RegressionLog, EveryProblemWithItsAnswerGivesAnOkLineAndAnAlteredAnswerAFailedOne)
{
    std::vector<matesearch::TDirectMate> rows;
    for (int n : {2, 3}) {
        const auto some = LoadDirectMates(n);
        // Needs at least four fixture rows of each length.
        rows.insert(rows.end(), some.begin(), some.begin() + 4);
    }
    std::string expected;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        TChessProblem problem;
        SetUpWithAnswer(problem, rows[i], static_cast<int>(i + 1));
        RunSolver(problem, {.bRegression = true, .regressionQuery = StillRunning});
        // The time is the one part that varies, so it stays a raw pattern between two escaped
        // pieces.
        expected += Escaped("[" + ModeText(problem) + "] Test #" + std::to_string(i + 1) + " M0 ok (") +
                    R"(\d+)" + Escaped(" msec).\n");
    }
    const std::string log = ReadLog();
    EXPECT_TRUE(std::regex_match(log, std::regex(expected))) << log;

    // The second row has the single key b3-b7; the answer claims a1-a2.
    ASSERT_EQ(rows[1].keys, std::set<std::string>{"b3b7"});
    // Clears the eight ok lines, so that the log holds just the altered problem's line.
    std::filesystem::remove(RegressionTestLogPath());
    TChessProblem altered;
    SetUpWithAnswer(altered, rows[1], 42);
    // Still one move, as in the row's keys, so the lists have equal lengths and the failure comes
    // from the move itself.
    altered.m_answer.moves = {ParseCoordinates("a1a2")};
    // Shows up as M1 in the line, where the runs above gave M0, and must be back at 0 after the
    // run.
    altered.m_bMirrored = 1;
    RunSolver(altered, {.bRegression = true, .regressionQuery = StillRunning});
    // A failed line carries no time, so it can be compared character by character.
    EXPECT_EQ(ReadLog(), "[" + ModeText(altered) + "] Test #42 M1 failed:\n\tfound:\n\n1. " + Dashed("b3b7") +
                             "\n\tshould be:\n\n1. a1-a2\n");
    EXPECT_EQ(altered.m_bMirrored, 0) << "the flag served this pass only";
}

// With nothing to compare against, the line begins with "Prob." instead of "Test", and the key is
// written with its piece letter, Rb3-b7, unlike the bare squares of a failed line. Bare kings give
// "No solution".
TEST_F(RegressionLog, WithoutExpectationsTheLineNamesTheKeysFound)
{
    TChessProblem rook;
    ASSERT_TRUE(SetUpProblemForEngineEntry(rook, "8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 2, 1));
    rook.m_nNumber = 7;
    RunSolver(rook, {.bRegression = true, .regressionQuery = StillRunning});
    TChessProblem kings;
    ASSERT_TRUE(SetUpProblemForEngineEntry(kings, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2, 1));
    kings.m_nNumber = 8;
    RunSolver(kings, {.bRegression = true, .regressionQuery = StillRunning});
    // A run the user stopped writes no line.
    TChessProblem stopped;
    ASSERT_TRUE(SetUpProblemForEngineEntry(stopped, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2, 1));
    RunSolver(stopped, {.bRegression = true, .regressionQuery = Stopped});

    // Two lines in the order of the runs; as the pattern must cover the whole log, a line from the
    // stopped run would break the match.
    const std::string expected = Escaped("[" + ModeText(rook) + "] Prob.#7 M0 Rb3-b7 (") + R"(\d+)" +
                                 Escaped(" msec).\n[" + ModeText(kings) + "] Prob.#8 M0 No solution (") + R"(\d+)" +
                                 Escaped(" msec).\n");
    const std::string log = ReadLog();
    EXPECT_TRUE(std::regex_match(log, std::regex(expected))) << log;
}

// A log that cannot be opened loses the line: nothing is told, nothing holds
// the solve thread, and the next line is written once the log can be again.
TEST_F(RegressionLog, ALineTheLogCannotTakeIsLostWithoutANotice)
{
    int notices = 0;
    SetSolverPrompts({.notify = [&notices](const std::string&) { ++notices; }});
    TChessProblem kings;
    ASSERT_TRUE(SetUpProblemForEngineEntry(kings, "4k3/8/8/8/8/8/8/4K3 w - - 0 1", 2, 1));
    kings.m_nNumber = 3;
    const std::vector<TMove> none;
    // A folder in the log's place: the log cannot be opened for appending.
    ASSERT_TRUE(std::filesystem::create_directory(RegressionTestLogPath()));
    // Number 3 with 5 msec is the line that gets lost, number 4 with 6 msec the one that is kept,
    // so the final comparison shows which of them reached the log.
    WriteRegressionResultLine(kings, {none, 5, false});
    EXPECT_EQ(notices, 0);
    // Removing a folder this way works only while it is empty, so success also shows that nothing
    // was put into it.
    ASSERT_TRUE(std::filesystem::remove(RegressionTestLogPath()));
    kings.m_nNumber = 4;
    WriteRegressionResultLine(kings, {none, 6, false});
    // The prompt refers to the local counter, so it is taken out before the counter goes.
    SetSolverPrompts({});
    EXPECT_EQ(ReadLog(), "[" + ModeText(kings) + "] Prob.#4 M0 No solution (6 msec).\n");
}

TEST_F(RegressionLog, TheMainVariantsFirstMoveIsTheAnswerWhenNoneIsGiven)
{
    // The name depends on the language setting and serves both as the variant's own name and as
    // its key in the problem's map.
    const std::wstring name = MainVariantName(engine_settings::LanguageId);
    struct Case {
        const char* firstMove;
        bool bPassed;
    };
    for (const Case c : {Case{"b3b7", true}, Case{"a6a7", false}}) {
        // In the first round there is no log yet; remove then just returns false.
        std::filesystem::remove(RegressionTestLogPath());
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "8/4k3/R7/R2P4/8/1R5R/6r1/4K3 w - - 0 1", 2, 1));
        problem.m_nNumber = 3;
        TProblemVariant main(name);
        main.GetMoves().push_back(TVariantMove{ParseCoordinates(c.firstMove), Dashed(c.firstMove), L""});
        problem.m_variants[name] = main;
        RunSolver(problem, {.bRegression = true, .regressionQuery = StillRunning});
        const std::string head = "[" + ModeText(problem) + "] Test #3 M0 ";
        // Only the ok line contains a time and needs a pattern; the failed line is compared
        // literally, without escaping.
        if (c.bPassed)
            EXPECT_TRUE(std::regex_match(ReadLog(), std::regex(Escaped(head + "ok (") + R"(\d+ msec\)\.\n)"))) << ReadLog();
        else
            EXPECT_EQ(ReadLog(), head + "failed:\n\tfound:\n\n1. b3-b7\n\tshould be:\n\n1. a6-a7\n");
    }
}

// Builds the lines directly, without a solve or a log, so the time is the 10 passed in. Building a
// line changes the problem: the same call gives a failure first and ok the second time.
TEST_F(RegressionLog, AnExpectedOrderOfFirstMovesReportsItsFirstDifferenceAndUnmarksIt)
{
    TChessProblem problem;
    problem.m_nNumber = 5;
    problem.m_wOptions = PO_EXPECTEDSORTWHITEMOVES | PO_ANSWER;
    problem.m_expectedWhiteOrder.moves = {ParseCoordinates("e2e4"), ParseCoordinates("d2d4"), ParseCoordinates("c2c4")};
    // Squares raised by 64 mark the move at which the order differs. Index 1 is reported as "move
    // 2", and the line's building takes the 64 off again, so "from" is d2 once more.
    problem.m_expectedWhiteOrder.moves[1].from += 64;
    problem.m_expectedWhiteOrder.moves[1].to += 64;
    const std::vector<TMove> keys;
    const std::string head = "[" + ModeText(problem) + "] Test #5 M0 ";
    EXPECT_EQ(BuildRegressionResultLine(problem, TRegressionSolve{keys, 10, false}),
              head + "failed: ExpectedSortWhiteMoves failed: move 2\n");
    EXPECT_EQ(problem.m_expectedWhiteOrder.moves[1].from, ParseCoordinates("d2d4").from);
    // Unmarked, the expected keys decide (none expected, none found).
    EXPECT_EQ(BuildRegressionResultLine(problem, TRegressionSolve{keys, 10, false}), head + "ok (10 msec).\n");
    problem.m_wOptions |= PO_EXPECTEDSORTWHITEMOVESONLY;
    // The M1 comes from the last value of the solve passed in, which was false in the two calls
    // above. The added option only appends the suffix to the ok line.
    EXPECT_EQ(BuildRegressionResultLine(problem, TRegressionSolve{keys, 10, true}),
              "[" + ModeText(problem) + "] Test #5 M1 ok (10 msec) - ExpectedSortWhiteMovesOnly.\n");
}

// The order of the moves does not matter, but their number does. The lookup goes from found to
// expected only: {a, a} against {a, b} has equal lengths and finds a twice, so b is not missed.
// Queen and knight promotions on the same squares count as different moves.
TEST(CompareSolutionLists, LengthsFirstThenEveryFoundMoveListed)
{
    const TMove a = ParseCoordinates("e2e4");
    const TMove b = ParseCoordinates("d2d4");
    const TMove queen = ParseCoordinates("e7e8q");
    const TMove knight = ParseCoordinates("e7e8n");
    struct Case {
        std::vector<TMove> found, expected;
        bool same;
    };
    const Case cases[] = {
        {{}, {}, true},
        {{a}, {a}, true},
        {{a, b}, {b, a}, true},
        {{a, b}, {a}, false},
        {{a, a}, {a, b}, true}, // each found move is looked up on its own
        {{queen}, {knight}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareSolutionLists(c.found, c.expected), c.same);
}

TEST_F(RegressionLog, RotationKeepsTheOldBackupUntilTheLogIsMoved)
{
    const std::filesystem::path log = RegressionTestLogPath();
    // The suffix is added to the log's full name; the log's own extension stays.
    const std::filesystem::path backup = log.string() + ".BAK";
    EXPECT_TRUE(BackupRegressionTestLog()) << "no log yet: nothing to move";
    ASSERT_TRUE(AppendToRegressionTestLog("first run\n"));
    ASSERT_TRUE(AppendToRegressionTestLog("second line\n"));
    EXPECT_EQ(ReadLog(), "first run\nsecond line\n");
    EXPECT_TRUE(BackupRegressionTestLog());
    EXPECT_FALSE(std::filesystem::exists(log));
    ASSERT_TRUE(AppendToRegressionTestLog("second run\n"));
    EXPECT_TRUE(BackupRegressionTestLog());
    {
        // The inner block closes the backup before it is removed below; an open file cannot be
        // removed on every platform.
        std::ifstream in(backup);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str(), "second run\n") << "the newer log replaced the older backup";
    }

    // The backup's name is taken by a folder that cannot be replaced: the
    // rotation fails, the folder stays, and new lines go on into the old log.
    std::filesystem::remove(backup);
    // The inner folder makes the backup's place non-empty, so moving the log onto it must fail.
    std::filesystem::create_directories(backup / "kept");
    ASSERT_TRUE(AppendToRegressionTestLog("third run\n"));
    EXPECT_FALSE(BackupRegressionTestLog());
    EXPECT_TRUE(std::filesystem::exists(backup / "kept"));
    ASSERT_TRUE(AppendToRegressionTestLog("more\n"));
    // Both lines are there: the failed rotation neither emptied nor moved the log.
    EXPECT_EQ(ReadLog(), "third run\nmore\n");

    // A log that cannot be opened says so.
    std::filesystem::remove(log);
    std::filesystem::create_directories(log);
    EXPECT_FALSE(AppendToRegressionTestLog("lost?\n"));
}

// A mate in n takes 2n - 1 plies: 13 for n = 7, 11 for n = 6. The same position is solved both
// times, so only the stipulated length decides whether a verdict is recorded.
TEST_F(RegressionLog, ASolveOfThirteenPliesIsRecordedAndOneOfElevenIsNot)
{
    // Qh8 mates at once; stipulated as a mate in 7 and in 6, stopping at the first key.
    for (const int n : {6, 7}) {
        TChessProblem problem;
        ASSERT_TRUE(SetUpProblemForEngineEntry(problem, "k7/8/1K6/8/8/8/7Q/8 w - - 0 1", n, 1));
        problem.m_bySolveModeRequest = 1;
        // The shell binds the record to the start position before it solves.
        problem.GetSolvedSubproblemsRegister()->SetProblemPosition(*PrepareSolveSettings(problem, 0), nullptr);
        const TMoveVector keys = RunSolver(problem).keys;
        ASSERT_FALSE(keys.empty());
        const TProblemRecordHeader& h = problem.GetSolvedSubproblemsRegister()->GetProblemRecord().header;
        if (n == 6) {
            // Without a valid verdict the checks of the other header fields do not apply, so this
            // round ends here.
            EXPECT_EQ(h.bVerdictValid, 0);
            continue;
        }
        EXPECT_EQ(h.bVerdictValid, 1);
        EXPECT_EQ(h.shPlies, 13);
        // One mate, since the solve stops at its first key; the two squares below must be those of
        // the key that RunSolver returned.
        EXPECT_EQ(h.dwWhiteMates, 1u);
        EXPECT_EQ(h.byKeyFrom, keys.front().from);
        EXPECT_EQ(h.byKeyTo, keys.front().to);
        const std::filesystem::path file = problem.GetSolvedSubproblemsRegister()->m_ProblemFilePath;
        EXPECT_EQ(std::filesystem::file_size(file), 48u) << file;
    }
}
