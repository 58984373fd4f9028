#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "collection_test_support.h"
#include "engine/engine_settings.h"
#include "engine/search/search_context.h"
#include "platform/system_info.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "engine/runner/copy_solve.h"

namespace {

TMove Mv(BYTE from, BYTE to, BYTE flags = 0, signed char key = 0)
{
    TMove m;
    m.from = from;
    m.to = to;
    m.flags = flags;
    m.key = key;
    return m;
}

} // namespace

TEST(ChessProblem, NewProblemIsMateInTwoWithItsOwnStartPosition)
{
    TChessProblem p;
    EXPECT_EQ(p.GetType(), 1);
    EXPECT_EQ(p.m_shPlies, 3);
    EXPECT_EQ(p.m_shStartPlies, 3);
    EXPECT_EQ(p.GetStipulationText(), L"#2");
    ASSERT_NE(p.GetStartPosition(), nullptr);
    EXPECT_EQ(p.GetCurrentPosition(), p.GetStartPosition());
    EXPECT_EQ(p.GetStartPosition()->m_pProblem, &p);
    // A search brings its own context; a problem only holds its positions.
    EXPECT_EQ(p.GetStartPosition()->m_pSearchContext, nullptr);
    EXPECT_EQ(p.GetStartPosition()->m_shPliesLeft, 5);
    EXPECT_EQ(p.GetStartPosition()->m_shPliesAtStart, 5);
    EXPECT_EQ(p.GetStartPosition()->m_byWhiteKingFile, NO_SQUARE);
    EXPECT_EQ(p.GetStartPosition()->m_byPassMode, 1);

    const auto cores = platform::GetProcessorCount(false, true);
    const BYTE expectedThreads = static_cast<BYTE>(std::min<std::uint64_t>(cores, 255));
    EXPECT_EQ(p.m_byThreads, expectedThreads);
    EXPECT_EQ(p.GetThreadCount(), expectedThreads);
    EXPECT_EQ(p.m_bySolveFlags, cores > 1 ? 5 : 1);
    EXPECT_EQ(p.HasMultithreadedStartPosition(), cores > 1);

    EXPECT_EQ(p.m_chThreadsOption, -1);
    EXPECT_EQ(p.m_chThreadsOption2, -1);
    EXPECT_EQ(p.m_shSchedulerLevelsOption, -1);
    EXPECT_EQ(p.m_shLichessLevelsOption, -1);
    EXPECT_EQ(p.m_nGlobRegMBOption, -1);
    EXPECT_EQ(p.m_byKeyLineFile, 255);
    EXPECT_EQ(p.m_shKeyDiagonal, -1);
    EXPECT_TRUE(p.Run().m_counters.IsEngineIdle());
    EXPECT_EQ(p.Run().m_schedulerState.IsSpinLockFree(), true);
    EXPECT_EQ(p.Run().m_schedulerState.State(), 0);
    EXPECT_EQ(p.m_nThreadPriority, kThreadPriorityBelowNormal);
    EXPECT_FALSE(p.SavedHeuristics().IsValid());
}

TEST(ChessProblem, NewProblemCopiesTheSettings)
{
    const TEngineSettings saved = GetEngineSettings();
    TEngineSettings changed = saved;
    changed.bQuickMode = false;
    changed.shSchedulerLevels = 3;
    changed.bUseMainVariantAsSortIndications = true;
    changed.byMultithreadingLevels = 2;
    SetEngineSettings(changed);
    {
        TChessProblem p;
        EXPECT_EQ(p.m_bFullSearch, 1);
        EXPECT_EQ(p.m_bySchedulerLevels, 4); // the setting plus 1, as a solve sets it
        EXPECT_EQ(p.m_bUseMainVariantAsSortIndications, 1);
        EXPECT_EQ(p.m_byMultithreadingLevels, 2);
    }
    SetEngineSettings(saved);
    TChessProblem q;
    EXPECT_EQ(q.m_bFullSearch, 0); // quick mode on by default
}

TEST(ChessProblem, StipulationFollowsTypeAndPlies)
{
    TChessProblem p;
    p.SetMateMoves(3);
    EXPECT_EQ(p.m_shPlies, 5);
    EXPECT_EQ(p.GetStipulationText(), L"#3");

    p.SetType(2);
    p.SetSelfmateMoves(3);
    EXPECT_EQ(p.m_shPlies, 7);
    EXPECT_EQ(p.m_shStartPlies, 7);
    EXPECT_EQ(p.GetStipulationText(), L"s#3");

    p.SetType(4);
    EXPECT_EQ(p.m_shPlies, 255);
    EXPECT_EQ(p.m_shStartPlies, 255);
    EXPECT_EQ(p.GetStipulationText(), L"");

    p.SetType(3);
    try {
        (void)p.GetStipulationText();
        FAIL() << "type 3 must throw";
    } catch (const std::string& e) {
        EXPECT_EQ(e, "Only mate problems (type=1) supported currently.");
    }
}

TEST(ChessProblem, MoveMarksKeepOneEntryPerMove)
{
    TChessProblem p;
    const TMove m = Mv(12, 28);
    p.SetMoveMark(m, true);
    p.SetMoveMark(Mv(12, 28, 0, 77), true); // only the order key differs
    ASSERT_EQ(p.GetMarkedMoves().size(), 1u);

    // A cleared mark cannot be set again.
    p.SetMoveMark(m, false);
    p.SetMoveMark(m, true);
    EXPECT_FALSE(p.RemoveMoveIfMarked(m));
    EXPECT_EQ(p.GetMarkedMoves().size(), 1u);

    // A promotion to another piece is another move.
    p.SetMoveMark(Mv(52, 60, TYPE_QUEEN), true);
    p.SetMoveMark(Mv(52, 60, TYPE_KNIGHT), true);
    EXPECT_EQ(p.GetMarkedMoves().size(), 3u);
    EXPECT_TRUE(p.RemoveMoveIfMarked(Mv(52, 60, TYPE_QUEEN)));
    ASSERT_EQ(p.GetMarkedMoves().size(), 2u);
    EXPECT_TRUE(IsSameMove(p.GetMarkedMoves()[1], Mv(52, 60, TYPE_KNIGHT)));
    EXPECT_TRUE(p.RemoveMoveIfMarked(Mv(52, 60, TYPE_KNIGHT)));
    EXPECT_FALSE(p.RemoveMoveIfMarked(Mv(1, 2)));
    p.ClearMarkedMoves();
    EXPECT_TRUE(p.GetMarkedMoves().empty());
}

TEST(ChessProblem, FlushToProblemMarksTheReplyToFollow)
{
    struct Case {
        const char* name;
        std::int64_t count0, count1;
        DWORD value0, value1;
        bool flag1;
        int expectedMarked;
    };
    const Case cases[] = {
        {"best count above 32 wins", 40, 10, 10, 90, true, 0},
        {"small counts follow the maximal value", 20, 10, 10, 90, true, 1},
        {"first reply with flag 0 becomes best", 40, 1, 10, 10, false, 1},
        {"nothing marked without a positive best count", 0, 0, 10, 90, true, -1},
    };
    for (const auto& c : cases) {
        TChessProblem p;
        TMoveCountList list;
        list.pProblem = &p;
        list.entries.push_back({Mv(60, 59), c.count0, c.value0, true});
        list.entries.push_back({Mv(60, 61), c.count1, c.value1, c.flag1});
        list.FlushToProblem();
        EXPECT_TRUE(list.entries.empty()) << c.name;
        if (c.expectedMarked < 0) {
            EXPECT_TRUE(p.GetMarkedMoves().empty()) << c.name;
            continue;
        }
        ASSERT_EQ(p.GetMarkedMoves().size(), 1u) << c.name;
        EXPECT_EQ(p.GetMarkedMoves()[0].to, c.expectedMarked == 0 ? 59 : 61) << c.name;
        EXPECT_EQ(p.GetMoveCountMap().size(), std::size_t((c.count0 != 0) + (c.count1 != 0))) << c.name;
    }
}

TEST(ChessProblem, FlushToProblemLeavesAProblemWithMarksAlone)
{
    TChessProblem p;
    p.SetMoveMark(Mv(1, 2), true);
    p.GetMoveCountMap()[7] = 3;
    TMoveCountList list;
    list.pProblem = &p;
    list.entries.push_back({Mv(60, 59), 100, 5, true});
    list.FlushToProblem();
    EXPECT_EQ(p.GetMarkedMoves().size(), 1u);
    EXPECT_EQ(p.GetMoveCountMap().size(), 1u);
    EXPECT_TRUE(list.entries.empty());
}

TEST(ChessProblem, HeuristicCombinationsCountPassesOnce)
{
    TChessProblem p;
    const auto passes = p.Run().m_counters.ProgressPasses();
    p.AddHeuristicsCombination(0x4, 7);
    p.AddHeuristicsCombination(0x4, 8);
    p.AddHeuristicsCombination(0x4, 7);
    EXPECT_EQ(p.Run().m_counters.ProgressPasses(), passes + 2);
    EXPECT_EQ(p.Run().m_heuristicCombinations->size(), 2u);
}

TEST(ChessProblem, ProgressAdvancesUnlessTheSolveCountsItself)
{
    TChessProblem p;
    p.Run().m_counters.SetProgressMoves(4);
    p.Run().m_counters.SetProgressPasses(2);
    p.AdvanceProgress();
    p.AdvanceProgress();
    EXPECT_EQ(p.Run().m_counters.Processed(), 2u);
    EXPECT_FLOAT_EQ(p.Run().m_counters.ProgressPercent(), 25.0f);

    // A defence analysis, and a later-position solve that counts its own progress.
    const auto startInMode = [&p](const TSolveMode& mode, BYTE ownCount) {
        TSolveRun& run = p.StartSolveRun(std::make_unique<TSolveRun>(mode));
        run.m_bOwnProgressCount = ownCount;
        run.m_counters.SetProgressMoves(4);
        run.m_counters.SetProgressPasses(2);
    };
    startInMode({.m_bDefenceAnalysis = 1}, 0);
    p.AdvanceProgress();
    EXPECT_EQ(p.Run().m_counters.Processed(), 0u);
    startInMode({.m_bHasMoveHistory = 1}, 1);
    p.AdvanceProgress();
    EXPECT_EQ(p.Run().m_counters.Processed(), 0u);
    startInMode({.m_bHasMoveHistory = 1}, 0);
    p.AdvanceProgress();
    EXPECT_EQ(p.Run().m_counters.Processed(), 1u) << "a later position that leaves the count to the problem";
}

TEST(ChessProblem, CopyForSolvingHasAPlainPositionOfItsOwn)
{
    TChessProblem source;
    source.m_nNumber = 17;
    source.SetMateMoves(4);
    source.GetStartPosition()->PutPiece(4, WHITE_KING);
    source.GetStartPosition()->PutPiece(60, BLACK_KING);
    source.m_description = L"a description";
    source.m_tags.insert(L"tag");
    source.m_variants[L"v"] = TProblemVariant(L"v");
    source.m_wOptions = PO_ALLSOLUTIONS;
    source.m_bySchedulerLevels = 4;
    source.m_heuristicOptions[0x4] = "OFF";
    source.SetMoveMark(Mv(1, 2), true);

    TChessProblem copy(source);
    EXPECT_EQ(copy.m_nNumber, 17);
    EXPECT_EQ(copy.m_shPlies, 7);
    EXPECT_EQ(copy.m_wOptions, PO_ALLSOLUTIONS);
    EXPECT_EQ(copy.m_shSchedulerLevelsOption, 4);
    EXPECT_EQ(copy.m_heuristicOptions, source.m_heuristicOptions);
    EXPECT_EQ(copy.m_tags, source.m_tags);
    EXPECT_TRUE(copy.m_description.empty());
    EXPECT_TRUE(copy.m_variants.empty());
    EXPECT_TRUE(copy.GetMarkedMoves().empty());
    EXPECT_EQ(copy.m_bySolveFlags, 1);
    EXPECT_FALSE(copy.HasMultithreadedStartPosition());

    TChessboard* board = copy.GetStartPosition();
    ASSERT_NE(board, nullptr);
    EXPECT_NE(board, source.GetStartPosition());
    EXPECT_EQ(copy.GetCurrentPosition(), board);
    EXPECT_EQ(board->m_pProblem, &copy);
    EXPECT_EQ(board->m_pParent, nullptr);
    EXPECT_EQ(board->m_aBoard[4], WHITE_KING);
    EXPECT_EQ(board->m_aBoard[60], BLACK_KING);
    EXPECT_EQ(board->m_pSearchContext, nullptr);
}

// The early return at a root with several forcing first moves is taken once
// in a solve: a solve that took it leaves the mark, and the start of the next
// solve clears it.
TEST(ChessProblem, EachSolveStartsWithoutTheEarlyReturnOfTheSolveBefore)
{
    TChessProblem p;
    p.StartSolveRun();
    EXPECT_EQ(p.m_bOneShotPassFlag, 0);
    p.m_bOneShotPassFlag = 1;
    p.StartSolveRun();
    EXPECT_EQ(p.m_bOneShotPassFlag, 0);
}

TEST(ChessProblem, SavedThreadCountComesFromTheMultithreadedStartPosition)
{
    TChessProblem p;
    if (!p.HasMultithreadedStartPosition()) {
        EXPECT_EQ(p.GetSavedThreadCount(), 0u);
        return;
    }
    auto* board = static_cast<TMultithreadedChessboard*>(p.GetStartPosition());
    EXPECT_EQ(p.GetSavedThreadCount(), 0u);
    board->ForceThreadCount(6);
    EXPECT_EQ(board->m_nThreads, 6);
    EXPECT_EQ(p.GetSavedThreadCount(), static_cast<unsigned>(p.m_byThreads));
}

// Start positions replaced in turn by the other kind: the last two replaced
// stay readable as the kind they were made (the window may still show one),
// the problem's flags and kind follow the newest, and the problem frees all
// of them as their kinds when it goes (the address sanitizer run checks it).
TEST(ChessProblem, ReplacedStartPositionsOfBothKindsStayReadableUntilTwoNewerOnesWereRetired)
{
    TChessProblem p;
    std::vector<TChessboard*> made;
    for (const BYTE threads : {BYTE{1}, BYTE{4}, BYTE{1}, BYTE{3}}) {
        p.RetireStartPosition();
        EXPECT_EQ(p.GetStartPosition(), nullptr);
        p.CreateStartPosition(threads, 8);
        p.GetStartPosition()->m_aBoard[5] = static_cast<BYTE>(0x40 + threads);
        made.push_back(p.GetStartPosition());
        EXPECT_EQ(p.HasMultithreadedStartPosition(), threads > 1);
        EXPECT_EQ(p.m_bySolveFlags, threads > 1 ? 5 : 1);
        EXPECT_EQ(p.GetCurrentPosition(), made.back());
    }
    // The plain one of the third round and the four-thread one of the second are kept.
    EXPECT_EQ(made[1]->m_aBoard[5], 0x44);
    EXPECT_EQ(static_cast<TMultithreadedChessboard*>(made[1])->m_nThreads, 4);
    EXPECT_EQ(made[2]->m_aBoard[5], 0x41);
    ASSERT_NE(p.GetMultithreadedStartPosition(), nullptr);
    EXPECT_EQ(p.GetMultithreadedStartPosition()->m_nThreads, 3);
}

// A reader on another thread holds the published start position while the
// solve's thread replaces it three times: the third replacement would free the
// very record the reader holds, so it waits until the reader is done, and the
// reader sees its squares whole throughout.
TEST(ChessProblem, APublishedStartPositionIsNotFreedWhileAReaderHoldsIt)
{
    TChessProblem p;
    p.m_chThreadsOption = -1;
    p.GetStartPosition()->m_aBoard[12] = 0x42;
    const std::array<BYTE, 3> counts = p.GetThreadCount() == 5 ? std::array<BYTE, 3>{6, 5, 6}
                                                               : std::array<BYTE, 3>{5, 6, 5};
    std::atomic<int> replaced{0};
    std::atomic<bool> thirdBegun{false};
    std::unique_ptr<std::thread> solve;
    int replacedWhileRead = -1;
    BYTE squareWhileRead = 0;
    ASSERT_TRUE(p.ReadPublishedStartPosition([&](const TChessboard& start) {
        solve = std::make_unique<std::thread>([&] {
            for (const BYTE count : counts) {
                if (replaced.load() == 2)
                    thirdBegun.store(true);
                p.SetThreadCount(count);
                replaced.fetch_add(1);
            }
        });
        while (!thirdBegun.load())
            std::this_thread::yield();
        // Ample time for the third replacement to end, were it not held up.
        for (int i = 0; i < 20000; ++i)
            std::this_thread::yield();
        replacedWhileRead = replaced.load();
        squareWhileRead = start.m_aBoard[12];
        return true;
    }));
    solve->join();
    EXPECT_EQ(replacedWhileRead, 2);
    EXPECT_EQ(squareWhileRead, 0x42);
    EXPECT_EQ(replaced.load(), 3);
    EXPECT_EQ(p.GetThreadCount(), counts[2]);
    EXPECT_EQ(p.GetStartPosition()->m_aBoard[12], 0x42);
}

// A word naming more men than a board holds is kept too: the regression run finds no data
// for it and skips the problem.
TEST(ChessProblem, RequirementWordsAreKeptAsWritten)
{
    TChessProblem p;
    const std::string longer(33, 'P');
    p.AddRequirement("KQkr", false);
    p.AddRequirement("KRk", true);
    p.AddRequirement(longer, false);
    EXPECT_EQ(p.m_requires, (std::set<std::string>{"KQkr", longer}));
    EXPECT_EQ(p.m_allSolutionsRequires, (std::set<std::string>{"KRk"}));
}

TEST(ChessProblem, MainVariantIsFoundUnderTheCurrentLanguageName)
{
    const int saved = engine_settings::LanguageId;
    TChessProblem p;
    p.m_variants[L"Main variant"] = TProblemVariant(L"Main variant");
    engine_settings::LanguageId = 1;
    EXPECT_NE(p.FindMainVariant(), nullptr);
    engine_settings::LanguageId = 9; // unknown ids read as English
    EXPECT_NE(p.FindMainVariant(), nullptr);
    engine_settings::LanguageId = 0;
    EXPECT_EQ(p.FindMainVariant(), nullptr);
    engine_settings::LanguageId = saved;
}

// The copy solved for its heuristics has a record of its own: the stop given
// to the problem while the copy's solve runs (minutes for this mate in
// sixteen) reaches the copy, and the call returns at once.
TEST(ChessProblem, TheStopOfTheProblemEndsTheSolveOfItsCopy)
{
    collection_test::TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText("1 #16 { FEN: r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R }\n", loaded), "");
    TChessProblem& problem = loaded.at(1);
    std::atomic<bool> bReturned{false};
    std::thread solve([&] {
        (void)SolveCopyAndGetHeuristics(problem, nullptr);
        bReturned = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    const bool bRunning = !bReturned.load();
    problem.Run().m_userCommands.RequestStop();
    problem.Run().m_schedulerState.StopAll();
    const auto stopped = std::chrono::steady_clock::now();
    while (!bReturned.load() && std::chrono::steady_clock::now() - stopped < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto took = std::chrono::steady_clock::now() - stopped;
    solve.join();
    EXPECT_TRUE(bRunning) << "the copy's preparation was still running at the stop";
    EXPECT_LT(took, std::chrono::seconds(3));
}

// The copy is solved whole, not only prepared: its solve finds the key (h6-h7, the only key of
// this mate in five in the fixture) and reports it through the callback the copy took from the
// problem, ends with one call without text, and the mask taken is the one the solve ends with:
// once the key is found the closing pass drops the heuristics.
namespace {
std::vector<TMove> g_copyKeys;
int g_copyCallsWithoutText = 0;
void RecordCopyKeys(TChessProblem* copy, TSolutionsNotice notice)
{
    if (notice == TSolutionsNotice::WithoutText)
        ++g_copyCallsWithoutText;
    else
        g_copyKeys = copy->m_foundSolutions.moves;
}
} // namespace

TEST(ChessProblem, TheCopyForTheHeuristicsIsSolvedWhole)
{
    collection_test::TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText("1 #5 { FEN: 8/5k2/R3p2P/4p3/1N6/B4K2/8/6N1 }\n", loaded), "");
    TChessProblem& problem = loaded.at(1);
    problem.StartSolveRun(std::make_unique<TSolveRun>(TSolveMode{.m_pfnSolutionsSoFar = &RecordCopyKeys}));
    g_copyKeys.clear();
    g_copyCallsWithoutText = 0;
    EXPECT_EQ(SolveCopyAndGetHeuristics(problem, nullptr), 0u);
    EXPECT_EQ(g_copyCallsWithoutText, 1);
    ASSERT_EQ(g_copyKeys.size(), 1u);
    EXPECT_EQ(g_copyKeys[0].from, 47); // h6
    EXPECT_EQ(g_copyKeys[0].to, 55);   // h7
    EXPECT_TRUE(problem.m_foundSolutions.moves.empty()) << "the problem itself is not solved";
}

TEST(ChessProblem, SolvingACopyOfAnInvalidPositionAnswersNoHeuristics)
{
    TChessProblem p;
    p.GetStartPosition()->PutPiece(4, WHITE_KING); // no black king
    p.GetStartPosition()->m_dwSpecialHeuristics = 0x4;
    EXPECT_EQ(SolveCopyAndGetHeuristics(p, nullptr), 0u);
    // The problem itself is left alone.
    EXPECT_EQ(p.GetStartPosition()->m_dwSpecialHeuristics, 0x4u);
    EXPECT_EQ(p.GetStartPosition()->m_aBoard[4], WHITE_KING);
}

// A loaded problem costs what its positions, texts and options need: none of its
// positions, those of a played game included, holds a search context.
TEST(ChessProblem, LoadedProblemsHoldNoSearchContext)
{
    collection_test::TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText("1 #2 { FEN: 4k3/8/4K3/8/8/8/8/R7 }\n"
                                        "2 #3 threads 4 {W: Ke1, Qd1 B: ke8}\n"
                                        "3 #2 {W: Ke1, Nd4 B: ke8 MOVES: e2-e4 e7-e5}\n",
                                        loaded),
              "");
    ASSERT_EQ(loaded.problems.size(), 3u);
    for (const auto& [number, problem] : loaded.problems) {
        ASSERT_NE(problem->GetStartPosition(), nullptr) << number;
        for (const TChessboard* p = problem->GetCurrentPosition(); p != nullptr; p = p->m_pParent)
            EXPECT_EQ(p->m_pSearchContext, nullptr) << number;
    }
    EXPECT_NE(loaded.at(3).GetCurrentPosition(), loaded.at(3).GetStartPosition());
}

// The record of the problem's solving is made on first use: a loaded problem, a new one and one that is
// only read do without it, and so does a copy of such a problem.
TEST(ChessProblem, LoadedProblemsHoldNoSolveState)
{
    collection_test::TLoaded loaded;
    ASSERT_EQ(collection_test::LoadText("1 #2 { FEN: 4k3/8/4K3/8/8/8/8/R7 }\n"
                                        "2 #3 threads 4 {W: Ke1, Qd1 B: ke8}\n",
                                        loaded),
              "");
    for (const auto& [number, problem] : loaded.problems)
        EXPECT_EQ(problem->PeekRun(), nullptr) << number;

    const TChessProblem& p = loaded.at(1);
    EXPECT_TRUE(p.GetMarkedMoves().empty());
    EXPECT_TRUE(p.MarkBits().empty());
    EXPECT_FALSE(p.SavedHeuristics().IsValid());
    EXPECT_TRUE(p.SeaSnakeFirstMoves().empty());
    EXPECT_TRUE(p.SeaSnakeTargetSets().empty());
    EXPECT_EQ(p.PeekRun(), nullptr) << "reading the defaults makes nothing";
    EXPECT_EQ(p.PeekAnalysis(), nullptr) << "reading the defaults makes nothing";

    TChessProblem plain;
    plain.ClearMarkedMoves();
    EXPECT_FALSE(plain.RemoveMoveIfMarked(Mv(1, 2)));
    EXPECT_EQ(plain.PeekRun(), nullptr);
    EXPECT_EQ(plain.PeekAnalysis(), nullptr);
    const TChessProblem copy(plain);
    EXPECT_EQ(copy.PeekRun(), nullptr);
    EXPECT_EQ(copy.PeekAnalysis(), nullptr);
}

// A copy for solving takes from the record of the source's solving the saved
// heuristics, the marked pieces (traced by the copy's heuristics as by the
// source's) and the Sea snake first-move set; the marks, the Sea snake
// second-move and target sets, the relaxation ticks and the shared reply
// boards start empty.
TEST(ChessProblem, CopyForSolvingCarriesTheSavedHeuristicsTheMarkedPiecesAndTheSeaSnakeFirstMoves)
{
    TChessProblem source;
    source.SetMoveMark(Mv(1, 2), true);
    source.SavedHeuristics().valid = 1;
    source.SavedHeuristics().dwHeuristics = 0x1234;
    source.SavedHeuristics().board[10] = WHITE_ROOK;
    source.SavedHeuristics().parameters.SetKeyFigureSquare(27);
    source.SeaSnakeFirstMoves() = {Mv(12, 28), Mv(6, 21)};
    source.SeaSnakeSecondMoves() = {Mv(52, 60, TYPE_QUEEN)};
    source.SeaSnakeTargetSets()[3][40] = TSquareList24{};
    source.MarkedPieces() = {7, 9};
    source.SecondMarkedPieces() = {11};
    source.SearchStartTick() = 5000;
    source.RelaxStepTicks()[2] = 6000;
    source.SharedReplyBoards().Add(TSquares64{});

    const TChessProblem copy(source);
    ASSERT_NE(copy.PeekRun(), nullptr);
    const TSolveRun& got = *copy.PeekRun();
    ASSERT_NE(copy.PeekAnalysis(), nullptr);
    const TProblemAnalysis& gotAnalysis = *copy.PeekAnalysis();
    EXPECT_EQ(std::memcmp(&gotAnalysis.savedHeuristics, &source.SavedHeuristics(), sizeof(THeuristicsSettings)), 0);
    EXPECT_EQ(gotAnalysis.seaSnakeFirstMoves.size(), 2u);
    EXPECT_EQ(gotAnalysis.seaSnakeFirstMoves.count(Mv(6, 21)), 1u);
    EXPECT_TRUE(gotAnalysis.seaSnakeSecondMoves.empty());
    EXPECT_TRUE(gotAnalysis.seaSnakeTargetSets.empty());
    EXPECT_TRUE(gotAnalysis.markedMoves.empty());
    EXPECT_TRUE(gotAnalysis.markBits.empty());
    EXPECT_EQ(gotAnalysis.markedPieces, (std::set<BYTE>{7, 9}));
    EXPECT_EQ(gotAnalysis.secondMarkedPieces, (std::set<BYTE>{11}));
    // The search's start stamp is one of the timing words a copy takes; the step stamps are not.
    EXPECT_EQ(got.nSearchStartTick, 5000u);
    EXPECT_EQ(got.aRelaxStepTick, (std::array<std::uint64_t, 17>{}));
    EXPECT_TRUE(got.m_sharedReplyBoards.IsEmpty());

    // A copy of the copy carries the same values again, and the source keeps its own.
    const TChessProblem second(copy);
    ASSERT_NE(second.PeekRun(), nullptr);
    EXPECT_EQ(second.SavedHeuristics().dwHeuristics, 0x1234u);
    EXPECT_EQ(second.SeaSnakeFirstMoves(), gotAnalysis.seaSnakeFirstMoves);
    EXPECT_EQ(source.GetMarkedMoves().size(), 1u);
    EXPECT_EQ(source.RelaxStepTicks()[2], 6000u);
}

namespace {

// The voluntary switches of the calling thread so far.
long VoluntarySwitchesOfThisThread()
{
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

} // namespace

// A stop without a window to keep answering sleeps until the engine raises its
// idle flag: the rise wakes it, it does not look again and again meanwhile
// (a look every 10 ms would count about 30 voluntary switches in the 300 ms
// the engine is held here). A record replaced during the wait is not read
// again: the wait reads the record current at each look and ends on its rise.
TEST(ChessProblem, AWaitForTheIdleEngineSleepsUntilTheFlagRises)
{
    struct Case {
        const char* what;
        int replacements;
    };
    const Case cases[] = {{"the record waited on", 0}, {"a record started twice after the wait began", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TChessProblem problem;
        problem.StartSolveRun().m_counters.SetEngineIdle(false);
        // A day's bound for the record waited on: only the rise ends the wait within the test.
        const std::uint32_t boundMs = c.replacements == 0 ? 24u * 3600u * 1000u : 20u;
        std::atomic<bool> bWaiting{false};
        std::atomic<bool> ended{false};
        std::atomic<long> switches{0};
        std::thread waiter([&] {
            const long before = VoluntarySwitchesOfThisThread();
            bWaiting = true;
            while (!problem.WaitUntilEngineIdle(boundMs)) {
            }
            switches = VoluntarySwitchesOfThisThread() - before;
            ended = true;
        });
        while (!bWaiting.load())
            std::this_thread::yield();
        for (int i = 0; i < c.replacements; ++i) {
            auto fresh = std::make_unique<TSolveRun>();
            fresh->m_counters.SetEngineIdle(false);
            problem.StartSolveRun(std::move(fresh));
        }
        // The engine's hold; nothing is measured against it.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_FALSE(ended.load()) << "the wait ended while the engine ran";
        problem.Run().m_counters.SetEngineIdle(true);
        waiter.join();
        EXPECT_TRUE(ended.load());
        if (c.replacements == 0) {
            EXPECT_LT(switches.load(), 15) << "the wait looked again and again while the engine ran";
        }
        EXPECT_TRUE(problem.WaitUntilEngineIdle(0)) << "an idle engine is not waited for";
    }
}

namespace {

// The user's pause and resume of the whole solve, given before, between and
// after the start of a solve's record and the scheduler's start: the solve
// starts in the state of the last command given, a stop outranks a pause.
TEST(ChessProblem, APauseOrResumeGivenAsASolveStartsReachesTheSolve)
{
    enum Step { Pause, Resume, Stop, StartRecord, StartScheduler };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::uint8_t state; // the scheduler's state at the end, owner all branches when a pause
        bool bPauseStands;
    };
    const Case cases[] = {
        {"no command", {StartRecord, StartScheduler}, SCHEDULER_NORMAL, false},
        {"a pause before the record starts", {Pause, StartRecord, StartScheduler}, SCHEDULER_PAUSE, true},
        {"a pause between the record and the scheduler", {StartRecord, Pause, StartScheduler}, SCHEDULER_PAUSE, true},
        {"a pause, then a resume before the record", {Pause, Resume, StartRecord, StartScheduler}, SCHEDULER_NORMAL, false},
        {"a pause before the record, its resume after it", {Pause, StartRecord, Resume, StartScheduler}, SCHEDULER_NORMAL, false},
        {"a pause, the solve's start, the resume", {Pause, StartRecord, StartScheduler, Resume}, SCHEDULER_NORMAL, false},
        {"a pause that stands through two records", {Pause, StartRecord, StartScheduler, StartRecord, StartScheduler}, SCHEDULER_PAUSE, true},
        {"a stop given to a paused solve", {Pause, Stop, StartRecord, StartScheduler}, SCHEDULER_STOP, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TChessProblem problem;
        problem.StartSolveRun(); // the record of the solve before
        for (Step step : c.steps) {
            switch (step) {
            case Pause: problem.PauseWholeSolve(); break;
            case Resume: problem.ResumeWholeSolve(); break;
            case Stop: problem.Run().m_userCommands.RequestStop(); problem.Run().m_schedulerState.StopAll(); break;
            case StartRecord: problem.StartSolveRun(); break;
            case StartScheduler: problem.Run().StartScheduler(); break;
            }
        }
        const TSolveRun& run = problem.ReadRun();
        EXPECT_EQ(run.m_schedulerState.State(), c.state);
        if (c.state != SCHEDULER_NORMAL) {
            EXPECT_EQ(run.m_schedulerState.Owner(), kAllBranches);
        }
        EXPECT_EQ(run.m_userCommands.IsPauseRequested(), c.bPauseStands);
    }
}

} // namespace
