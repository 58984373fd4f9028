// Whether White can stop a black pawn on its way down, from the board alone.
#include <gtest/gtest.h>

#include "engine/heuristics/promotion_races/black_pawn_race.h"
#include "support/placement_board.h"
#include "support/squares.h"

// Each row builds a board from a placement and a ply count, asks SearchBlackPawnRaceWithFlag about
// one square, and compares both the returned verdict and the flag it reports. The board is then
// compared with a copy taken beforehand, so the answer must leave the position unchanged.
TEST(BlackPawnRace, ClassifiesOnePawn)
{
    struct Case {
        const char* placement;
        WORD plies;
        const char* pawn;
        BYTE expected;
        BYTE flag;
        const char* why;
    };
    // The three rows with a rook on a3 share the verdict and differ in the flag: adding a pawn on
    // e2 or a bishop on h2 turns 1 into 0.
    const Case cases[] = {
        {"7k/8/8/8/3pK3/3p4/8/8", 5, "d4", kBlackPawnStopped, 0, "the king takes, but a black pawn stands in front"},
        {"7k/8/8/4K3/3p4/8/8/8", 5, "d4", kBlackPawnTakenAtOnce, 0, "the king next to an undefended pawn"},
        {"K6k/8/8/8/3p4/2N5/8/8", 4, "d4", kBlackPawnRuns, 0, "Black takes the knight onto an unguarded square"},
        {"1k5K/8/8/3p4/8/R7/8/8", 5, "d5", kBlackPawnStopped, 1, "the lone rook holds d3, nothing else below"},
        {"1k5K/8/8/3p4/8/R7/4p3/8", 5, "d5", kBlackPawnStopped, 0, "a black pawn stands in the files below d3"},
        {"2k4K/8/8/3p4/8/R7/7B/8", 5, "d5", kBlackPawnStopped, 0, "two white figures: any attack stops the pawn"},
        {"k6K/8/8/3p4/8/8/8/8", 5, "d5", kBlackPawnRuns, 0, "nothing stops the pawn"},
        {"k6K/8/8/8/8/8/8/8", 5, "a1", kBlackPawnRuns, 0, "on the first rank only the first step counts"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement, c.plies);
        const TChessboard before = b;
        // Reset for each row, so an expected 1 must come from this call.
        BYTE flag = 0;
        // Squares count from a1 = 0 along the ranks: d4 is 27, giving file 3 and rank 3.
        const int s = Sq(c.pawn);
        EXPECT_EQ(SearchBlackPawnRaceWithFlag(b, s % 8, s / 8, &flag), c.expected) << c.placement << ": " << c.why;
        EXPECT_EQ(flag, c.flag) << c.placement << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement;
    }
}
