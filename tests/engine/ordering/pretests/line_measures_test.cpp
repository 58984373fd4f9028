// Line and king-zone measures of the pre-evaluation on hand-built positions.
#include <gtest/gtest.h>

#include "engine/ordering/pretests/line_measures.h"
#include "support/mate_search_setup.h"

namespace {

using matesearch::ParseCoordinates;

// The result is a sum of flags, so each row fixes the exact total and not just whether a line is
// open.
TEST(LineMeasures, TheRookLinesOfASquareAreOpenOrClosedByTheMenOnThem)
{
    // The expected values are written as sums to keep the rank and the file apart: 1 is the open
    // rank and 2 the open file. A rook behind the rank adds 4, making the 5, and one behind the
    // file adds 8, making the 10. An attack on the rank's backer adds 16, and reaching the king's
    // ranks adds 128.
    struct TCase {
        const char* fen;
        const char* square;
        int expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/8/1p3p2/8/8/K7 w - - 0 1", "d4", 2, "two black men close the rank"},
        {"4k3/8/8/8/R4p2/8/8/K7 w - - 0 1", "d4", 5 + 2, "one loose pawn, the a-file rook backs the rank"},
        {"r3k3/8/8/8/R4p2/8/8/K7 w - - 0 1", "d4", 5 + 16 + 2, "the rook on a8 attacks the backer"},
        {"4k3/8/8/8/R1B5/8/8/K7 w - - 0 1", "d4", 2, "a white bishop between closes the rank"},
        {"4k3/8/3p4/8/8/8/3p4/K7 w - - 0 1", "d4", 1 + 2, "two undefended black men on the file"},
        {"4k3/8/3p4/8/8/5n2/3p4/K7 w - - 0 1", "d4", 1, "a defended man followed by another ends the file"},
        {"4k3/8/8/8/8/8/8/K2R4 w - - 0 1", "d4", 1 + 10 + 128, "the d1 rook backs the file and reaches the king's ranks"},
        {"8/8/8/8/4k3/8/8/K7 w - - 0 1", "c4", 1 + 2, "the black king on the rank is met, not a man next to it"},
        {"8/8/8/4k3/5p2/8/8/K7 w - - 0 1", "c4", 2, "a pawn next to the king, not attacked by White, closes the rank"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        // The function takes file and rank separately and in that order: d4 is square 27, so file
        // 27 % 8 = 3 and rank 27 / 8 = 3.
        EXPECT_EQ(EvaluateRookLinesThroughSquare(root.board, Sq(c.square) % 8, Sq(c.square) / 8), c.expected) << c.why;
    }
}

// Men on the ray do not stop the count; only a black guard takes a square out of it. A guard by a
// pawn that is itself undefended is left out.
TEST(LineMeasures, TheRayCountPassesOccupiedSquaresAndIgnoresLoosePawnGuards)
{
    // From a1 along the rank there are seven squares, b1 to h1. The rook on d8 takes away d1,
    // which leaves 6. With the bishop on h4 defending f2 the pawn's guard of e1 and g1 counts as
    // well, which leaves 4.
    struct TCase {
        const char* fen;
        int expected;
        const char* why;
    } const cases[] = {
        {"3r3k/8/8/8/8/8/5p2/K1N5 w - - 0 1", 6, "b1 c1 e1 f1 g1 h1: d1 is guarded, the loose f2 pawn does not count"},
        {"3r3k/8/8/8/7b/8/5p2/K1N5 w - - 0 1", 4, "the bishop defends f2: e1 and g1 are guarded"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        // The arguments are the start file and rank and then the step per square, here one file to
        // the right and no rank. The start square itself is not counted.
        EXPECT_EQ(CountRaySquaresFreeOfBlackGuard(root.board, 0, 0, 1, 0), c.expected) << c.why;
    }
}

// The path has two legs, up the file and then along the rank, and both must be free up to the
// black figure.
TEST(LineMeasures, ALinePieceSwingsUpItsFileAndAlongARankToAFigureBesideTheKing)
{
    // The second and third rows put a pawn on one leg each, on a2 for the file and on c4 for the
    // rank. The last row leaves both legs free and moves the king to b5, beside the a-file.
    struct TCase {
        const char* fen;
        bool expected;
        const char* why;
    } const cases[] = {
        {"8/8/8/4k3/3n4/8/8/R6K w - - 0 1", true, "a1-a4-d4"},
        {"8/8/8/4k3/3n4/8/P7/R6K w - - 0 1", false, "the pawn on a2 stops the file walk"},
        {"8/8/8/4k3/2pn4/8/8/R6K w - - 0 1", false, "the pawn on c4 stops the rank walk"},
        {"8/8/8/1k6/3n4/8/8/R6K w - - 0 1", false, "the rook's file is next to the king's"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        // Only the line piece's square is passed, so the function has to find the black figure and
        // the turning square itself.
        EXPECT_EQ(CanSwingToBlackFigureBesideKing(root.board, Sq("a1")), c.expected) << c.why;
    }
}

// All the rows have White to move although the question is about a black man, so the answer must
// come from the board and not from a list of legal black moves.
TEST(LineMeasures, ABlackFigureStepsNextToItsKing)
{
    // A figure that already stands beside its king counts, like the rook on d3. For a bishop the
    // way matters as well as the target: a4-b5-c6-d7 reaches the zone until a pawn stands on c6.
    struct TCase {
        const char* fen;
        const char* square;
        bool expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/8/8/8/8/K3N3 w - - 0 1", "e1", false, "a white knight"},
        {"8/8/8/8/8/3rk3/8/K7 w - - 0 1", "d3", true, "a rook beside its king on the rank"},
        {"4k3/8/8/5n2/8/8/8/K7 w - - 0 1", "f5", true, "the knight jumps to e7"},
        {"4k3/8/8/8/8/8/8/n6K w - - 0 1", "a1", false, "the knight stands too far"},
        {"4k3/8/8/8/8/8/8/K5b1 w - - 0 1", "g1", false, "the bishop's diagonal towards the king misses its zone"},
        {"4k3/8/8/8/b7/8/8/K7 w - - 0 1", "a4", true, "the bishop reaches d7"},
        {"4k3/8/8/8/b7/8/2P5/K7 w - - 0 1", "a4", true, "a white man off the diagonal changes nothing"},
        {"4k3/8/2p5/8/b7/8/8/K7 w - - 0 1", "a4", false, "the black pawn on c6 blocks the diagonal"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        EXPECT_EQ(CanBlackFigureReachKingZone(root.board, Sq(c.square) % 8, Sq(c.square) / 8), c.expected) << c.why;
    }
}

// Black: e2-e1=Q, then the queen between e1 and e2 while the white king walks
// a8-b8 and back; the position after Black's last move.
const TChessboard* PlayPromotionLine(perft::TRoot& root, int plies)
{
    // A position that cannot be set up gives a null pointer, and so does a move that fails further
    // on, so the callers check the pointer before they use it.
    if (!matesearch::SetUpFen(root, "K7/8/8/7k/8/8/4p3/8 b - - 0 1", 41))
        return nullptr;
    const char* black[] = {"e2e1q", "e1e2", "e2e1", "e1e2", "e2e1", "e1e2", "e2e1", "e1e2", "e2e1"};
    const char* white[] = {"a8b8", "b8a8"};
    TChessboard* p = &root.board;
    // Even i is a black move and odd i a white one: 0 plays e2e1q, 1 a8b8, 2 e1e2 and 3 b8a8. The
    // white moves repeat, but the black list has nine entries, so plies must not go above 18.
    for (int i = 0; i < plies && p != nullptr; ++i)
        p = matesearch::Play(*p, i % 2 == 0 ? black[i / 2] : white[(i / 2) % 2]);
    return p;
}

// The two long lines stand on either side of the limit: 12 plies back is still recent and 14 is
// not.
TEST(LineMeasures, APromotedBlackPieceIsRecentWithinSixMovePairsBeforeTheLastMove)
{
    perft::TRoot root;
    // Thirteen plies end with move index 12, and the promotion was index 0, hence the distance of
    // 12. The queen has moved six times since, so its path must be followed back; a look at its
    // present square alone would not show the promotion.
    const TChessboard* twelve = PlayPromotionLine(root, 13);
    ASSERT_NE(twelve, nullptr);
    // The queen's square is confirmed first, so that a slip in the move lists is not taken for a
    // wrong answer of the predicate.
    EXPECT_EQ(twelve->m_aBoard[Sq("e1")], BLACK_QUEEN);
    EXPECT_TRUE(IsRecentlyPromotedBlackPiece(*twelve, Sq("e1"))) << "promoted 12 plies before the last move";

    perft::TRoot deeper;
    // One more move pair takes the queen to e2 and puts the promotion just outside the limit.
    const TChessboard* fourteen = PlayPromotionLine(deeper, 15);
    ASSERT_NE(fourteen, nullptr);
    EXPECT_EQ(fourteen->m_aBoard[Sq("e2")], BLACK_QUEEN);
    EXPECT_FALSE(IsRecentlyPromotedBlackPiece(*fourteen, Sq("e2"))) << "promoted 14 plies before the last move";

    perft::TRoot once;
    const TChessboard* justPromoted = PlayPromotionLine(once, 1);
    ASSERT_NE(justPromoted, nullptr);
    EXPECT_TRUE(IsRecentlyPromotedBlackPiece(*justPromoted, Sq("e1"))) << "the last move promoted";
    EXPECT_FALSE(IsRecentlyPromotedBlackPiece(*justPromoted, Sq("h5"))) << "the king never was a pawn";
}

// A figure is found only if it is listed as blocking, recorded as immobile, next to the given
// square and without a black guard.
TEST(LineMeasures, AnImmobileListedFigureNextToTheSquareWithoutGuardIsFound)
{
    struct TCase {
        const char* fen;
        bool bRecorded;
        bool expected;
        const char* why;
    } const cases[] = {
        {"7k/8/5b2/8/8/8/8/K7 w - - 0 1", true, true, "the bishop on f6 stands unguarded"},
        {"7k/6p1/5b2/8/8/8/8/K7 w - - 0 1", true, false, "g7 guards f6"},
        {"7k/8/5b2/8/8/8/8/K7 w - - 0 1", false, false, "the figure was not recorded immobile"},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, c.fen, 5)) << c.fen;
        TSearchContext& ctx = *root.context;
        // The blocking square is entered in the context and also on the board, as in the king-zone
        // test of the two lists.
        ctx.m_unblockState.SetBlockingFigureCount(1);
        ctx.m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("f6")));
        root.board.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("f6"));
        // For the row that is not recorded only the count is 0, while the next line still writes
        // f6 into entry 0. The predicate must therefore go by the count and not by what an entry
        // happens to hold.
        ctx.m_immobilityState.SetImmobileFigureCount(c.bRecorded ? 1 : 0);
        ctx.m_immobilityState.RecordImmobileFigure(0, static_cast<BYTE>(Sq("f6")));
        EXPECT_EQ(IsUndefendedRecordedFigureNextTo(root.board, Sq("e5")), c.expected) << c.why;
        // This is asked in each row, so even the figure that is found from e5 must not be reported
        // for a square that does not touch it.
        EXPECT_FALSE(IsUndefendedRecordedFigureNextTo(root.board, Sq("c3"))) << "c3 is not next to f6";
    }
}

} // namespace
