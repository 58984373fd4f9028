/*
 * Runs position validation on boards written as placement strings and checks both its answer and
 * the fields it rebuilds, then checks the conversion between square names and numbers.
 * ValidatePosition throws a ChessException with a reason, while TryValidatePosition returns false
 * for the same boards. Tests that call them start from placement::Squares, so that old values can
 * be planted first; the others read the derived fields straight from placement::Board.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/validation.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {


// The message is compared word for word, and its opening "Pawns" also tells the second test that
// the scan stopped early, so a new wording has to be followed up there.
struct BadCase {
    const char* placement;
    const char* message;
};

const BadCase kBadPositions[] = {
    {"p3k3/8/8/8/8/8/8/4K3", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
    {"4k3/8/8/8/8/8/8/4K2P", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
    {"4k3/8/8/8/8/8/8/8", "Illegal number of kings."},
    {"4k2k/8/8/8/8/8/8/4K3", "Illegal number of kings."},
    {"4K3/8/8/8/8/8/8/K7", "Illegal number of kings."},
    // The scan meets the pawn before it can count the kings.
    {"p7/8/8/8/8/8/8/8", "Pawns cannot occupy 1st nor 8th line of the chessboard."},
    {"8/8/8/3kK3/8/8/8/8", "Both kings attacked."},
    {"4k2R/8/8/8/8/8/8/r3K3", "Both kings attacked."},
};

TEST(PositionValidation, RejectsImpossiblePositionsWithTheirReason)
{
    for (const auto& c : kBadPositions) {
        TChessboard b = placement::Squares(c.placement);
        try {
            b.ValidatePosition(true);
            ADD_FAILURE() << c.placement << " was accepted";
        } catch (const ChessException& e) {
            EXPECT_EQ(e.m_strMessage, c.message) << c.placement;
        }
    }
}

// A pawn on an edge rank stops the scan half-way: the record is put back.
// The other failures leave the fields rebuilt from the whole board.
TEST(PositionValidation, OnlyAScanStoppedHalfWayLeavesTheRecordUntouched)
{
    for (const auto& c : kBadPositions) {
        TChessboard b = placement::Squares(c.placement);
        b.m_dwSpecialHeuristics = 0x1234;
        b.m_nWhiteRooks = 7; // stale derived data must not be half rewritten
        const TChessboard before = b;
        const bool bHalfDone = std::string(c.message).rfind("Pawns", 0) == 0;
        EXPECT_THROW(b.ValidatePosition(true), ChessException);
        // Checks both directions: after a pawn on an edge rank the bytes must match, after the
        // other failures they must not. The 7 planted above makes sure of a difference, since no
        // placement has seven white rooks.
        EXPECT_EQ(placement::SameBytes(b, before), bHalfDone) << c.placement;
        TChessboard tried = before;
        EXPECT_FALSE(tried.TryValidatePosition(true)) << c.placement;
        EXPECT_EQ(placement::SameBytes(tried, before), bHalfDone) << c.placement;
        if (!bHalfDone) {
            const std::string text = c.placement;
            // Each R in the text is one white rook, so the last position gives 1 and the other
            // rebuilt ones 0.
            EXPECT_EQ(tried.m_nWhiteRooks, std::count(text.begin(), text.end(), 'R')) << c.placement;
        }
    }
}

// Kings on d5 and e5 attack each other: invalid, with both checkers written.
TEST(PositionValidation, BothKingsInCheckLeaveBothCheckers)
{
    TChessboard b = placement::Squares("8/8/8/3kK3/8/8/8/8");
    EXPECT_FALSE(b.TryValidatePosition(true));
    // Each field names the square of the attacker, not of the king attacked.
    EXPECT_EQ(b.m_chWhiteKingChecker, Sq("d5"));
    EXPECT_EQ(b.m_chBlackKingChecker, Sq("e5"));
}

TEST(PositionValidation, TryValidatePositionAcceptsWhatValidatePositionAccepts)
{
    TChessboard b = placement::Squares("r3k2r/8/8/8/8/8/8/R3K2R");
    EXPECT_TRUE(b.TryValidatePosition(true));
    EXPECT_EQ(b.m_nWhiteRooks, 2);
    EXPECT_EQ(b.m_nBlackRooks, 2);
}

TEST(PositionValidation, RebuildsCountsKingsAndCheckers)
{
    // White king and rook against the black king in check: valid whoever is to move.
    TChessboard b = placement::Squares("4k3/8/8/8/8/8/4P3/4R1K1");
    b.m_wStatus = 0x800;
    // Sets the bits that validation clears (0x3C) together with those it keeps (0x03), so that
    // both effects show.
    b.m_byPlayBits = 0x3F;
    ASSERT_TRUE(b.ValidatePosition(true));
    EXPECT_EQ(b.m_byWhiteKingFile, 6);
    EXPECT_EQ(b.m_byWhiteKingRank, 0);
    EXPECT_EQ(b.m_byBlackKingFile, 4);
    EXPECT_EQ(b.m_byBlackKingRank, 7);
    EXPECT_EQ(b.m_nWhiteRooks, 1);
    EXPECT_EQ(b.m_nWhitePawns, 1);
    EXPECT_EQ(b.m_chWhiteKingChecker, NO_CHECKER);
    EXPECT_EQ(b.m_chBlackKingChecker, NO_CHECKER); // the pawn on e2 shields the king

    // Writing the square by hand leaves the pawn count at 1 and the check unrecorded until the
    // next validation rebuilds them.
    b.m_aBoard[Sq("e2")] = PIECE_EMPTY;
    ASSERT_TRUE(b.ValidatePosition(true));
    EXPECT_EQ(b.m_nWhitePawns, 0);
    EXPECT_EQ(b.m_chBlackKingChecker, Sq("e1"));
    EXPECT_EQ(b.m_wStatus, 0);
    EXPECT_EQ(b.m_byPlayBits & 0x3C, 0); // capture records cleared
    EXPECT_EQ(b.m_byPlayBits & 0x03, 0x03); // one-colour bits kept
}

TEST(PositionValidation, DoubleCheckIsCodedAs64)
{
    // Black to move after the knight's discovered check from e4.
    TChessboard b = placement::Board("4k3/8/3N4/8/8/8/8/4R1K1", 4);
    // The knight on d6 and the rook on the open e-file both attack e8. One field cannot name two
    // squares, so a value past 63 is used.
    EXPECT_EQ(b.m_chBlackKingChecker, DOUBLE_CHECK);
}

TEST(PositionValidation, ClearsHeuristicsOnlyWhenAsked)
{
    TChessboard b = placement::Squares("4k3/8/8/8/8/8/8/4K3");
    b.m_dwSpecialHeuristics = 0x44;
    b.m_wStatus = 0x820;
    b.m_dwHeurParams = 0x99;
    // The call with false has to come first, because the one with true wipes the values that this
    // one must leave alone.
    ASSERT_TRUE(b.ValidatePosition(false));
    EXPECT_EQ(b.m_dwSpecialHeuristics, 0x44u);
    EXPECT_EQ(b.m_wStatus, 0x820);
    ASSERT_TRUE(b.ValidatePosition(true));
    EXPECT_EQ(b.m_dwSpecialHeuristics, 0u);
    EXPECT_EQ(b.m_wStatus, 0);
    EXPECT_EQ(b.m_dwHeurParams, 0x99u);
}

TEST(PositionValidation, BishopsOfBothColoursKeepTheListsValid)
{
    TChessboard b = placement::Board("4k3/8/8/8/8/8/8/2B1KB2");
    EXPECT_EQ(b.m_nWhiteBishops, 2);
    EXPECT_EQ(b.m_bPieceSquaresValid, 1);
    EXPECT_EQ(b.m_aWhiteBishopSquares[0], Sq("c1"));
    EXPECT_EQ(b.m_aWhiteBishopSquares[1], Sq("f1"));

    // c1 is 2 and e3 is 20. The count of 2 is still right; only the lists are given up.
    TChessboard same = placement::Board("4k3/8/8/8/8/4B3/8/2B1K3"); // c1 and e3: both dark
    EXPECT_EQ(same.m_nWhiteBishops, 2);
    EXPECT_EQ(same.m_bPieceSquaresValid, 0);
}

TEST(PositionValidation, SecondQueenOrThirdRookClearsTheLists)
{
    // The text names a2 (8) before h1 (7), yet the recorded queen is the one with the lower
    // number.
    TChessboard queens = placement::Board("4k3/8/8/8/8/8/Q7/4K2Q");
    EXPECT_EQ(queens.m_nWhiteQueens, 2);
    EXPECT_EQ(queens.m_bPieceSquaresValid, 0);
    EXPECT_EQ(queens.m_byWhiteQueenSquare, Sq("h1")); // first in square order

    TChessboard rooks = placement::Board("4k3/8/8/8/8/8/R7/R3K2R");
    EXPECT_EQ(rooks.m_nWhiteRooks, 3);
    EXPECT_EQ(rooks.m_bPieceSquaresValid, 0);

    TChessboard knights = placement::Board("4k3/8/8/8/8/8/8/1N2K1N1");
    EXPECT_EQ(knights.m_bPieceSquaresValid, 1);
    EXPECT_EQ(knights.m_aWhiteKnightSquares[0], Sq("b1"));
    EXPECT_EQ(knights.m_aWhiteKnightSquares[1], Sq("g1"));
}

TEST(PositionValidation, StoresBlackKingEdgeDistance)
{
    struct Case {
        const char* placement;
        int distance;
    };
    // The distance is the smallest to any of the four edges: c6 has file 2 and rank 5, so it is 2
    // and 5 from the side edges, 5 and 2 from the others, which gives 2.
    const Case cases[] = {
        {"8/8/8/8/3k4/8/8/K7", 3}, // d4
        {"8/1k6/8/8/8/8/8/K7", 1}, // b7
        {"8/8/8/7k/8/8/8/K7", 0},  // h5
        {"8/8/2k5/8/8/8/8/K7", 2}, // c6
    };
    for (const auto& c : cases) {
        TChessboard b = placement::Board(c.placement);
        EXPECT_EQ(BlackKingEdgeDistance(b), c.distance) << c.placement;
        EXPECT_EQ(b.m_wPositionBits & ~kEdgeDistanceMask, 4) << c.placement; // other bits kept
    }
}

TEST(SquareNames, String2FieldReadsFileLetterAndRankDigit)
{
    struct Case {
        const char* text;
        int square;
    };
    // Rank times 8 plus file: e4 is 3 * 8 + 4 = 28. Small and capital letters are both read, and
    // text after the first two characters is ignored.
    const Case cases[] = {{"a1", 0}, {"h1", 7}, {"E4", 28}, {"e4", 28}, {"a8", 56}, {"h8", 63}, {"h8-g6 and more", 63}};
    for (const auto& c : cases)
        EXPECT_EQ(String2Field(c.text), c.square) << c.text;
}

TEST(SquareNames, String2FieldRejectsOtherTexts)
{
    // Just outside the files and ranks, too short, the wrong way round, and with a leading space
    // that is not skipped. The error is thrown as a std::string that ends with the whole text.
    for (const char* text : {"i1", "a9", "a0", "", "e", "4e", " e4"}) {
        try {
            String2Field(text);
            ADD_FAILURE() << '"' << text << "\" was accepted";
        } catch (const std::string& message) {
            EXPECT_EQ(message, std::string("Error in String2Field() ") + text);
        }
    }
}

TEST(SquareNames, FieldNameIsTheInverseOfString2Field)
{
    for (int sq = 0; sq < 64; ++sq)
        EXPECT_EQ(String2Field(FieldName(sq)), sq);
    EXPECT_EQ(FieldName(64), "??");
}

} // namespace
