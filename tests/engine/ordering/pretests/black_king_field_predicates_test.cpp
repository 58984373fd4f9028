// The squares around the black king, white men arriving next to it and White's
// hold on a block of squares, on positions whose answers are worked out by hand
// in the comments.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/black_king_field_predicates.h"
#include "support/fen_position.h"
#include "support/position_snapshot.h"
#include "support/squares.h"
#include "board/black_king_zone.h"

// The table varies one condition at a time: the pawn's rank, its distance in files from the king,
// and the square in front of it. The side to move differs between rows that expect the same
// answer, so the result must not hang on whose turn it is.
TEST(BlackKingFieldTests, SeventhRankPawnBesideTheBlackKing)
{
    struct Case {
        const char* fen;
        bool expected;
        const char* why;
    };
    // The first two rows differ only in the knight on e8, which alone turns the answer. In the
    // third, the king's file is 0, so the neighbouring files are 0 and 1 and the pawn on file 2 is
    // too far away.
    const Case cases[] = {
        {"3k4/4P3/8/8/8/8/8/K7 b - - 0 1", true, "e7 beside the king on d8, e8 empty"},
        {"3kn3/4P3/8/8/8/8/8/K7 b - - 0 1", false, "a black knight stands on e8 in front"},
        {"k7/2P5/8/8/8/8/8/K7 w - - 0 1", false, "king on the a-file: only the a- and b-files count"},
        {"k7/1P6/8/8/8/8/8/K7 b - - 0 1", true, "b7 next to the king on a8"},
        {"3k4/8/4P3/8/8/8/8/K7 w - - 0 1", false, "a sixth-rank pawn does not count"},
    };
    // The temporary position lives until the end of the whole expression, so the board passed by
    // dereferencing it stays valid during the call.
    for (const Case& c : cases)
        EXPECT_EQ(HasWhitePawnOnSeventhNearBlackKing(*TFenPosition(c.fen)), c.expected) << c.why;
}

// The tested square is empty in these rows; it serves only as the origin of the jumps. Jumps that
// leave the board must be skipped, not counted as misses, or a1 could never pass with just b3 and
// c2 filled.
TEST(BlackKingFieldTests, KnightJumpsOnBlackMen)
{
    const TSquareCase cases[] = {
        {"7k/8/8/8/8/1p6/2n5/7K b - - 0 1", "a1", true, "the corner's two jumps b3 and c2 hold black men"},
        {"7k/8/8/8/8/1p6/8/7K b - - 0 1", "a1", false, "c2 is empty"},
        {"8/8/8/8/8/1k6/2n5/7K b - - 0 1", "a1", false, "the king on b3 does not count"},
        {"7k/8/8/8/8/1p6/2N5/7K b - - 0 1", "a1", false, "a white knight on c2"},
        {"7k/3p1p2/2p3p1/8/2p3p1/3n1n2/8/K7 b - - 0 1", "e5", true, "all eight jumps from e5 on black men"},
        {"7k/3p1p2/2p3p1/8/2p3p1/3n4/8/K7 b - - 0 1", "e5", false, "f3 is empty"},
    };
    for (const TSquareCase& c : cases)
        EXPECT_EQ(AreAllKnightJumpsOnBlackPieces(*TFenPosition(c.fen), SquareFile(Sq(c.square)), SquareRank(Sq(c.square))),
                  c.expected)
            << c.why;
}

TEST(BlackKingFieldTests, BlackMenNextToTheKing)
{
    struct Case {
        const char* fen;
        // Expected count of neighbouring black men other than pawns.
        int pieces;
        // Here a pawn is enough, so the first row expects a count of 0 together with true.
        bool anyMan;
        const char* why;
    };
    const Case cases[] = {
        {"8/3ppp2/3pkp2/3ppp2/8/8/8/K7 w - - 0 1", 0, true, "eight pawns around e6: no piece, but men"},
        {"8/8/8/8/8/8/8/K6k w - - 0 1", 0, false, "nothing next to h1"},
        {"6rk/6np/8/8/8/8/8/K7 w - - 0 1", 2, true, "rook g8 and knight g7 count, the pawn h7 does not"},
        {"7k/8/6q1/8/8/8/8/K7 w - - 0 1", 0, false, "a queen two squares away is not next to the king"},
    };
    for (const Case& c : cases) {
        TFenPosition p(c.fen);
        EXPECT_EQ(CountBlackPiecesNextToBlackKing(*p), c.pieces) << c.why;
        EXPECT_EQ(HasBlackManNextToBlackKing(*p), c.anyMan) << c.why;
    }
}

// The knight rows mark the limit of one jump: from g6 the distances to d4 are 3 and 2, and e5 is
// reachable, while 3 and 3 is too far. The bishop rows compare the two distances: d6 gives |0 - 2|
// = 2 and passes, d7 gives 3 and fails.
TEST(BlackKingFieldTests, WhiteMenThatCanComeNextToTheKing)
{
    // The black king stands on d4 in every row.
    const TSquareCase cases[] = {
        {"8/6N1/8/8/3k4/8/8/K7 w - - 0 1", "g7", false, "knight three files and three ranks away (sum 6)"},
        {"8/8/6N1/8/3k4/8/8/K7 w - - 0 1", "g6", true, "knight three files and two ranks away"},
        {"7N/8/8/8/3k4/8/8/K7 w - - 0 1", "h8", false, "knight four files away"},
        {"8/4R3/8/4p3/3k4/8/8/K7 w - - 0 1", "e7", true, "rook down the e-file: e6 empty, e5 next to the king not looked at"},
        {"8/4R3/4p3/8/3k4/8/8/K7 w - - 0 1", "e7", false, "e6 is taken before the square next to the king"},
        {"8/8/8/R7/3k4/8/8/K7 w - - 0 1", "a5", true, "rook along the fifth rank over b5 to c5"},
        {"8/8/8/Rp6/3k4/8/8/K7 w - - 0 1", "a5", false, "b5 blocks the rank"},
        {"7Q/8/8/8/3k4/8/8/K7 b - - 0 1", "h8", true, "queen down the diagonal g7, f6 to e5"},
        {"7Q/8/5p2/8/3k4/8/8/K7 w - - 0 1", "h8", false, "f6 blocks the diagonal"},
        {"8/8/5B2/4p3/3k4/8/8/K7 w - - 0 1", "f6", true, "bishop two files and two ranks away: the board is not read"},
        {"8/8/3B4/8/3k4/8/8/K7 w - - 0 1", "d6", true, "bishop on the king's file two ranks away"},
        {"8/3B4/8/8/3k4/8/8/K7 w - - 0 1", "d7", false, "bishop on the king's file three ranks away"},
        {"8/8/8/7B/3k4/8/8/K7 w - - 0 1", "h5", false, "bishop whose diagonals pass the king by (|4 - 1| = 3)"},
        {"8/8/8/8/3k4/8/1P6/K7 w - - 0 1", "b2", false, "a pawn never counts"},
    };
    for (const TSquareCase& c : cases)
        EXPECT_EQ(CanWhitePieceComeNextToBlackKing(*TFenPosition(c.fen), SquareFile(Sq(c.square)), SquareRank(Sq(c.square))),
                  c.expected)
            << c.why;
}

TEST(BlackKingFieldTests, WhiteHoldOnABlockOfSquares)
{
    struct Case {
        const char* fen;
        // Zero-based and inclusive. Ranks start at the first, so 1, 1, 1 means the squares b1 and
        // b2.
        int firstFile, lastFile, lastRank;
        bool expected;
        const char* why;
    };
    // A square beside the black king needs a second white man to hold it, as the first two rows
    // show by removing only the knight; away from him the single rook on d5 suffices for d1. An
    // empty range of files or ranks must give false.
    const Case cases[] = {
        // Black king a3: b2 is next to it, b1 is not.
        {"7K/8/8/8/3B4/k2N4/8/8 w - - 0 1", 1, 1, 1, true, "b2 next to the black king, held by bishop d4 and knight d3"},
        {"7K/8/8/8/3B4/k7/8/8 w - - 0 1", 1, 1, 1, false, "b2 held by the bishop alone; b1 not attacked"},
        {"8/8/8/8/3B4/k7/8/2K5 w - - 0 1", 1, 1, 1, true, "b1 next to the white king only"},
        {"7K/1r6/8/8/3B4/k2N4/8/8 w - - 0 1", 1, 1, 1, false, "the black rook on b7 guards b1 and b2"},
        {"k7/8/8/3R4/8/8/8/7K w - - 0 1", 3, 3, 2, true, "d1 attacked by the rook away from both kings"},
        {"k7/8/8/3R4/8/8/8/7K w - - 0 1", 5, 5, 1, false, "nothing White holds on f1 and f2"},
        {"k7/8/8/3R4/8/8/8/7K w - - 0 1", 3, 3, -1, false, "no rank at all"},
        {"k7/8/8/3R4/8/8/8/7K w - - 0 1", 4, 3, 2, false, "first file after the last"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasWhiteControlledSquareInRegion(*TFenPosition(c.fen), c.firstFile, c.lastFile, c.lastRank), c.expected)
            << c.why;
}

TEST(BlackKingFieldTests, RegionTestWithAManLiftedPutsItBack)
{
    TFenPosition p("7K/1r6/8/8/3B4/k2N4/8/8 w - - 0 1");
    // Taken once before the first call, so all later comparisons are with the starting position
    // and a leftover change cannot become the new reference.
    const TPositionSnapshot before(*p);
    // Without the rook b2 is held twice again; without the knight the rook still guards b1 and b2.
    EXPECT_TRUE(HasWhiteControlledSquareInRegionWithoutMan(*p, 1, 1, 1, Sq("b7")));
    // The next answer would not reveal a rook left off the board: with both rook and knight gone,
    // the bishop alone holds b2, which is false too.
    EXPECT_TRUE(before.Matches(*p));
    EXPECT_FALSE(HasWhiteControlledSquareInRegionWithoutMan(*p, 1, 1, 1, Sq("d3")));
    EXPECT_TRUE(before.Matches(*p));
    // No man stands on e4, so lifting from it must change nothing: the answer is that of the full
    // position, where the rook b7 guards both squares.
    EXPECT_FALSE(HasWhiteControlledSquareInRegionWithoutMan(*p, 1, 1, 1, Sq("e4")));
    EXPECT_TRUE(before.Matches(*p));
}
