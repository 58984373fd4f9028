// King-zone and geometry measures of the pre-evaluation.
#include <gtest/gtest.h>

#include <string>

#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/king_zone_measures.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"

namespace {

// Builds a FEN with the two kings only, so the edge tests can name the black king's square and
// nothing else on the board affects the result.
std::string BlackKingOn(const char* square)
{
    // A white king far away on a1 or h8, whichever the square leaves free.
    std::string fen(64, '.');
    const int bk = Sq(square);
    // Square 0 is a1 and 63 is h8. The white king stands on a1 unless the black king is on it or
    // next to it: for b2 the distance is 1, so h8 is used and the kings never touch.
    const int wk = KingDistance(bk, 0) > 1 ? 0 : 63;
    fen[bk] = 'k';
    fen[wk] = 'K';
    std::string rows;
    // A FEN starts with the eighth rank, while the array starts with a1, so the ranks run
    // downwards. For h5 the result is 8/8/8/7k/8/8/8/K7.
    for (int rank = 7; rank >= 0; --rank) {
        int empty = 0;
        for (int file = 0; file < 8; ++file) {
            const char c = fen[rank * 8 + file];
            if (c == '.') {
                ++empty;
                continue;
            }
            // The run of empty squares is written before the man that ends it and again at the end
            // of the rank. A zero is left out, because a FEN has no digit 0.
            if (empty != 0)
                rows += static_cast<char>('0' + empty);
            empty = 0;
            rows += c;
        }
        if (empty != 0)
            rows += static_cast<char>('0' + empty);
        if (rank != 0)
            rows += '/';
    }
    return rows + " w - - 0 1";
}

// The side codes are 0 for the first rank, 1 for the a-file, 2 for the eighth rank and 3 for the
// h-file. A king one line in, as on c2 or g4, still belongs to its edge, while a1, b2 and c3,
// equally near to two edges, give 255.
TEST(KingZoneMeasures, TheEdgeSideOfTheBlackKingAndDistancesAlongIt)
{
    struct TCase {
        const char* king;
        int side;
    } const cases[] = {
        {"a1", 255}, {"a4", 1}, {"c2", 0}, {"b2", 255}, {"c3", 255}, {"h5", 3}, {"e8", 2}, {"g4", 3}, {"d7", 2},
    };
    for (const auto& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpFen(root, BlackKingOn(c.king), 5)) << c.king;
        EXPECT_EQ(GetBlackKingEdgeSide(root.board), c.side) << c.king;
    }
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, BlackKingOn("h5"), 5));
    // The king on h5 belongs to the h-file, so only ranks are measured: a7 is two away and a6 one,
    // and the seven files between do not count. This measure needs a distance of two and the next
    // one needs three.
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(root.board, Sq("a7")), 1) << "two ranks off";
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(root.board, Sq("a6")), 0) << "one rank off";
    EXPECT_EQ(IsSquareFarFromBlackKingAlongEdge(root.board, Sq("a7")), 0) << "three needed";
    EXPECT_EQ(IsSquareFarFromBlackKingAlongEdge(root.board, Sq("a8")), 1);
    perft::TRoot centre;
    ASSERT_TRUE(matesearch::SetUpFen(centre, BlackKingOn("d4"), 5));
    // The 255 is a third answer beside 0 and 1 and is not zero, so a caller must test for it
    // before using the result as yes or no.
    EXPECT_EQ(IsSquareOffBlackKingAlongEdge(centre.board, Sq("a7")), 255) << "no edge side";
}

TEST(KingZoneMeasures, CountsAroundTheKingAndNearASquareStayOnTheBoard)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "7k/6pp/5p1p/8/8/8/8/K7 w - - 0 1", 5));
    // The box reaches two squares each way. From h8 it takes in g7, h7, f6 and h6, and the part
    // beyond the corner must not wrap round to other files.
    EXPECT_EQ(CountBlackPawnsNearSquare(root.board, Sq("h8")), 4) << "the box clipped at the corner";
    // From e4 the pawn on f6 is one file and two ranks away and so inside. The pawns on g7 and h7
    // are three ranks up, and h6 is three files off.
    EXPECT_EQ(CountBlackPawnsNearSquare(root.board, Sq("e4")), 1) << "f6 only";

    // Next to g8: the rook on f1 attacks f7 and f8, the queen on a1 g7 and h8.
    perft::TRoot pressure;
    ASSERT_TRUE(matesearch::SetUpFen(pressure, "6k1/8/8/8/8/8/8/Q4R1K w - - 0 1", 5));
    // Attacks are summed over the squares around the king, two from the rook and two from the
    // queen, which sees h8 through the empty g7.
    EXPECT_EQ(CountWhiteAttacksOnBlackKingField(pressure.board), 4);
    EXPECT_EQ(CountAllWhiteAttacksAroundBlackKing(pressure.board), 4);
    // The bishop on d4, pinned to its king by the rook on a7, counts in the full list.
    perft::TRoot pinned;
    ASSERT_TRUE(matesearch::SetUpFen(pinned, "6k1/r7/8/8/3B4/8/8/6K1 w - - 0 1", 5));
    EXPECT_EQ(CountAllWhiteAttacksAroundBlackKing(pinned.board), 2) << "g7 and h8";
    EXPECT_LE(CountWhiteAttacksOnBlackKingField(pinned.board), 2);
}

TEST(KingZoneMeasures, ASafeSquareBetweenTwoSquaresIsSearchedInTheirRectangle)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "4k3/8/8/8/8/8/3r4/K7 w - - 0 1", 5));
    // a1 and e1 share the first rank: ranks 1 and 2, files a to e, file by
    // file. The rook on d2 covers a2; b1 is the first free square.
    EXPECT_EQ(FindSquareNotAttackedByBlackBetween(root.board, Sq("a1"), Sq("e1")), Sq("b1"));
    perft::TRoot covered;
    // The rook on b1 covers c1, d1 and e1 and the rook on a2 covers c2, d2 and e2, which leaves no
    // square in the rectangle.
    ASSERT_TRUE(matesearch::SetUpFen(covered, "4k3/8/8/8/8/8/r7/1r5K w - - 0 1", 5));
    // Ranks 1 and 2 between c1 and e1 are all attacked; rank 3 is not searched.
    EXPECT_EQ(FindSquareNotAttackedByBlackBetween(covered.board, Sq("c1"), Sq("e1")), NO_SQUARE);
}

TEST(KingZoneMeasures, PawnsBelowFileSegmentsAndBishopSteps)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "6k1/8/8/8/8/8/1P6/B3K3 w - - 0 1", 5));
    // File and rank count from 0, so 1 and 5 mean b6.
    EXPECT_TRUE(HasWhitePawnBelowSquare(root.board, 1, 5)) << "b2 below b6";
    // Below is meant strictly: asked for b2 itself, the pawn standing there does not count.
    EXPECT_FALSE(HasWhitePawnBelowSquare(root.board, 1, 1)) << "nothing below b2";
    // From the corner a1 the bishop's only step is to b2, so one own pawn there settles the
    // answer.
    EXPECT_FALSE(CanBishopStepToInnerSquare(root.board, Sq("a1"))) << "b2 holds White's own pawn";
    perft::TRoot free;
    ASSERT_TRUE(matesearch::SetUpFen(free, "6k1/8/8/8/8/8/8/B3K3 w - - 0 1", 5));
    EXPECT_TRUE(CanBishopStepToInnerSquare(free.board, Sq("a1")));
    perft::TRoot pinned;
    ASSERT_TRUE(matesearch::SetUpFen(pinned, "6k1/8/8/8/8/8/8/r1B1K3 w - - 0 1", 5));
    // Bishop and king share the first rank with the rook, and each diagonal step leaves that rank
    // and opens the check, so empty squares on b2 and d2 do not help.
    EXPECT_FALSE(CanBishopStepToInnerSquare(pinned.board, Sq("c1"))) << "the rook on a1 pins the bishop to its king";

    perft::TRoot segment;
    ASSERT_TRUE(matesearch::SetUpFen(segment, "K5k1/8/8/8/8/8/8/R3N3 w - - 0 1", 5));
    // One of the questions below treats the knight as lifted from e1, so the comparison at the end
    // also shows that it is back in its place.
    const TPositionSnapshot before(segment.board);
    EXPECT_TRUE(DoesWhiteAttackFileSegment(segment.board, 5, 7, 0, Sq("e1"))) << "the rook sees f1 once the knight is lifted";
    EXPECT_FALSE(DoesWhiteAttackFileSegment(segment.board, 5, 7, 0, NO_SQUARE)) << "the knight blocks the rank";
    EXPECT_TRUE(before.Matches(segment.board));
}

TEST(KingZoneMeasures, TheDiagonalDistanceToTheBlackBishopFromTheKingZone)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "8/8/8/8/4k3/8/8/Q1b4K w - - 0 1", 5));
    const TPositionSnapshot before(root.board);
    // c1 is dark; of the dark squares next to e4, d3 reaches c1 in one slide.
    EXPECT_EQ(GetDiagonalDistanceFromBlackKingZone(root.board, Sq("c1"), Sq("a1")), 1);
    EXPECT_TRUE(before.Matches(root.board));
}

// The blocking squares are kept twice, in the search context and on the board. The predicate says
// yes only if the heuristic flag is set and both hold the same square.
TEST(KingZoneMeasures, ABlockedFigureIsStillListedWhereBothListsAgree)
{
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpFen(root, "7k/8/5b2/8/8/8/8/K7 w - - 0 1", 5));
    root.context->m_unblockState.SetBlockingFigureCount(1);
    root.context->m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("f6")));
    root.board.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("f6"));
    // Both lists already agree here, so the missing flag alone causes the no.
    EXPECT_FALSE(IsBlockedFigureStillListed(root.board, Sq("f6"))) << "SH_DONTLETFIGUREUNBLOCK is off";
    root.board.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    EXPECT_TRUE(IsBlockedFigureStillListed(root.board, Sq("f6")));
    // Only the board's copy changes, while the context still holds f6 and the flag stays set, so
    // the no can come only from the disagreement between the lists.
    root.board.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("e5"));
    EXPECT_FALSE(IsBlockedFigureStillListed(root.board, Sq("f6"))) << "the figure has moved on";
}

} // namespace
