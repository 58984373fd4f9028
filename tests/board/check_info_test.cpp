#include <gtest/gtest.h>

#include "board/check_info.h"
#include "board/validation.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {

TEST(CheckInformation, RecomputesCheckersAndEdgeDistance)
{
    TChessboard b = placement::Board("8/8/8/8/3k4/8/8/K7");
    // Move the black king to b7 and add a white rook on h7 and a black knight on c4
    // by hand, keeping counts and king squares in step but not the check fields.
    b.m_aBoard[Sq("d4")] = PIECE_EMPTY;
    b.m_aBoard[Sq("b7")] = BLACK_KING;
    b.m_byBlackKingFile = 1;
    b.m_byBlackKingRank = 6;
    b.m_aBoard[Sq("h7")] = WHITE_ROOK;
    b.m_nWhiteRooks = 1;
    b.m_aBoard[Sq("c4")] = BLACK_KNIGHT;
    b.m_nBlackKnights = 1;
    ASSERT_TRUE(b.SetCheckersAndEdgeDistance());
    EXPECT_EQ(b.m_chBlackKingChecker, Sq("h7"));
    EXPECT_EQ(b.m_chWhiteKingChecker, NO_CHECKER);
    EXPECT_EQ(BlackKingEdgeDistance(b), 1);
    EXPECT_EQ(b.m_wPositionBits & ~kEdgeDistanceMask, 4);

    // The knight goes to b3 and checks the king on a1 instead of the rook on b7.
    b.m_aBoard[Sq("c4")] = PIECE_EMPTY;
    b.m_aBoard[Sq("b3")] = BLACK_KNIGHT;
    b.m_aBoard[Sq("h7")] = PIECE_EMPTY;
    b.m_aBoard[Sq("h8")] = WHITE_ROOK;
    ASSERT_TRUE(b.SetCheckersAndEdgeDistance());
    EXPECT_EQ(b.m_chBlackKingChecker, NO_CHECKER);
    EXPECT_EQ(b.m_chWhiteKingChecker, Sq("b3"));
}

// Both kings in check: the answer is false, both checker bytes are written and
// nothing else changes (the edge distance stays as it was).
TEST(CheckInformation, BothKingsInCheckWritesOnlyTheCheckers)
{
    TChessboard b = placement::Board("8/8/8/8/3k4/8/8/K7");
    b.m_aBoard[Sq("d4")] = PIECE_EMPTY;
    b.m_aBoard[Sq("b2")] = BLACK_KING; // touching the white king on a1
    b.m_byBlackKingFile = 1;
    b.m_byBlackKingRank = 1;
    const TChessboard before = b;
    EXPECT_FALSE(b.SetCheckersAndEdgeDistance());
    EXPECT_EQ(b.m_chWhiteKingChecker, Sq("b2"));
    EXPECT_EQ(b.m_chBlackKingChecker, Sq("a1"));
    TChessboard expected = before;
    expected.m_chWhiteKingChecker = b.m_chWhiteKingChecker;
    expected.m_chBlackKingChecker = b.m_chBlackKingChecker;
    EXPECT_TRUE(placement::SameBytes(b, expected));
}

} // namespace
