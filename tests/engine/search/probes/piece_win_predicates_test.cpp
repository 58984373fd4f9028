// A white man winning a black figure at once, a check that also wins a black
// man, and the safe move of a threatened black man.
#include <gtest/gtest.h>

#include <string>

#include "board/special_heuristics.h"
#include "engine/search/probes/piece_win_predicates.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"

// The three table tests share one path: a FEN and a ply count build a fresh position, a byte copy
// is taken, the probe answers for one square, and the position must still equal the copy. That
// last check matters because a probe may try moves while it works, yet its caller goes on with the
// same position. The closing test uses a single position and asks the same question twice under
// different counting.
TEST(PieceWinTests, WhiteManWinsBlackFigure)
{
    struct Case {
        const char* fen;
        const char* square;
        // Limits which white man may do the winning, not which black man is won: with it Rd1 still
        // wins the bishop on d5, while Bb3 no longer wins the rook there.
        bool bSweepingRook;
        bool bExpected;
        const char* why;
    };
    // Several rows are pairs that differ in one detail, so keep both halves together. With the
    // black rook on e8, Bxd4 would open the e-file to the king on e1; with that rook on a8 the
    // same capture wins the knight.
    const Case cases[] = {
        {"7k/8/8/8/8/3n4/3K4/8 w - - 0 1", "d2", false, true, "the king takes an undefended knight"},
        {"7k/8/8/8/8/3p4/3K4/8 w - - 0 1", "d2", false, false, "a pawn is no figure"},
        {"7k/8/8/8/4p3/3n4/3K4/8 w - - 0 1", "d2", false, false, "the knight is defended by the e4 pawn"},
        {"7k/8/8/4b3/8/2B5/8/K7 w - - 0 1", "c3", false, true, "pinned on the diagonal, the bishop takes along it"},
        {"4r2k/8/8/8/3n4/4B3/8/4K3 w - - 0 1", "e3", false, false, "pinned on the file, the bishop takes nothing"},
        {"r6k/8/8/8/3n4/4B3/8/4K3 w - - 0 1", "e3", false, true, "unpinned, the bishop takes the knight"},
        {"7k/8/8/3b4/8/8/8/3R2K1 w - - 0 1", "d1", false, true, "the rook takes an undefended bishop"},
        {"7k/8/8/3b4/8/8/8/3R2K1 w - - 0 1", "d1", true, true, "a rook still counts for the sweeping rook"},
        {"7k/8/8/3r4/8/1B6/8/6K1 w - - 0 1", "b3", false, true, "the bishop wins the rook"},
        {"7k/8/8/3r4/8/1B6/8/6K1 w - - 0 1", "b3", true, false, "with the sweeping rook only a rook counts"},
        {"7k/8/4p3/3q4/8/8/8/3Q2K1 w - - 0 1", "d1", false, false, "queen for a defended queen wins nothing"},
        {"7k/8/8/3q4/8/8/8/3Q2K1 w - - 0 1", "d1", false, true, "the black queen undefended"},
        {"7k/8/8/8/8/2n5/3P4/K7 w - - 0 1", "d2", false, true, "the pawn takes a knight"},
    };
    for (const Case& c : cases) {
        // Built anew for every case, so the heuristic bit set for one row cannot leak into the
        // next.
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 5)) << c.fen;
        if (c.bSweepingRook)
            setup.root.m_dwSpecialHeuristics |= SH_SWEEPINGWHITEROOK;
        // Copied after the flag is set; a copy taken earlier would differ in that bit and fail the
        // comparison below.
        const TChessboard before = setup.root;
        EXPECT_EQ(CanWhitePieceWinBlackFigure(setup.root, Sq(c.square)), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(PieceWinTests, CheckWinsBlackMan)
{
    struct Case {
        const char* fen;
        const char* move;
        const char* square;
        bool bExpected;
        const char* why;
    };
    // The attack on a8 need not come from the checking man: after e2e4 the pawn checks f5 while
    // Ra1 attacks the rook. What decides is whether Black can answer the check by taking
    // something, as dxe3 does.
    const Case cases[] = {
        {"r3k3/8/8/1N6/8/8/8/6K1 w - - 0 1", "b5c7", "a8", true, "the knight forks king and rook"},
        {"r3k3/5R2/8/1N6/8/8/8/6K1 w - - 0 1", "b5c7", "a8", false, "Kxf7 takes a white man"},
        {"r3k3/5R2/6P1/1N6/8/8/8/6K1 w - - 0 1", "b5c7", "a8", true, "the rook on f7 is guarded"},
        {"r3k3/8/1p6/1N6/8/8/8/6K1 w - - 0 1", "b5c7", "a8", true, "the b6 pawn does not reach c7"},
        {"r3k3/8/8/1N6/8/8/8/6K1 w - - 0 1", "b5d6", "a8", false, "Nd6 checks but does not attack a8"},
        {"r7/8/8/5k2/3p4/8/4P3/R3R2K w - - 0 1", "e2e4", "a8", false, "dxe3 e.p. takes the checking pawn"},
        {"r7/8/8/5k2/8/8/4P3/R3R2K w - - 0 1", "e2e4", "a8", true, "twin: only king steps answer e4+"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 5)) << c.fen;
        const TChessboard before = setup.root;
        // The checking move is passed unplayed, with the position before it.
        EXPECT_EQ(DoesCheckWinBlackManOnSquare(setup.root, Sq(c.square), matesearch::ParseCoordinates(c.move)),
                  c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(PieceWinTests, ThreatenedBlackManSafeMove)
{
    struct Case {
        const char* fen;
        // Must agree with the side to move in the FEN: 4 goes with Black, 5 with White.
        WORD plies;
        const char* square;
        bool bExpected;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/4p3/4P3/K7 b - - 0 1", 4, "e3", false, "the pawn cannot move"},
        {"7k/8/8/8/8/4p3/8/K7 b - - 0 1", 4, "e3", true, "e2 is a safe push"},
        {"7k/8/8/8/8/4p3/8/K7 w - - 0 1", 5, "e3", true, "White to move: after a pass"},
        {"7k/8/8/8/8/4p3/4P3/K7 w - - 0 1", 5, "e3", false, "White to move: still blocked after a pass"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(HasBlackManSafeMove(setup.root, Sq(c.square)), c.bExpected) << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(PieceWinTests, PawnTakenAfterItsMoveIsLostOnlyWhenCounted)
{
    // After e2 the white king takes the pawn.
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/8/4pK2/8/8 b - - 0 1", 4));
    // The only pawn move is e3-e2, where Kxe2 follows. Without a third argument that loss does not
    // make the move unsafe; with Counted it does.
    EXPECT_TRUE(HasBlackManSafeMove(setup.root, Sq("e3")));
    EXPECT_FALSE(HasBlackManSafeMove(setup.root, Sq("e3"), TPawnLoss::Counted));
}
