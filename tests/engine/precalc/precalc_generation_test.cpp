// Generation of precalculated data for small types, checked position by
// position against an independent retrograde analysis.
#include <gtest/gtest.h>

#include <stdexcept>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/precalc/generation.h"
#include "engine/precalc/level_mate_search.h"
#include "platform/thread.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "support/precalc_files.h"
#include "support/brute_force_mate.h"
#include "support/perft_driver.h"
#include "support/retrograde_kxk.h"

namespace {

int SquareOf(const TChessboard& p, BYTE man)
{
    for (int s = 0; s < 64; ++s)
        if (p.m_aBoard[s] == man)
            return s;
    return -1;
}

TGenerationOptions TwoThreads()
{
    TGenerationOptions options;
    options.threads = 2;
    return options;
}

struct TKxkCase {
    const char* name;
    retrograde::TPiece piece;
    BYTE man;
    int longest; // the published longest mate
    bool bTwoBit = false; // generated in the 2-bit working form
};

class GeneratedKxk : public ::testing::TestWithParam<TKxkCase> {};

TEST_P(GeneratedKxk, EveryValueIsTheIndependentDistanceToMate)
{
    const TKxkCase& c = GetParam();
    precalc::TDataFolder folder("tq_generate_kxk");
    TGenerationOptions options = TwoThreads();
    options.bTwoBitForm = c.bTwoBit;
    const TGenerationOutcome outcome = GeneratePrecalcData(c.name, options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    EXPECT_EQ(outcome.longestMate, c.longest);
    // The 2-bit form keeps its table beside the data; the one-byte form has its LZ4 copy.
    EXPECT_EQ(std::filesystem::exists(folder.Precalc(std::string(c.name) + ".precalc.BIT_DATA")), c.bTwoBit);
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc(std::string(c.name) + ".precalc.details")));

    const retrograde::TKxk truth(c.piece);
    ASSERT_EQ(truth.Longest(), c.longest);
    TGlobalRegister reg(precalc::KeyOf(c.name));
    ASSERT_TRUE(reg.Load(true, true));
    std::uint64_t compared = 0;
    for (std::uint64_t i = 1; i < reg.GetIndexCount(); ++i) {
        TChessboard p;
        if (!reg.SetPositionFromIndex(i, p))
            continue;
        const int expected = truth.MateIn(p.WhiteKingSquare(), p.BlackKingSquare(), SquareOf(p, c.man));
        if (expected < 0)
            continue;
        const WORD value = reg.GetValueOfIndex(i);
        ASSERT_EQ(value, expected == 0 ? 0 : 2 * expected - 1) << "index " << i;
        ++compared;
    }
    EXPECT_GT(compared, 20000u);
    // The working files of the levels are gone or final: no save was left pending.
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc(std::string(c.name) + ".precalc.SAVE_PENDING")));
}

INSTANTIATE_TEST_SUITE_P(Types, GeneratedKxk,
                         ::testing::Values(TKxkCase{"Q", retrograde::TPiece::Queen, WHITE_QUEEN, 10},
                                           TKxkCase{"R", retrograde::TPiece::Rook, WHITE_ROOK, 16},
                                           TKxkCase{"Q", retrograde::TPiece::Queen, WHITE_QUEEN, 10, true},
                                           TKxkCase{"R", retrograde::TPiece::Rook, WHITE_ROOK, 16, true}),
                         [](const auto& info) {
                             return std::string(info.param.name) + (info.param.bTwoBit ? "TwoBit" : "");
                         });

// Which level follows a saved one: 0 finishes the data.
TEST(Generation, LevelThatFollowsASavedLevel)
{
    struct TNextCase {
        const char* name;
        WORD level;
        bool bTwoBit;
        bool bAllDecided;
        std::uint64_t newCount;
        int expected;
        WORD next;
    };
    const TNextCase cases[] = {
        {"new mates go on", 7, false, false, 12, 19, 8},
        {"nothing new within the smaller types' mates goes on", 7, false, false, 0, 19, 8},
        {"nothing new at the first level goes on", 1, false, false, 0, -1, 2},
        {"nothing new beyond them: the one-byte form settles the rest", 22, false, false, 0, 19, 255},
        {"nothing new beyond them: the 2-bit form is done", 22, true, false, 0, 19, 0},
        {"no smaller type known: nothing new from level 2 on ends", 2, true, false, 0, -1, 0},
        {"the one-byte form ends with its final level", 255, false, true, 0, 19, 0},
        {"every index decided at level 255 ends the 2-bit form too", 255, true, true, 3, 19, 0},
        {"the 2-bit form goes on past 255 while it finds mates", 255, true, false, 3, 19, 256},
        {"all decided before level 255 goes on", 9, false, true, 5, 19, 10},
        {"the 2-bit form ends after its last level", 32767, true, false, 1, 19, 0},
    };
    for (const TNextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextGenerationLevel(c.level, c.bTwoBit, c.bAllDecided, c.newCount, c.expected), c.next);
    }
}

// The caller hears once, before the first level, that the working buffer
// passed its memory check.
TEST(Generation, TheBufferCheckIsHeardOnceBeforeTheFirstLevel)
{
    precalc::TDataFolder folder("tq_generate_buffer_checked");
    std::vector<std::string> heard;
    TGenerationOptions options = TwoThreads();
    options.bufferChecked = [&] { heard.push_back("buffer"); };
    options.levelPlies = [&](WORD) { heard.push_back("level"); };
    ASSERT_EQ(GeneratePrecalcData("Q", options).result, TGenerationResult::Done);
    ASSERT_GE(heard.size(), 2u);
    EXPECT_EQ(heard[0], "buffer");
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "buffer"), 1);
}

// A leftover save marker ends the generation once the working buffer has
// passed its memory check, so the caller has set the solve kind by then.
TEST(Generation, APendingSaveMarkerRefusesToGoOn)
{
    for (const bool bTwoBit : {false, true}) {
        SCOPED_TRACE(bTwoBit);
        precalc::TDataFolder folder("tq_generate_marker");
        precalc::WriteBytes(folder.Precalc("Q.precalc.SAVE_PENDING"), {});
        TGenerationOptions options = TwoThreads();
        options.bTwoBitForm = bTwoBit;
        int heard = 0;
        options.bufferChecked = [&] { ++heard; };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
        EXPECT_EQ(outcome.result, TGenerationResult::Cancelled);
        EXPECT_NE(outcome.message.find("This indicates a failure during save."), std::string::npos);
        EXPECT_EQ(heard, 1);
        EXPECT_FALSE(std::filesystem::exists(folder.Precalc("Q.precalc.iter")));
    }
}

// Level 1 works on the generated register; every later level on the type's
// register that the manager loaded anew from the files the level before saved.
TEST(Generation, LevelsFromTheSecondWorkOnTheRegisterLoadedFromTheSavedFiles)
{
    for (const bool bTwoBit : {false, true}) {
        SCOPED_TRACE(bTwoBit);
        precalc::TDataFolder folder("tq_generate_reloaded");
        TGenerationOptions options = TwoThreads();
        options.bTwoBitForm = bTwoBit;
        int levels = 0;
        int reloaded = 0;
        options.levelPlies = [&](WORD plies) {
            ++levels;
            const TGlobalRegister* loaded = TGlobalRegisterManager::Instance().FindRegister(KeyOfTypeName("Q"));
            if (plies == 1) {
                EXPECT_EQ(loaded, nullptr);
                return;
            }
            ASSERT_NE(loaded, nullptr) << "level of " << plies << " plies";
            EXPECT_TRUE(loaded->m_bGenerating);
            EXPECT_EQ(loaded->m_bTwoBitTable, bTwoBit);
            EXPECT_EQ(loaded->m_pData, precalc::ReadBytes(folder.Precalc("Q.precalc"))) << "the saved level";
            ++reloaded;
        };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
        ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
        EXPECT_EQ(outcome.longestMate, 10);
        EXPECT_GT(levels, 2);
        EXPECT_EQ(reloaded, levels - 1);
        // The finished data is loaded as data, not as the generation's table.
        EXPECT_EQ(TGlobalRegisterManager::Instance().FindRegister(KeyOfTypeName("Q")), nullptr);
    }
}

// An old backup of the data file lies in the folder while the first level has no data file to move:
// the 2-bit form deletes it with that level's save, the one-byte form keeps it until a data file
// replaces it.
TEST(Generation, TheFirstSaveDeletesAnOldBackupOnlyInTheTwoBitForm)
{
    for (const bool bTwoBit : {false, true}) {
        SCOPED_TRACE(bTwoBit);
        precalc::TDataFolder folder("tq_generate_old_backup");
        const std::vector<std::uint8_t> old{1, 2, 3};
        precalc::WriteBytes(folder.Precalc("Q.precalc.BAK"), old);
        TGenerationOptions options = TwoThreads();
        options.bTwoBitForm = bTwoBit;
        int levels = 0;
        bool bBackupAfterFirstSave = false;
        options.levelPlies = [&](WORD) {
            if (++levels == 2)
                bBackupAfterFirstSave = std::filesystem::exists(folder.Precalc("Q.precalc.BAK")) &&
                                        precalc::ReadBytes(folder.Precalc("Q.precalc.BAK")) == old;
        };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
        ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
        ASSERT_GT(levels, 2);
        EXPECT_EQ(bBackupAfterFirstSave, !bTwoBit);
    }
}

// Widened to two-byte entries at level 509, the value file's header keeps the pawn bit of a type with pawns
// beside the two-byte bit: it becomes the type's data, and the loader refuses such a type's flags without it.
TEST(Generation, TheWidenedValueFileKeepsThePawnBitOfATypeWithPawns)
{
    for (const char* name : {"P", "Q"}) {
        SCOPED_TRACE(name);
        precalc::TDataFolder folder("tq_generate_widen");
        TGlobalRegister reg(KeyOfTypeName(name));
        const std::filesystem::path data = folder.Precalc(std::string(name) + ".precalc");
        ASSERT_NE(reg.OpenValueFile(WithSuffix(data, ".details"), 16), nullptr);
        reg.m_byValueEntrySize = 1;
        std::string error;
        ASSERT_TRUE(WidenValueFileAtItsLevel(reg, data, 509, error)) << error;
        reg.CloseValueFile();
        const std::vector<std::uint8_t> widened = precalc::ReadBytes(WithSuffix(data, ".details"));
        ASSERT_EQ(widened.size(), 32u);
        EXPECT_EQ(widened[0], std::string(name) == "P" ? kDataFlagTwoByteElements | kDataFlagPawnSquares
                                                       : kDataFlagTwoByteElements);
        EXPECT_EQ(widened[1], 0);
    }
}

// The next level's register cannot be loaded from the saved files (here the
// 2-bit form's value file went while level 1 ran): the generation fails with
// the reading error, to be shown in an information box.
TEST(Generation, ASavedLevelThatCannotBeReadBackFailsTheGeneration)
{
    precalc::TDataFolder folder("tq_generate_reload_fails");
    TGenerationOptions options = TwoThreads();
    options.bTwoBitForm = true;
    std::atomic<bool> bRemoved{false};
    options.progress = [&](int moves, double, bool, int) {
        if (moves == 1 && !bRemoved.exchange(true))
            std::filesystem::remove(folder.Precalc("Q.precalc.details"));
    };
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
    ASSERT_TRUE(bRemoved);
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_EQ(outcome.failure, TGenerationFailure::Box);
    EXPECT_EQ(outcome.message,
              "Error reading register data from disk (not enough memory? UseDataPackedForRandomAccess off?)");
    EXPECT_EQ(outcome.levels, 1);
}

// The progress is looked at only after a mate test, at an index that is a
// multiple of 1024: an index passed over (decided at an earlier level, or the
// black king in check) reports nothing. A run of king and rook against king,
// stopped once level 24 is saved and resumed on one thread, reports first at
// level 25 (mates in 13), at the first multiple of 1024 still open there: no
// mate in fewer than 13 (by the independent analysis), Black not in check.
TEST(Generation, TheFirstProgressReportComesAfterTheFirstMateTestAtAMultipleOf1024)
{
    constexpr WORD kResumedLevel = 25;
    constexpr int kMovesOfLevel = (kResumedLevel - 1) / 2 + 1;
    precalc::TDataFolder folder("tq_generate_progress_index");
    {
        TGenerationOptions options;
        std::atomic<bool> bStop{false};
        options.levelPlies = [&](WORD plies) { bStop = bStop || plies >= 2 * kResumedLevel - 1; };
        options.isStopped = [&] { return bStop.load(); };
        ASSERT_EQ(GeneratePrecalcData("R", options).result, TGenerationResult::Cancelled);
    }

    TGenerationOptions options;
    std::mutex lock;
    std::vector<std::pair<int, double>> reports;
    options.progress = [&](int moves, double percent, bool bBlack, int) {
        std::lock_guard guard(lock);
        reports.emplace_back(bBlack ? -moves : moves, percent);
    };
    const TGenerationOutcome outcome = GeneratePrecalcData("R", options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    ASSERT_FALSE(reports.empty());

    const retrograde::TKxk truth(retrograde::TPiece::Rook);
    const TGlobalRegister reg(precalc::KeyOf("R"));
    std::uint64_t first = 0;
    std::uint64_t passedOver = 0;
    for (std::uint64_t i = 1024; i < reg.GetIndexCount() && first == 0; i += 1024) {
        TChessboard p;
        const int mateIn = reg.SetPositionFromIndex(i, p)
                               ? truth.MateIn(p.WhiteKingSquare(), p.BlackKingSquare(), SquareOf(p, WHITE_ROOK))
                               : -1;
        if (mateIn == 0 || mateIn >= kMovesOfLevel)
            first = i;
        else
            ++passedOver;
    }
    ASSERT_NE(first, 0u);
    // The case shows the rule only when a multiple before it is passed over.
    ASSERT_GT(passedOver, 0u);
    EXPECT_EQ(reports.front().first, kMovesOfLevel);
    EXPECT_DOUBLE_EQ(reports.front().second,
                     static_cast<double>(first) * 100.0 / static_cast<double>(reg.GetIndexCount()))
        << "first open multiple " << first;
}

TEST(Generation, AMissingSmallerTypeFailsWithItsName)
{
    precalc::TDataFolder folder("tq_generate_missing");
    // A promotion leads to the queen's and the rook's types, which have no data here.
    const TGenerationOutcome outcome = GeneratePrecalcData("P", TwoThreads());
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_NE(outcome.message.find("No global register found for position type"), std::string::npos)
        << outcome.message;
}

// A level that fails (here its stop test throws: at once, or once level 1
// is saved) is told with the generation error's text; from level 2 on the
// caller offers to remove the partial files.
TEST(Generation, AFailedLevelIsToldWithItsErrorAndItsLevel)
{
    for (const int failingLevel : {1, 2}) {
        SCOPED_TRACE(failingLevel);
        precalc::TDataFolder folder("tq_generate_failed_level");
        const std::filesystem::path levelFile = folder.Precalc("Q.precalc.iter");
        TGenerationOptions options;
        options.isStopped = [&] {
            if (failingLevel == 1 || std::filesystem::exists(levelFile))
                throw std::runtime_error("the stop test failed");
            return false;
        };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
        EXPECT_EQ(outcome.result, TGenerationResult::Failed);
        EXPECT_EQ(outcome.failure, TGenerationFailure::LevelFailed);
        EXPECT_EQ(outcome.message, "An error occurred during data generation.\nthe stop test failed\n");
        EXPECT_EQ(outcome.levels, failingLevel);
        EXPECT_FALSE(outcome.bTwoBit);
    }
}

// Whatever text a level's thread meets thrown, narrow or wide, fails the
// level with that text (here the stop test throws it at the first index).
TEST(Generation, ANarrowOrWideTextThrownInALevelFailsItWithThatText)
{
    const std::vector<std::function<void()>> throws = {
        [] { throw "thrown text"; },
        [] { throw std::string("thrown text"); },
        [] { throw L"thrown text"; },
        [] { throw std::wstring(L"thrown text"); },
    };
    for (std::size_t c = 0; c < throws.size(); ++c) {
        SCOPED_TRACE(c);
        precalc::TDataFolder folder("tq_generate_thrown_text");
        TGenerationOptions options;
        options.isStopped = [&]() -> bool {
            throws[c]();
            return false;
        };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
        EXPECT_EQ(outcome.result, TGenerationResult::Failed);
        EXPECT_EQ(outcome.failure, TGenerationFailure::LevelFailed);
        EXPECT_EQ(outcome.message, "An error occurred during data generation.\nthrown text\n");
    }
}

// A saved level that cannot be continued ends the generation without a box:
// the status says "Failure", the register log why.
TEST(Generation, ASavedLevelThatCannotBeContinuedFailsWithoutABox)
{
    precalc::TDataFolder folder("tq_generate_unusable_saved");
    std::vector<std::uint8_t> table(40960, 0x7F);
    table[0] = 0;
    precalc::WriteBytes(folder.Precalc("Q.precalc"), table);
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", {});
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_EQ(outcome.failure, TGenerationFailure::StatusOnly);
    EXPECT_EQ(outcome.levels, 0);
}

// The estimate of the longest mate of the smaller types gives back every
// register it loaded; one loaded before stays.
TEST(Generation, TheEstimateReleasesTheRegistersItLoaded)
{
    precalc::TDataFolder folder("tq_generate_estimate");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    manager.Reset(false);
    // QR: one man fewer gives Q (mate in 10) and R (16).
    EXPECT_EQ(EstimateLongestSubtypeMate("QR"), 16);
    EXPECT_EQ(manager.FindRegister(KeyOfTypeName("Q")), nullptr);
    EXPECT_EQ(manager.FindRegister(KeyOfTypeName("R")), nullptr);
    TGlobalRegisterRequest request;
    request.key = KeyOfTypeName("Q");
    request.men = 3;
    MarkGlobalRegisterUsed(manager.GetRegister(request), false);
    EXPECT_EQ(EstimateLongestSubtypeMate("QR"), 16);
    EXPECT_NE(manager.FindRegister(KeyOfTypeName("Q")), nullptr) << "loaded before the estimate";
    EXPECT_EQ(manager.FindRegister(KeyOfTypeName("R")), nullptr);
    manager.Reset(false);
}

TEST(Generation, StopEndsAsCancelledAndTheRunResumesFromTheSavedLevel)
{
    precalc::TDataFolder folder("tq_generate_stop");
    TGenerationOptions options = TwoThreads();
    int levelsSeen = 0;
    // A first run stopped after a few levels.
    {
        TGenerationOptions first = options;
        std::atomic<int> polls{0};
        // Both threads look at the stop before every index: about two and a half levels of 40960.
        first.isStopped = [&] { return ++polls > 400 * 256; };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", first);
        EXPECT_EQ(outcome.result, TGenerationResult::Cancelled);
        levelsSeen = outcome.levels;
    }
    ASSERT_TRUE(std::filesystem::exists(folder.Precalc("Q.precalc.iter")));
    int asked = -1;
    options.askAboutSavedLevel = [&](int moves) {
        asked = moves;
        return TStoredDataAnswer::ContinueAfter;
    };
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    EXPECT_GE(asked, 1);
    EXPECT_GT(levelsSeen, 1);
    EXPECT_EQ(asked, (levelsSeen - 1) / 2 + 1); // the level saved before the stop
    EXPECT_EQ(outcome.longestMate, 10);
}

// Each level's threads run at the priority the caller asks for (a command
// asks for its problem's thread priority): seen from the progress reports,
// which come on those threads.
TEST(Generation, TheLevelsThreadsRunAtThePriorityAskedFor)
{
    if (::getpriority(PRIO_PROCESS, 0) != 0)
        GTEST_SKIP() << "the process does not run at the normal priority";
    precalc::TDataFolder folder("tq_generate_priority");
    TGenerationOptions options = TwoThreads();
    options.threadPriority = platform::ThreadPriority::Lowest;
    std::mutex lock;
    std::set<int> nices;
    options.progress = [&](int, double, bool, int) {
        const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
        const std::lock_guard hold(lock);
        nices.insert(nice);
    };
    ASSERT_EQ(GeneratePrecalcData("Q", options).result, TGenerationResult::Done);
    // The lowest priority is a nice value of 10.
    EXPECT_EQ(nices, std::set<int>{10});
}

// The level's threads have the stack the system gives a thread by default
// (larger than the one of a search thread of the deepest problem).
TEST(Generation, TheLevelsThreadsHaveTheSystemsDefaultStack)
{
    precalc::TDataFolder folder("tq_generate_stack");
    if (platform::DefaultThreadStackBytes() <= platform::StackSizeForPlies(kMaxPlies))
        GTEST_SKIP() << "the system's default stack is no larger than a search thread's";
    TGenerationOptions options = TwoThreads();
    std::mutex lock;
    std::set<std::size_t> stacks;
    options.progress = [&](int, double, bool, int) {
        const std::lock_guard hold(lock);
        stacks.insert(platform::CurrentThreadStackBytes());
    };
    ASSERT_EQ(GeneratePrecalcData("Q", options).result, TGenerationResult::Done);
    ASSERT_FALSE(stacks.empty());
    EXPECT_GE(*stacks.begin(), platform::DefaultThreadStackBytes());
}

// How a test holds a generation: through the problem's scheduler state, or
// through the caller's own pause.
enum class TPauseBy { ProblemState, Callback };

class PausedGeneration : public ::testing::TestWithParam<TPauseBy> {};

// A paused generation decides nothing: its threads wait while the caller
// hears about once a second (there a caller on the window's thread serves
// the window), and the resume lets it finish. The problem's
// stipulation shows the level's plies and keeps the last one's.
TEST_P(PausedGeneration, WaitsUntilTheResumeAndLeavesTheLastLevelsPliesInTheStipulation)
{
    precalc::TDataFolder folder("tq_generate_pause");
    TChessProblem problem;
    std::atomic<bool> bPaused{true};
    if (GetParam() == TPauseBy::ProblemState)
        problem.Run().m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
    TGenerationOptions options = TwoThreads();
    options.problem = &problem;
    if (GetParam() == TPauseBy::Callback)
        options.isPaused = [&] { return bPaused.load(); };
    int idleCalls = 0;
    std::vector<WORD> pliesWhilePaused;
    bool bFileWhilePaused = false;
    options.idle = [&] {
        if (!bPaused)
            return;
        ++idleCalls;
        pliesWhilePaused.push_back(problem.m_shPlies);
        bFileWhilePaused = bFileWhilePaused || std::filesystem::exists(folder.Precalc("Q.precalc.iter"));
        if (idleCalls == 5) {
            bPaused = false;
            problem.Run().m_schedulerState.SetNormal();
        }
    };
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    EXPECT_EQ(outcome.longestMate, 10);
    EXPECT_EQ(idleCalls, 5);
    EXPECT_EQ(pliesWhilePaused, std::vector<WORD>(5, 1)) << "held at level 1 (2 x 1 - 1 plies)";
    EXPECT_FALSE(bFileWhilePaused) << "no level was saved while paused";
    EXPECT_EQ(problem.m_shPlies, 2 * outcome.levels - 1);
    EXPECT_EQ(problem.m_shStartPlies, 2 * outcome.levels - 1);
}

INSTANTIATE_TEST_SUITE_P(Pauses, PausedGeneration, ::testing::Values(TPauseBy::ProblemState, TPauseBy::Callback),
                         [](const auto& info) {
                             return info.param == TPauseBy::ProblemState ? "ProblemState" : "Callback";
                         });

TEST(Generation, AStopOfTheProblemEndsItAsCancelled)
{
    precalc::TDataFolder folder("tq_generate_problem_stop");
    TChessProblem problem;
    problem.Run().m_schedulerState.StopAll();
    TGenerationOptions options = TwoThreads();
    options.problem = &problem;
    EXPECT_EQ(GeneratePrecalcData("Q", options).result, TGenerationResult::Cancelled);
}

} // namespace

namespace {

std::string FenOf(const TChessboard& p)
{
    std::string fen;
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const BYTE man = p.m_aBoard[rank * 8 + file];
            if (man == PIECE_EMPTY) {
                ++empty;
                continue;
            }
            if (empty)
                fen += std::to_string(empty);
            empty = 0;
            const char letter = "?KP?B???R???Q???N"[PieceType(man)];
            fen += IsWhitePiece(man) ? letter : static_cast<char>(letter + 32);
        }
        if (empty)
            fen += std::to_string(empty);
        if (rank)
            fen += '/';
    }
    return fen + " w - - 0 1";
}

TEST(Generation, PawnTypeAgreesWithThePlainMateSearchOnRandomPositions)
{
    precalc::TDataFolder folder("tq_generate_pawn");
    for (const char* name : {"Q", "R", "P"}) {
        const TGenerationOutcome outcome = GeneratePrecalcData(name, TwoThreads());
        ASSERT_EQ(outcome.result, TGenerationResult::Done) << name << ": " << outcome.message;
    }
    TGlobalRegister reg(precalc::KeyOf("P"));
    ASSERT_TRUE(reg.Load(true, true));
    std::mt19937_64 random(50);
    int checked = 0;
    int mates = 0;
    for (int trial = 0; trial < 20000 && checked < 300; ++trial) {
        const std::uint64_t index = 1 + random() % (reg.GetIndexCount() - 1);
        TChessboard placed;
        if (!reg.SetPositionFromIndexWithPawns(index, placed))
            continue;
        perft::TRoot root;
        if (!perft::SetUpUnchecked(root, FenOf(placed), 3) || !bruteforce::IsPlayable(root.board))
            continue; // Black in check: no position with White to move
        const WORD value = reg.GetValueOfIndex(index);
        const int n = value == 0 ? 0 : (value + 1) / 2;
        if (n > 3 || (n == 0 && trial % 8 != 0))
            continue; // the plain search checks short mates (and some positions without mate)
        ++checked;
        mates += n != 0;
        EXPECT_EQ(bruteforce::WhiteMatesIn(root.board, n == 0 ? 3 : n), n != 0) << FenOf(placed);
        if (n > 1) {
            EXPECT_FALSE(bruteforce::WhiteMatesIn(root.board, n - 1)) << FenOf(placed);
        }
    }
    EXPECT_GE(checked, 100);
    EXPECT_GE(mates, 10);
}

TEST(Generation, TheTwoBitFormStoresTheSameDataAsTheOneByteForm)
{
    precalc::TDataFolder folder("tq_generate_two_bit_pawn");
    for (const char* name : {"Q", "R", "P"}) {
        const TGenerationOutcome outcome = GeneratePrecalcData(name, TwoThreads());
        ASSERT_EQ(outcome.result, TGenerationResult::Done) << name << ": " << outcome.message;
    }
    const std::vector<std::uint8_t> oneByte = precalc::ReadBytes(folder.Precalc("P.precalc"));
    // A generation continues only a saved level of its own form: the one-byte run's files go.
    for (const auto& entry : std::filesystem::directory_iterator(folder.Precalc("")))
        if (entry.path().filename().string().rfind("P.precalc", 0) == 0)
            std::filesystem::remove(entry.path());
    TGenerationOptions options = TwoThreads();
    options.bTwoBitForm = true;
    const TGenerationOutcome outcome = GeneratePrecalcData("P", options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    const std::vector<std::uint8_t> twoBit = precalc::ReadBytes(folder.Precalc("P.precalc"));
    ASSERT_EQ(twoBit.size(), oneByte.size());
    EXPECT_TRUE(twoBit == oneByte);
    EXPECT_EQ(std::filesystem::file_size(folder.Precalc("P.precalc.BIT_DATA")), oneByte.size() / 4);
}

// While it is installed, every other type than the two pawns' own gets data
// without a mate: a pawn type is generated without the data its captures and
// promotions lead to.
class TOtherTypesWithoutMate {
public:
    TOtherTypesWithoutMate()
    {
        TGlobalRegisterManager::Instance().Reset(false);
        TGlobalRegisterManager::Instance().SetLoader([](TGlobalRegister& reg, bool bToolUsers, bool bQuick) {
            if (reg.GetTypeName() == "Pp")
                return reg.Load(bToolUsers, bQuick);
            reg.m_pData.assign(reg.GetIndexCount(), 0);
            return true;
        });
    }
    ~TOtherTypesWithoutMate()
    {
        TGlobalRegisterManager::Instance().SetLoader({});
        TGlobalRegisterManager::Instance().Reset(false);
    }
};

// The mates of a pawn against a pawn where every other type has no mate, by
// plain search: a capture or a promotion (en passant too) by White mates only
// when it is checkmate at once, and one by Black escapes.
namespace keeping_the_type {

int Men(const TChessboard& p)
{
    int men = 0;
    for (const BYTE man : p.m_aBoard)
        men += man != PIECE_EMPTY && PieceType(man) != TYPE_KING;
    return men;
}

bool WhiteMates(const TChessboard& pos, int n);

bool BlackLoses(const TChessboard& pos, int n)
{
    TMove replies[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(pos, replies);
    bool bAnyReply = false;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove reply = replies[i];
        if (!bruteforce::MakeMove(*child, reply))
            continue;
        bAnyReply = true;
        if (replies[i].Promotion() != 0 || Men(*child) != Men(pos) || n <= 1 || !WhiteMates(*child, n - 1))
            return false;
    }
    return bAnyReply || bruteforce::IsKingAttacked(pos, false);
}

bool WhiteMates(const TChessboard& pos, int n)
{
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(pos, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = perft::ChildSlot(pos);
        TMove move = moves[i];
        if (!bruteforce::MakeMove(*child, move))
            continue;
        const bool bChangesType = moves[i].Promotion() != 0 || Men(*child) != Men(pos);
        if (BlackLoses(*child, bChangesType ? 1 : n))
            return true;
    }
    return false;
}

} // namespace keeping_the_type

// A pawn against a pawn, where White's double steps meet Black's en-passant
// captures, generated in both working forms on two threads: the data are the
// same byte for byte, and every mate in up to three and every position
// without one is what the plain search finds (with the same data of the other
// types).
TEST(Generation, APawnAgainstAPawnIsTheSameInBothFormsAndAgreesWithThePlainSearch)
{
    precalc::TDataFolder folder("tq_generate_pawn_pawn");
    const std::string kDataFile = "Pp_.precalc"; // a black man's letter is marked in file names
    TOtherTypesWithoutMate otherTypes;
    TGenerationOutcome outcome = GeneratePrecalcData("Pp", TwoThreads());
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    const std::vector<std::uint8_t> oneByte = precalc::ReadBytes(folder.Precalc(kDataFile));
    for (const auto& entry : std::filesystem::directory_iterator(folder.Precalc("")))
        if (entry.path().filename().string().rfind(kDataFile, 0) == 0)
            std::filesystem::remove(entry.path());
    TGenerationOptions options = TwoThreads();
    options.bTwoBitForm = true;
    outcome = GeneratePrecalcData("Pp", options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    const std::vector<std::uint8_t> twoBit = precalc::ReadBytes(folder.Precalc(kDataFile));
    ASSERT_EQ(twoBit.size(), oneByte.size());
    EXPECT_TRUE(twoBit == oneByte);

    TGlobalRegister reg(precalc::KeyOf("Pp"));
    ASSERT_TRUE(reg.Load(true, true));
    std::mt19937_64 random(104);
    // Stored mates in up to three (they are few), and positions drawn at random.
    std::vector<std::uint64_t> indexes;
    for (std::uint64_t i = 1; i < oneByte.size(); ++i)
        if (oneByte[i] >= 1 && oneByte[i] <= 3)
            indexes.push_back(i);
    std::shuffle(indexes.begin(), indexes.end(), random);
    indexes.resize(std::min<std::size_t>(indexes.size(), 200));
    for (int trial = 0; trial < 600; ++trial)
        indexes.push_back(1 + random() % (reg.GetIndexCount() - 1));
    int checked = 0;
    int mates = 0;
    for (const std::uint64_t index : indexes) {
        TChessboard placed;
        if (!reg.SetPositionFromIndexWithPawns(index, placed))
            continue;
        perft::TRoot root;
        if (!perft::SetUpUnchecked(root, FenOf(placed), 5) || !bruteforce::IsPlayable(root.board))
            continue;
        const WORD value = reg.GetValueOfIndex(index);
        const int n = value == 0 ? 0 : (value + 1) / 2;
        ++checked;
        if (n >= 1 && n <= 3) {
            ++mates;
            EXPECT_TRUE(keeping_the_type::WhiteMates(root.board, n)) << FenOf(placed);
            if (n > 1) {
                EXPECT_FALSE(keeping_the_type::WhiteMates(root.board, n - 1)) << FenOf(placed);
            }
        } else {
            EXPECT_FALSE(keeping_the_type::WhiteMates(root.board, 3)) << FenOf(placed) << " stored as " << value;
        }
    }
    EXPECT_GE(checked, 400);
    EXPECT_GE(mates, 100);
}

// The end of the 2-bit form moves its table aside and its value file into the
// data file's place; when the table cannot be moved (a folder of files stands
// under its name), the run fails rather than report a success, and the value
// file, which holds every value, stays.
TEST(Generation, TheTwoBitFormsFinalMoveThatFailsIsAFailure)
{
    precalc::TDataFolder folder("tq_generate_two_bit_final_move");
    const std::filesystem::path blocker = folder.Precalc("Q.precalc.BIT_DATA");
    std::filesystem::create_directories(blocker);
    precalc::WriteBytes(blocker / "kept", {1});
    TGenerationOptions options = TwoThreads();
    options.bTwoBitForm = true;
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_EQ(outcome.message, "Error writing to file: " + folder.Precalc("Q.precalc").string());
    EXPECT_TRUE(std::filesystem::exists(folder.Precalc("Q.precalc.details")));
}

} // namespace
