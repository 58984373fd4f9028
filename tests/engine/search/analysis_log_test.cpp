// The analysis log: logged and plain solves find the same keys, and the log
// files carry the names and line forms the program promises.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "engine/search/analysis_log.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "platform/program_folder.h"
#include "problems/heuristic_names.h"
#include "board/special_heuristics.h"
#include "support/mate_search_setup.h"
#include "support/temp_folder.h"
#include "board/legality.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "registers/temporary/aggregated_register.h"
#include "support/solve_mode_setup.h"

using enum TSearchResult;

namespace {

using matesearch::LoadDirectMates;
using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// Points the program folder at a scratch folder for one test.
class AnalysisLog : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProgramFolder(m_folder.Path()); }
    void TearDown() override { platform::SetProgramFolder({}); }

    support::TTempFolder m_folder{"analysis_log"};
};

std::set<std::string> SolveKeys(const matesearch::TDirectMate& row, bool bLog, int problemNumber = 0, BYTE startPass = 0)
{
    TSearchSetup setup;
    EXPECT_TRUE(setup.SetUp(row.fen, row.n, 0)) << row.fen;
    setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    setup.problem->m_nNumber = problemNumber;
    TMoveVector solutions;
    const WORD plies = static_cast<WORD>(2 * row.n - 1);
    if (bLog)
        SolveProblemWithLog(&setup.root, plies, solutions, {.bFreshStart = true, .nStartPass = startPass});
    else
        SolveProblem(&setup.root, plies, solutions, {.bFreshStart = true, .nStartPass = startPass});
    // Every way out of the logging solve closes the log.
    EXPECT_EQ(setup.context->m_analysisLog.File(), nullptr);
    std::set<std::string> keys;
    for (const TMove& key : solutions)
        keys.insert(MoveCoordinates(key));
    return keys;
}

TEST_F(AnalysisLog, LoggedAndPlainSolvesFindTheSameKeys)
{
    const auto rows = LoadDirectMates();
    int compared = 0;
    for (std::size_t i = 0; i < rows.size(); i += 7) {
        const auto& row = rows[i];
        const std::set<std::string> plain = SolveKeys(row, false);
        EXPECT_EQ(plain, row.keys) << row.fen;
        EXPECT_EQ(SolveKeys(row, true, static_cast<int>(i)), plain) << row.fen;
        ++compared;
    }
    EXPECT_GT(compared, 20);
}

TEST_F(AnalysisLog, FileNameAndLineForms)
{
    // A mate in three searched from pass 1: the first white moves, Black's
    // replies and White's second moves are logged, one tab per ply played.
    const auto rows = LoadDirectMates(3);
    const auto& row = rows.front();
    EXPECT_EQ(SolveKeys(row, true, 12, 1), row.keys);
    const std::filesystem::path path = m_folder.Path() / "MovesLogger_problem12_thread0.log";
    EXPECT_EQ(MovesLogPath(12, 0), path);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::vector<std::string> lines = support::ReadTextLines(path);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(52, '-'));
    // First move: "\t1.<move> <id> Pass <pass>"; one tab more for every ply deeper.
    const std::regex first(R"(^\t1\.[KQRBNa-h0-9:\-]+[QRBN]? [0-9a-zA-Z()]+ Pass [0-2].*$)");
    const std::regex black(R"(^(\t\t1|\t\t\t\t2) \.\.\. [KQRBNa-h0-9:\-]+ [0-9a-zA-Z()]+$)");
    const std::regex white(R"(^(\t\t\t2|\t\t\t\t\t3)\.[KQRBNa-h0-9:\-]+[QRBN]? [0-9a-zA-Z()]+$)");
    const std::regex result(R"(^\t+[123]( \.\.\.|\.)(no mate|mate|position repetition|doubtful .*)$)");
    bool bFirst = false, bBlack = false, bWhite = false, bResult = false;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        const bool bAny = std::regex_match(l, first) || std::regex_match(l, black) || std::regex_match(l, white) ||
                          std::regex_match(l, result) || l == std::string(52, '-');
        EXPECT_TRUE(bAny) << "line " << i << ": " << l;
        bFirst |= std::regex_match(l, first);
        bBlack |= std::regex_match(l, black);
        bWhite |= std::regex_match(l, white);
        bResult |= std::regex_match(l, result);
    }
    EXPECT_TRUE(bFirst && bBlack && bWhite && bResult);
}

TEST(AnalysisLogText, ResultLines)
{
    struct Case {
        TSearchResult result;
        unsigned d;
        std::int32_t reason;
        std::string text;
    };
    const std::string unblock = SpecialHeuristic2String(SH_DONTLETFIGUREUNBLOCK);
    const Case cases[] = {
        {SEARCH_NO_MATE, 0, 0, "1.no mate\n"},
        {SEARCH_MATE, 1, 0, "1 ...mate\n"},
        {SEARCH_REPETITION, 2, 0, "2.position repetition\n"},
        {SEARCH_FORCING_DEPTH_END, 3, 0, "2 ...end of FindForcedMate depth\n"},
        {AsSearchResult(7), 0, 0, "1.result error\n"},
        {SEARCH_DOUBTFUL, 0, -1, "1.doubtful (-1 (temp.reg.))\n"},
        {SEARCH_DOUBTFUL, 0, 0, "1.doubtful (0 (temp.reg.))\n"},
        {SEARCH_DOUBTFUL, 1, -5, "1 ...doubtful/impossible (-5)\n"},
        {SEARCH_DOUBTFUL, 2, static_cast<std::int32_t>(SH_DONTLETFIGUREUNBLOCK), "2.doubtful (" + unblock + ")\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultLineText(c.result, c.d, c.reason), c.text);
}

TEST_F(AnalysisLog, CloneWritesItsOwnFileAndLeavesTheParentsOpen)
{
    const auto rows = LoadDirectMates(2);
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(rows.front().fen, 2, 1));
    setup.problem->m_nNumber = 12;
    TSearchContext& parent = *setup.context;
    parent.OpenMovesLog();
    ASSERT_NE(parent.m_analysisLog.File(), nullptr);
    {
        TChessboard worker = setup.root;
        std::unique_ptr<TSearchContext> clone(parent.Clone(&worker));
        worker.m_pSearchContext = clone.get();
        clone->m_placement.SetBranchId(3);
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(worker, moves);
        ASSERT_GT(count, 0);
        TChessboard* child = PrepareChildSlot(worker);
        ASSERT_TRUE(MakeWhiteMove(*child, moves[0]));
        LogMoveToMovesLogger(*child, &moves[0], true);
        EXPECT_NE(clone->m_analysisLog.File(), parent.m_analysisLog.File());
    }
    // The parent's file survived the clone.
    EXPECT_GE(std::fputs("", parent.m_analysisLog.File()), 0);
    parent.CloseMovesLog();
    const std::vector<std::string> lines = support::ReadTextLines(m_folder.Path() / "MovesLogger_problem12_thread3.log");
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(52, '-'));
    EXPECT_EQ(lines[1], "NextMultithreadingLevel analysis...");
    EXPECT_EQ(lines[2].rfind("\t1.", 0), 0u);
}

// A clone that keeps its parent's branch id (a scheduler level's worker)
// writes on in the parent's file: its text lines are kept and no separator
// or branch note comes between.
TEST_F(AnalysisLog, CloneOfTheSameBranchWritesIntoTheParentsFile)
{
    const auto rows = LoadDirectMates(2);
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(rows.front().fen, 2, 1));
    setup.problem->m_nNumber = 13;
    TSearchContext& parent = *setup.context;
    parent.OpenMovesLog();
    ASSERT_NE(parent.m_analysisLog.File(), nullptr);
    {
        TChessboard worker = setup.root;
        std::unique_ptr<TSearchContext> clone(parent.Clone(&worker));
        worker.m_pSearchContext = clone.get();
        TMove moves[kMaxMoves];
        const BYTE count = GenerateLegalWhiteMoves(worker, moves);
        ASSERT_GT(count, 0);
        TChessboard* child = PrepareChildSlot(worker);
        ASSERT_TRUE(MakeWhiteMove(*child, moves[0]));
        LogTextToMovesLogger(*child, "worker text");
        LogMoveToMovesLogger(*child, &moves[0], true);
        EXPECT_EQ(clone->m_analysisLog.File(), parent.m_analysisLog.File());
    }
    // The clone did not close the shared file.
    EXPECT_GE(std::fputs("", parent.m_analysisLog.File()), 0);
    parent.CloseMovesLog();
    const std::vector<std::string> lines = support::ReadTextLines(m_folder.Path() / "MovesLogger_problem13_thread0.log");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(52, '-'));
    EXPECT_EQ(lines[1], "\tworker text");
    EXPECT_EQ(lines[2].rfind("\t1.", 0), 0u);
}

} // namespace

namespace {

// The logging solve of a later position asks the register in its quick pass
// whatever the plies at the start: here seven (no register use in the black
// node below ten). The register says, for the test's sake, that White mates
// within five plies after 1.e4 and every black reply, so the quick pass takes
// 1.e4 as a key without a search.
TEST_F(AnalysisLog, TheQuickPassOfALaterPositionTrustsTheRegisterAtAnyDepth)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4, 0, 7));
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    TChessboard* afterE4 = PrepareChildSlot(setup.root);
    TMove e4{static_cast<BYTE>(Sq("e2")), static_cast<BYTE>(Sq("e4")), 0, 0};
    ASSERT_TRUE(MakeWhiteMove(*afterE4, e4));
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(*afterE4, replies);
    ASSERT_EQ(count, 20);
    for (int i = 0; i < count; ++i) {
        TChessboard* reply = PrepareChildSlot(*afterE4);
        ASSERT_EQ(SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, replies[i])), BLACK_MOVE_MADE);
        reg->Insert(5, *reply, true);
    }
    setup.problem->m_byLastSolveMode = SOLVEMODE_STOP_AT_FIRST_KEY;
    modesetup::StartRecordInMode(*setup.problem, {.m_bHasMoveHistory = 1}, setup.context.get());
    // Without the register the search from the initial position takes long: a stop ends it.
    std::atomic<bool> bDone{false};
    std::thread watchdog([&] {
        for (int i = 0; i < 600 && !bDone; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!bDone)
            setup.problem->Run().m_schedulerState.Set(3, setup.problem->Run().m_schedulerState.Owner());
    });
    TMoveVector solutions;
    const TSolveCode result = SolveProblemWithLog(&setup.root, 7, solutions, {}).code;
    bDone = true;
    watchdog.join();
    EXPECT_EQ(result, TSolveCode::KeyFound);
    ASSERT_EQ(solutions.size(), 1u);
    EXPECT_EQ(MoveCoordinates(solutions[0]), "e2e4");
}

} // namespace
