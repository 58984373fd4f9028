// Mobility counts and reply tests of the first-move preparation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/mobility/mobility_counts.h"
#include "engine/search/probes/child_passes.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "engine/heuristics/mobility/immobility_state.h"

TEST(MobilityCounts, MobileBlackFigures)
{
    struct Case {
        const char* fen;
        WORD plies;
        int upToTwo;
        const char* why;
    };
    const Case cases[] = {
        {"k7/p7/8/8/8/8/8/7K b - - 0 1", 4, 0, "only the king and a pawn"},
        {"k7/8/8/8/3n4/8/8/7K b - - 0 1", 4, 1, "one knight"},
        {"k7/8/8/2b5/3n4/4r3/8/7K b - - 0 1", 4, 2, "three figures: the count stops at two"},
        {"k7/8/8/2b5/3n4/4r3/8/7K w - - 0 1", 5, 2, "White to move: counted after a pass"},
        // White passes in double check from b7 and c3: both checkers count without a
        // move test, the rook pinned on a8-c6 too.
        {"k7/1r6/2B5/8/8/2n5/8/1K6 w - - 0 1", 5, 2, "both checkers of a double check"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        setup.context->m_immobilityState.NoteMobileBlackFigure(99);
        const TChessboard before = setup.root;
        EXPECT_EQ(CountMobileBlackFiguresUpToTwo(setup.root), c.upToTwo) << c.fen << ": " << c.why;
        EXPECT_EQ(HasMobileBlackFigure(setup.root), c.upToTwo != 0) << c.fen;
        if (c.upToTwo == 0)
            EXPECT_EQ(setup.context->m_immobilityState.MobileBlackFigureSquare(), 99) << c.fen << ": the square is kept";
        else
            EXPECT_TRUE(IsBlackPiece(setup.root.m_aBoard[setup.context->m_immobilityState.MobileBlackFigureSquare()])) << c.fen;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

TEST(MobilityCounts, RepliesOnStalemateAndCheckmate)
{
    matesearch::TPositionSetup stalemate;
    ASSERT_TRUE(stalemate.SetUpWithPlies("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 10));
    EXPECT_FALSE(DoAllBlackRepliesAllowWhitePromotion(stalemate.root));
    EXPECT_FALSE(DoAllBlackRepliesAllowMateInFour(stalemate.root));
    matesearch::TPositionSetup mate;
    ASSERT_TRUE(mate.SetUpWithPlies("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 10));
    EXPECT_TRUE(DoAllBlackRepliesAllowWhitePromotion(mate.root));
    EXPECT_TRUE(DoAllBlackRepliesAllowMateInFour(mate.root));
}

TEST(MobilityCounts, SafeMovesOfBlackMan)
{
    struct Case {
        const char* fen;
        WORD plies;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/3n4/8/8/7K b - - 0 1", 4, 8, "all eight jumps are safe"},
        {"k7/8/8/8/3n4/8/8/4R2K b - - 0 1", 4, 6, "the rook takes on e2 and e6"},
        {"k7/8/8/8/3n4/8/8/4R2K w - - 0 1", 5, 6, "White to move: counted after a pass"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        EXPECT_EQ(CountSafeMovesOfBlackMan(setup.root, Sq("d4")), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(MobilityCounts, MobileWhiteMen)
{
    struct Case {
        const char* fen;
        WORD plies;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/8/8/P7/K7 w - - 0 1", 5, 2, "king and pawn can move"},
        {"k7/8/8/8/8/8/P7/K7 b - - 0 1", 4, 2, "Black to move: counted after a pass"},
        {"k7/8/8/8/8/p7/P7/K7 w - - 0 1", 5, 1, "the blocked pawn does not count"},
        {"k7/8/8/8/8/8/8/R3K3 b - - 0 1", 4, 0, "Black in check cannot pass"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        EXPECT_EQ(CountMobileWhiteMen(setup.root), c.expected) << c.fen << ": " << c.why;
    }
}

// Black (Kb8) passes in double check from Rb2 and Nc6: both checkers count
// without a move test, the rook pinned on a1-c3 too, and Ka1 (a2 and b1 are
// free) by its legal moves.
TEST(MobilityCounts, MobileWhiteMenAfterABlackPassOutOfDoubleCheck)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("1k6/8/2N5/8/8/2b5/1R6/K7 b - - 0 1", 4));
    ASSERT_EQ(setup.root.m_chBlackKingChecker, DOUBLE_CHECK);
    TChessboard* pass = MakeBlackPassOnChildCopy(setup.root);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(CountMobileWhiteMen(*pass), 3);
}

// A white man in front of a black pawn that stands next to a listed figure
// is left out, whether the pawn is marked as unable to advance or not: the
// bishop d4 under the pawn d5 beside the rook e5; the king h1 (g1, g2 and h2
// free) counts.
TEST(MobilityCounts, AWhiteManUnderAMarkedPawnNextToAListedFigureIsLeftOut)
{
    for (const bool bMarked : {false, true}) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies("k7/8/8/3pr3/3B4/8/8/7K w - - 0 1", 5));
        if (bMarked)
            setup.root.m_aBoard[Sq("d5")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
        TSearchContext& context = *setup.root.m_pSearchContext;
        context.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("e5")));
        context.m_unblockState.SetBlockingFigureCount(1);
        EXPECT_EQ(CountMobileWhiteMen(setup.root), 1) << bMarked;
        context.m_unblockState.SetBlockingFigureCount(0);
        EXPECT_EQ(CountMobileWhiteMen(setup.root), 2) << bMarked << ": without the list the bishop counts";
    }
}

TEST(MobilityCounts, BlackFiguresWithUsefulMoves)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("k7/8/8/8/3n4/8/8/7K b - - 0 1", 4));
    EXPECT_EQ(CountBlackFiguresWithUsefulMoves(setup.root), 1);
    matesearch::TPositionSetup quiet;
    ASSERT_TRUE(quiet.SetUpWithPlies("k7/8/8/8/3n4/8/8/7K w - - 0 1", 5));
    EXPECT_FALSE(IsWhiteKingExposedToUncapturableChecks(quiet.root));
}

// White in double check passes: no black move is tried (each checker could
// take the king). The two checkers count, and so does every other figure with
// a legal move: Nh4-g3 uncovers the h8 rook, the bishop on c8 can move.
TEST(MobilityCounts, BlackFiguresWithUsefulMovesAfterAPassOutOfDoubleCheck)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("k1b4r/8/8/8/7n/8/P7/7K b - - 0 1", 6));
    TChessboard* checked = matesearch::Play(setup.root, "h4g3");
    ASSERT_NE(checked, nullptr);
    ASSERT_EQ(checked->m_chWhiteKingChecker, DOUBLE_CHECK);
    const TChessboard before = *checked;
    EXPECT_EQ(CountBlackFiguresWithUsefulMoves(*checked), 3);
    EXPECT_EQ(std::memcmp(&before, checked, sizeof before), 0);
}
