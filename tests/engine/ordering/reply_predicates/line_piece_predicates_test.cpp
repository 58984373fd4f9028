// The line, mobility and king-zone questions of Black's reply ordering on
// hand-built boards, the counts taken square by square on the board.
#include <gtest/gtest.h>

#include "engine/ordering/reply_predicates/line_piece_predicates.h"
#include "support/board_builder.h"
#include "support/mate_search_setup.h"

namespace {

using testboard::MakeBoard;

TEST(LinePiecePredicates, MobilityCountsEmptySquaresAndTheFirstWhiteMan)
{
    // Rook a1: b1 (then the black pawn c1), a2, a3 (the white knight).
    const TChessboard rook = MakeBoard({{"a1", BLACK_ROOK}, {"a3", WHITE_KNIGHT}, {"c1", BLACK_PAWN}, {"h5", WHITE_KING}, {"h7", BLACK_KING}});
    // The three are b1, a2 and a3. The white knight can be taken and counts, the black pawn on c1
    // ends its line without counting.
    EXPECT_EQ(CountBlackRookMobility(rook, Sq("a1")), 3);
    const TChessboard blocked = MakeBoard({{"a1", BLACK_ROOK}, {"a3", BLACK_KNIGHT}, {"c1", BLACK_PAWN}, {"h5", WHITE_KING}, {"h7", BLACK_KING}});
    // The same board with a black knight on a3 loses exactly that square, which leaves b1 and a2.
    EXPECT_EQ(CountBlackRookMobility(blocked, Sq("a1")), 2);
    // Bishop d4: 4 + 3 + 3 + 3 on open diagonals; a white pawn f6 leaves e5 and f6, a black one e5.
    EXPECT_EQ(CountBlackBishopMobility(MakeBoard({{"d4", BLACK_BISHOP}, {"a8", WHITE_KING}, {"h1", BLACK_KING}}), Sq("d4")), 13);
    // The run towards h8 shrinks from four squares to e5 and f6, so 2 + 3 + 3 + 3 = 11. With a
    // black pawn on f6 only e5 is left of it, and the sum is 10.
    EXPECT_EQ(CountBlackBishopMobility(MakeBoard({{"d4", BLACK_BISHOP}, {"f6", WHITE_PAWN}, {"a8", WHITE_KING}, {"h1", BLACK_KING}}), Sq("d4")), 11);
    EXPECT_EQ(CountBlackBishopMobility(MakeBoard({{"d4", BLACK_BISHOP}, {"f6", BLACK_PAWN}, {"a8", WHITE_KING}, {"h1", BLACK_KING}}), Sq("d4")), 10);
}

TEST(LinePiecePredicates, SliderSquaresAroundASquareFollowTheAimedWalks)
{
    struct TCase {
        TChessboard board;
        const char* target;
        const char* slider;
        int expected;
        const char* why;
    };
    // In the first case rook and target share a rank, so the walk along the file has no direction
    // and notes the rook's own square d1, next to e1. The walk along the rank notes e1 and stops
    // at the king. The queen adds e2 from her diagonal step, which makes 3.
    const TCase cases[] = {
        {MakeBoard({{"d1", BLACK_ROOK}, {"e1", WHITE_KING}, {"a8", BLACK_KING}}), "e1", "d1", 2, "d1 itself and e1"},
        {MakeBoard({{"a1", BLACK_BISHOP}, {"a8", WHITE_KING}, {"h1", BLACK_KING}}), "h8", "a1", 2, "g7 and h8"},
        {MakeBoard({{"a1", BLACK_BISHOP}, {"d4", WHITE_PAWN}, {"a8", WHITE_KING}, {"h1", BLACK_KING}}), "h8", "a1", 0,
         "the walk ends on d4"},
        {MakeBoard({{"d1", BLACK_QUEEN}, {"e1", WHITE_KING}, {"a8", BLACK_KING}}), "e1", "d1", 3,
         "d1 and e1 by the rook walks, e2 by the bishop walk"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(CountSliderSquaresAroundSquare(c.board, Sq(c.target), Sq(c.slider)), c.expected) << c.why;
}

TEST(LinePiecePredicates, OnlyALooseWhiteBishopOrKnightFirstOnALineCounts)
{
    struct TCase {
        TChessboard board;
        bool expected;
        const char* why;
    };
    // The lines start on d4 and run along file and rank. The bishop on d7 is met first on the
    // d-file in four of the cases only when nothing stands on d5 or d6, which is what the last
    // case takes away.
    const TCase cases[] = {
        {MakeBoard({{"d7", WHITE_BISHOP}, {"h1", WHITE_KING}, {"a8", BLACK_KING}}), true, "the loose bishop d7"},
        {MakeBoard({{"g4", WHITE_KNIGHT}, {"h1", WHITE_KING}, {"a8", BLACK_KING}}), true, "the loose knight g4"},
        {MakeBoard({{"d7", WHITE_ROOK}, {"h1", WHITE_KING}, {"a8", BLACK_KING}}), false, "a loose rook does not count"},
        {MakeBoard({{"d7", WHITE_BISHOP}, {"e8", WHITE_KING}, {"a1", BLACK_KING}}), false, "the king defends d7"},
        {MakeBoard({{"d7", WHITE_BISHOP}, {"d6", BLACK_PAWN}, {"h1", WHITE_KING}, {"a8", BLACK_KING}}), false,
         "the black pawn d6 comes first"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DoesLineFromSquareHitUndefendedWhiteMinor(c.board, Sq("d4")), c.expected) << c.why;
}

TEST(LinePiecePredicates, TheDiagonalSearchLooksThroughBlackMen)
{
    // The kings stand on the fourth rank, off the diagonals of e4, so the bishop behind the black
    // pawn is the only white man the search can find.
    const TChessboard behind = MakeBoard({{"f5", BLACK_PAWN}, {"g6", WHITE_BISHOP}, {"a4", WHITE_KING}, {"h4", BLACK_KING}});
    EXPECT_EQ(FindWhitePieceOnDiagonalsPassingBlack(behind, Sq("e4")), Sq("g6"));
    // The lower-left diagonal is walked first.
    const TChessboard two = MakeBoard({{"f5", BLACK_PAWN}, {"g6", WHITE_BISHOP}, {"c2", WHITE_PAWN}, {"a4", WHITE_KING}, {"h4", BLACK_KING}});
    // Both g6 and c2 could be answered here, so this fixes the order of the walks. A changed order
    // would still find a white man, but another one.
    EXPECT_EQ(FindWhitePieceOnDiagonalsPassingBlack(two, Sq("e4")), Sq("c2"));
    const TChessboard none = MakeBoard({{"f5", BLACK_PAWN}, {"a4", WHITE_KING}, {"h4", BLACK_KING}});
    // A black man is passed over and never returned, so a diagonal with only the pawn on f5 gives
    // NO_SQUARE.
    EXPECT_EQ(FindWhitePieceOnDiagonalsPassingBlack(none, Sq("e4")), NO_SQUARE);
}

TEST(LinePiecePredicates, TheWhiteKingsStepsTowardsTheSecondRankPawn)
{
    struct TCase {
        const char* fen; // Black to move; the reply gives check (or not)
        const char* reply;
        const char* square;
        bool expected;
        const char* why;
    };
    // The square in question is b1, just below the pawn. The rook on f1 checks f3 and also looks
    // along the first rank to b1. In the last case the king on e4 reaches b1 over d3 and c2, and
    // the answer turns to false although the rook checks from the same rank.
    const TCase cases[] = {
        {"8/8/8/8/8/5K2/1p6/r6k b - - 0 1", "a1f1", "b2", true, "the rook checks from b1's rank, the king far from b1"},
        {"8/7n/8/8/8/5K2/1p6/7k b - - 0 1", "h7g5", "b2", false, "the checking knight is on no line of b1"},
        {"8/8/8/8/8/5K2/1p6/r6k b - - 0 1", "a1a2", "b2", false, "White is not in check"},
        {"8/8/8/8/8/5K2/1p6/r6k b - - 0 1", "a1f1", "b3", false, "b3 is above the second rank"},
        {"8/8/8/8/4K3/8/1p6/r6k b - - 0 1", "a1e1", "b2", false, "b1 lies on the king's diagonal"},
    };
    for (const TCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 10)) << c.fen;
        TChessboard* after = matesearch::Play(root.board, c.reply);
        // A refused reply gives a null pointer. Stopping here keeps the next line from reading
        // through it.
        ASSERT_NE(after, nullptr) << c.fen << " " << c.reply;
        EXPECT_EQ(AreWhiteKingStepsToSquareAttacked(*after, Sq(c.square)), c.expected) << c.fen << " " << c.reply << ": " << c.why;
    }
}

} // namespace
