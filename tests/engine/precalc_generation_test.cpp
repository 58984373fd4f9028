// Generation of precalculated data for small types, checked position by
// position against an independent retrograde analysis.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/precalc/generation.h"
#include "engine/precalc/level_mate_search.h"
#include "registers/global/global_register.h"
#include "support/precalc_files.h"
#include "support/retrograde_kxk.h"

namespace {

// Returns the lowest-numbered square holding the man, so the answer is unique only when a single
// such man stands on the board, as in the types tested here. When there is none the result is -1,
// which callers would have to check before using it as a square.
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
    // piece and man must name the same piece: piece builds the independent analysis, man finds
    // that piece on the generated board.
    retrograde::TPiece piece;
    BYTE man;
    // Counted in moves, not plies, and used to check both the generated data and the independent
    // analysis.
    int longest; // the published longest mate
};

class GeneratedKxk : public ::testing::TestWithParam<TKxkCase> {};

TEST_P(GeneratedKxk, EveryValueIsTheIndependentDistanceToMate)
{
    const TKxkCase& c = GetParam();
    precalc::TDataFolder folder("tq_generate_kxk");
    const TGenerationOutcome outcome = GeneratePrecalcData(c.name, TwoThreads());
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    EXPECT_EQ(outcome.longestMate, c.longest);

    const retrograde::TKxk truth(c.piece);
    // The reference is checked against the known length first, so a broken reference stops the
    // test before it is used to judge single positions.
    ASSERT_EQ(truth.Longest(), c.longest);
    TGlobalRegister reg(precalc::KeyOf(c.name));
    ASSERT_TRUE(reg.Load(true, true));
    std::uint64_t compared = 0;
    for (std::uint64_t i = 1; i < reg.GetIndexCount(); ++i) {
        TChessboard p;
        // Indexes that yield no position are skipped and do not count as compared.
        if (!reg.SetPositionFromIndex(i, p))
            continue;
        const int expected = truth.MateIn(p.WhiteKingSquare(), p.BlackKingSquare(), SquareOf(p, c.man));
        // A negative answer gives no distance to compare; the formula below would turn -1 into -3.
        if (expected < 0)
            continue;
        const WORD value = reg.GetValueOfIndex(i);
        // Stored values count plies with the mating side to move: mate in 1 is 1, mate in 10 is 2
        // * 10 - 1 = 19. Zero needs its own case, since the formula would give -1.
        ASSERT_EQ(value, expected == 0 ? 0 : 2 * expected - 1) << "index " << i;
        ++compared;
    }
    // The loop skips positions in two places, so without this floor it could pass having compared
    // almost nothing.
    EXPECT_GT(compared, 20000u);
    // The working files of the levels are gone or final: no save was left pending.
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc(std::string(c.name) + ".precalc.SAVE_PENDING")));
}

// The lambda names the cases by type, giving the suffixes Q and R; these names must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Types, GeneratedKxk,
                         ::testing::Values(TKxkCase{"Q", retrograde::TPiece::Queen, WHITE_QUEEN, 10},
                                           TKxkCase{"R", retrograde::TPiece::Rook, WHITE_ROOK, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Generation, APendingSaveMarkerRefusesToGoOn)
{
    precalc::TDataFolder folder("tq_generate_marker");
    // The marker is written without content, so its presence alone has to stop the run.
    precalc::WriteBytes(folder.Precalc("Q.precalc.SAVE_PENDING"), {});
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", TwoThreads());
    EXPECT_EQ(outcome.result, TGenerationResult::Cancelled);
    EXPECT_NE(outcome.message.find("This indicates a failure during save."), std::string::npos);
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

TEST(Generation, StopEndsAsCancelledAndTheRunResumesFromTheSavedLevel)
{
    precalc::TDataFolder folder("tq_generate_stop");
    TGenerationOptions options = TwoThreads();
    int levelsSeen = 0;
    // A first run stopped after a few levels.
    {
        TGenerationOptions first = options;
        // Atomic because the run uses two threads and the callback may be polled from more than
        // one.
        std::atomic<int> polls{0};
        // The first 400 polls let the run go on; the 401st and later ones ask it to stop.
        first.isStopped = [&] { return ++polls > 400; };
        const TGenerationOutcome outcome = GeneratePrecalcData("Q", first);
        EXPECT_EQ(outcome.result, TGenerationResult::Cancelled);
        levelsSeen = outcome.levels;
    }
    ASSERT_TRUE(std::filesystem::exists(folder.Precalc("Q.precalc.iter")));
    // Stays -1 if the callback is never called, which the check for at least 1 then catches.
    int asked = -1;
    options.continueAfterSavedLevel = [&](int moves) {
        asked = moves;
        return true;
    };
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
    ASSERT_EQ(outcome.result, TGenerationResult::Done) << outcome.message;
    EXPECT_GE(asked, 1);
    EXPECT_GT(levelsSeen, 1);
    // Levels are plies and the callback gets moves, so two levels share a number: 5 gives 4 / 2 +
    // 1 = 3, and 6 gives 5 / 2 + 1 = 3.
    EXPECT_EQ(asked, (levelsSeen - 1) / 2 + 1); // the level saved before the stop
    // The resumed run must reach the same longest mate as the uninterrupted one in the Q case
    // above.
    EXPECT_EQ(outcome.longestMate, 10);
}

} // namespace
