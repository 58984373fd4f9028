// Mobility counts and reply tests of the first-move preparation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/mobility_counts.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/placement_board.h"

// The marker 99 is planted in the search context, not in the position, so the byte comparison at
// the end of each case does not see it. A count of 0 must leave the marker standing; any other
// count must replace it with a square that holds a black piece.
TEST(MobilityCounts, MobileBlackFigures)
{
    struct Case {
        const char* fen;
        // The ply counts go with the side to move in all the tables here: even when Black is to
        // move, odd when White is. A new case has to keep to that.
        WORD plies;
        int upToTwo;
        const char* why;
    };
    const Case cases[] = {
        {"k7/p7/8/8/8/8/8/7K b - - 0 1", 4, 0, "only the king and a pawn"},
        {"k7/8/8/8/3n4/8/8/7K b - - 0 1", 4, 1, "one knight"},
        {"k7/8/8/2b5/3n4/4r3/8/7K b - - 0 1", 4, 2, "three figures: the count stops at two"},
        {"k7/8/8/2b5/3n4/4r3/8/7K w - - 0 1", 5, 2, "White to move: counted after a pass"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
        setup.context->m_immobilityState.m_chMobileBlackFigureSquare = 99;
        const TChessboard before = setup.root;
        EXPECT_EQ(CountMobileBlackFiguresUpToTwo(setup.root), c.upToTwo) << c.fen << ": " << c.why;
        // This runs on the same position straight after the count, so the checks on the noted
        // square below cover both functions: neither may write it when there is no mobile figure.
        EXPECT_EQ(HasMobileBlackFigure(setup.root), c.upToTwo != 0) << c.fen;
        if (c.upToTwo == 0)
            EXPECT_EQ(setup.context->m_immobilityState.m_chMobileBlackFigureSquare, 99) << c.fen << ": the square is kept";
        else
            EXPECT_TRUE(IsBlackPiece(setup.root.m_aBoard[setup.context->m_immobilityState.m_chMobileBlackFigureSquare])) << c.fen;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}

// With no legal reply left, "all replies allow it" would be true of any position. The two results
// show that the empty case is decided by the check instead: stalemate answers false, since White
// has gained nothing, and checkmate answers true.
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

// A reply spoils White's quick mate when White has no mate at once after
// it (the brute-force count); a stalemate spoils it too. Under
// SH_FINDFORCEDMATE the replies are judged without it, the packed parameters
// recomputed for the mask they are judged under, and the position gets its
// own mask and parameters back.
TEST(MobilityCounts, BlackReplySpoilingMate)
{
    struct Case {
        const char* fen;
        BYTE spoils;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/6K1/8/8/8/8/R7 b - - 0 1", 0, "Kg8 is the only reply, and Ra8 mates"},
        {"r6k/8/6K1/8/8/8/8/R7 b - - 0 1", 1, "the black rook takes on a1 or checks"},
        {"5r1k/8/6K1/8/8/8/8/R7 b - - 0 1", 1, "the rook on f8 keeps the back rank covered"},
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 1, "stalemate: no mate follows"},
        {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 0, "Black is mated already"},
    };
    for (const Case& c : cases) {
        // Each case runs once with no heuristics and once with forced-mate search switched on; the
        // verdict has to be the same both times.
        for (const DWORD mask : {DWORD{0}, static_cast<DWORD>(SH_FINDFORCEDMATE)}) {
            matesearch::TPositionSetup setup;
            ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 2)) << c.fen;
            TChessboard& p = setup.root;
            // The table is first checked against the brute-force search: two plies are one black
            // reply and White's answer. A wrong row therefore fails here, before the function
            // under test is asked.
            EXPECT_EQ(bruteforce::BlackLosesWithin(p, 2), c.spoils == 0) << c.fen << ": " << c.why;
            p.m_dwSpecialHeuristics = mask;
            p.m_dwHeurParams = ComputeHeurParams(p);
            TChessboard judged = p;
            // This copy differs from the position only in its cleared mask, so the parameters
            // computed from it are those the replies have to be judged under.
            judged.m_dwSpecialHeuristics = 0;
            const DWORD judgedParams = ComputeHeurParams(judged);
            // If both masks packed to the same parameters, the later comparison with the child
            // could not show that they had been recomputed.
            ASSERT_TRUE(mask == 0 || p.m_dwHeurParams != judgedParams) << "the parameters tell the masks apart";
            // Taken after the mask and parameters are set, so the comparison below also proves
            // that these two were restored.
            const TChessboard before = p;
            EXPECT_EQ(HasBlackReplySpoilingMate(p), c.spoils) << c.fen << ": " << c.why;
            EXPECT_TRUE(placement::SameBytes(p, before)) << c.fen << ": mask and parameters put back";
            TMove replies[kMaxMoves];
            // The stalemated and the mated case end here: no reply was played, so the child slot
            // holds nothing to check.
            if (GenerateLegalBlackMoves(p, replies) == 0)
                continue;
            // The last reply tried is left in the child slot with the mask
            // and parameters it was judged under.
            const TChessboard& child = *setup.context->ChildSlot(p.m_shPliesLeft);
            EXPECT_EQ(child.m_dwSpecialHeuristics, DWORD{0}) << c.fen;
            EXPECT_EQ(child.m_dwHeurParams, judgedParams) << c.fen;
        }
    }
}

// From d4 the knight reaches b3, b5, c2, c6, e2, e6, f3 and f5. A rook on e1 commands the e-file
// and so takes on two of them, 8 - 2 = 6. The count must not depend on whether Black is to move or
// White has to pass first.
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

// The king counts as a man here. In the third case the pawn on a3 stops the a2 pawn and also
// guards b2, but Kb1 remains, which gives 1. In the last case the rook on a1 checks the king on
// a8; a pass would leave that king to be taken, so the result is 0 although White has men that
// could move.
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

TEST(MobilityCounts, BlackFiguresWithUsefulMoves)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("k7/8/8/8/3n4/8/8/7K b - - 0 1", 4));
    EXPECT_EQ(CountBlackFiguresWithUsefulMoves(setup.root), 1);
    // A knight checks a king on h1 from f2 or g3, and from d4 it reaches neither in one jump, so
    // Black has no check at hand.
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
    // The double check comes about by playing the move, which leaves White to move with one ply
    // fewer. The knight checks from g3, the rook down the cleared h-file.
    TChessboard* checked = matesearch::Play(setup.root, "h4g3");
    ASSERT_NE(checked, nullptr);
    ASSERT_EQ(checked->m_chWhiteKingChecker, DOUBLE_CHECK);
    // The copy is of the position after the move, not of the root, since that is the board the
    // count works on and must leave unchanged to the last byte.
    const TChessboard before = *checked;
    EXPECT_EQ(CountBlackFiguresWithUsefulMoves(*checked), 3);
    EXPECT_EQ(std::memcmp(&before, checked, sizeof before), 0);
}
