#include <gtest/gtest.h>

#include <deque>

#include "board/pins.h"
#include "board/square_lists.h"
#include "board/validation.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {

constexpr int F(const char* name) { return name[0] - 'a'; }
constexpr int R(const char* name) { return name[1] - '1'; }

struct FrozenCase {
    const char* placement;
    const char* square;
    BYTE frozen;
};

TEST(FrozenByPin, WhiteManThatCannotMoveAlongItsPinLine)
{
    const FrozenCase cases[] = {
        {"4r1k1/8/8/8/4R3/8/8/4K3", "e4", 0}, // a rook slides along the file
        {"4r1k1/8/8/8/4Q3/8/8/4K3", "e4", 0},
        {"4r1k1/8/8/8/4B3/8/8/4K3", "e4", 1},
        {"4r1k1/8/8/8/4N3/8/8/4K3", "e4", 1},
        {"4r1k1/8/8/8/8/8/4P3/4K3", "e2", 1}, // a pinned pawn counts as frozen although it may push
        {"4b1k1/8/8/8/4B3/8/8/4K3", "e4", 0}, // a bishop behind does not pin on a file
        {"4r1k1/8/8/4p3/4B3/8/8/4K3", "e4", 0}, // the first man beyond is no rook
        {"4r1k1/8/8/8/4B3/8/4P3/4K3", "e4", 0}, // a man between
        {"6k1/8/8/b7/8/2R5/8/4K3", "c3", 1},    // a rook pinned on a diagonal
        {"6k1/8/8/b7/8/2B5/8/4K3", "c3", 0},    // a bishop moves along it
        {"6k1/8/8/q7/8/2N5/8/4K3", "c3", 1},
        {"6k1/8/8/r7/8/2N5/8/4K3", "c3", 0},    // a rook does not pin on a diagonal
        {"6k1/8/8/8/8/8/8/r1B1K3", "c1", 1},    // on the king's rank
        {"6k1/8/8/8/8/8/8/r1R1K3", "c1", 0},
        {"6k1/8/8/8/8/2N5/8/4K3", "c3", 0},     // nothing beyond
        {"6k1/8/8/8/8/1N6/8/4K3", "b3", 0},     // on no line of the king
    };
    for (const auto& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        EXPECT_EQ(b.IsWhitePieceFrozenByPin(F(c.square), R(c.square)), c.frozen) << c.placement;
    }
}

TEST(FrozenByPin, BlackManThatCannotMoveAlongItsPinLine)
{
    const FrozenCase cases[] = {
        {"4k3/4p3/8/8/8/8/8/4R1K1", "e7", 0}, // the pawn can push to e6
        {"4k3/4p3/4R3/8/8/8/8/6K1", "e7", 1}, // the rook right below it
        {"4k3/3p4/8/8/8/8/8/6K1", "d7", 0},
        {"4k3/3p4/8/8/B7/8/8/6K1", "d7", 1},  // pinned on a diagonal, even if it could take
        {"4k3/3p4/2B5/8/8/8/8/6K1", "d7", 1},
        {"R1r1k3/8/8/8/8/8/8/6K1", "c8", 0},  // a rook slides along its king's rank
        {"R1b1k3/8/8/8/8/8/8/6K1", "c8", 1},
        {"R1q1k3/8/8/8/8/8/8/6K1", "c8", 0},
        {"4k3/3q4/8/8/B7/8/8/6K1", "d7", 0},  // a queen moves along any pin line
        {"4k3/4n3/8/8/8/8/8/4Q1K1", "e7", 1},
        {"8/R1p1k3/8/8/8/8/8/6K1", "c7", 1},  // no pawn exception on the rank
    };
    for (const auto& c : cases) {
        const TChessboard b = placement::Board(c.placement, 4);
        EXPECT_EQ(b.IsBlackPieceFrozenByPin(F(c.square), R(c.square)), c.frozen) << c.placement;
    }
}

TEST(PinWithSquareEmptied, LiftedManOpensThePinAndComesBack)
{
    // White: king e1, knight e3, black pawn e6 between the knight and the rook on e8.
    TChessboard w = placement::Board("4r1k1/8/4p3/8/8/4N3/8/4K3");
    const TChessboard before = w;
    EXPECT_EQ(w.IsWhitePinnedWithSquareEmptied(F("e3"), R("e3"), F("c4"), R("c4"), Sq("e6")), 1);
    EXPECT_TRUE(placement::SameBytes(w, before));
    EXPECT_EQ(w.IsWhitePinnedWithSquareEmptied(F("e3"), R("e3"), F("c4"), R("c4"), Sq("a6")), 0); // a6 is empty
    EXPECT_TRUE(placement::SameBytes(w, before));
    EXPECT_EQ(w.IsWhitePinnedWithSquareEmptied(F("e3"), R("e3"), F("e5"), R("e5"), Sq("e6")), 0); // stays on the file

    // A lifted white rook that was listed first comes back in its own entry.
    TChessboard lists = placement::Board("4r1k1/7R/4R3/8/8/4N3/8/4K3");
    const TChessboard listsBefore = lists;
    ASSERT_EQ(lists.m_aWhiteRookSquares[0], Sq("e6"));
    EXPECT_EQ(lists.IsWhitePinnedWithSquareEmptied(F("e3"), R("e3"), F("c4"), R("c4"), Sq("e6")), 1);
    EXPECT_TRUE(placement::SameBytes(lists, listsBefore));

    // Black: king e8, knight e6, white pawn e3 between the knight and the rook on e1.
    TChessboard b = placement::Board("4k3/8/4n3/8/8/4P3/8/4R1K1", 4);
    const TChessboard beforeBlack = b;
    EXPECT_EQ(b.IsBlackPinnedWithSquareEmptied(F("e6"), R("e6"), F("c5"), R("c5"), Sq("e3")), 1);
    EXPECT_TRUE(placement::SameBytes(b, beforeBlack));
    EXPECT_EQ(b.IsBlackPinnedWithSquareEmptied(F("e6"), R("e6"), F("c5"), R("c5"), Sq("h3")), 0);
    // A man on the edge is pinned only along that edge.
    TChessboard edge = placement::Board("k7/8/8/8/p7/8/8/R5K1", 4);
    EXPECT_EQ(edge.IsBlackPinnedWithSquareEmptied(F("a4"), R("a4"), F("b3"), R("b3"), -1), 1);
}

TEST(PinRule, PinTestIsAskedOnlyWhenAPinCanMatter)
{
    struct Case {
        const char* man;
        const char* target;
        const char* king;
        bool kingOnEdge;
        bool matters;
    };
    const Case cases[] = {
        {"e4", "d5", "e1", true, true},   // leaves the file
        {"e4", "e5", "e1", true, false},  // moves along it
        {"d2", "c3", "e1", true, false},  // along the diagonal
        {"d2", "d3", "e1", true, true},
        {"b3", "b4", "e1", true, false},  // no line with the king
        {"a4", "b3", "a8", true, true},   // on the edge, pinned along it
        {"a4", "b5", "e8", true, false},  // on the edge, across it: no pinner fits beyond
        {"a4", "b5", "d1", true, false},
        {"e4", "d5", "e4", true, false},  // the king itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(CanPinMatter(Sq(c.man), Sq(c.target), Sq(c.king), c.kingOnEdge), c.matters)
            << c.man << "-" << c.target << " king " << c.king;
}

TEST(FrozenByPin, CollectsWhiteRooksBishopsAndKnightsOnce)
{
    // Bishop e4 pinned on the file by the rook e8, rook c3 on the diagonal by the bishop a5,
    // knight g3 on the diagonal by the queen h4, queen d1 pinned on the rank by the rook a1.
    const char* const placementText = "4r1k1/8/8/b7/4B2q/2R3N1/8/r2QK3";
    TChessboard b = placement::Board(placementText);
    ASSERT_EQ(b.m_bPieceSquaresValid, 1);
    TSquareList24 list;
    b.CollectWhitePiecesFrozenByPin(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list[0], Sq("c3"));
    EXPECT_EQ(list[1], Sq("e4"));
    EXPECT_EQ(list[2], Sq("g3"));
    b.CollectWhitePiecesFrozenByPin(list);
    EXPECT_EQ(list.Count(), 3);

    b.m_bPieceSquaresValid = 0;
    TSquareList24 scanned;
    b.CollectWhitePiecesFrozenByPin(scanned);
    ASSERT_EQ(scanned.Count(), 3);
    EXPECT_EQ(scanned[0], Sq("c3"));
    EXPECT_EQ(scanned[1], Sq("g3"));
    EXPECT_EQ(scanned[2], Sq("e4"));
}

TEST(FirstOnRay, FirstManMetDecides)
{
    const TChessboard b = placement::Board("4k3/8/8/3q4/8/1b6/8/4K2R", 4);
    EXPECT_FALSE(b.IsBlackRookOrQueenFirstOnRay(F("a2"), R("a2"), 1, 1)); // b3 bishop first
    EXPECT_TRUE(b.IsBlackBishopOrQueenFirstOnRay(F("a2"), R("a2"), 1, 1));
    EXPECT_TRUE(b.IsBlackRookOrQueenFirstOnRay(F("d1"), R("d1"), 0, 1)); // queen d5
    EXPECT_TRUE(b.IsBlackBishopOrQueenFirstOnRay(F("g2"), R("g2"), -1, 1));
    EXPECT_FALSE(b.IsBlackRookOrQueenFirstOnRay(F("h5"), R("h5"), 1, 0)); // leaves the board at once
    EXPECT_TRUE(b.IsBlackRookOrQueenFirstOnRay(F("h5"), R("h5"), -1, 0)); // queen d5
    EXPECT_FALSE(b.IsBlackRookOrQueenFirstOnRay(F("a1"), R("a1"), 1, 0));  // the white king e1
    EXPECT_FALSE(b.IsBlackRookOrQueenFirstOnRay(F("d4"), R("d4"), 0, 0));  // no direction
}

TEST(FirstBlackManTowardKingFile, PinnedManIsReported)
{
    struct Case {
        const char* placement;
        const char* square;
        int result;
    };
    const Case cases[] = {
        {"4k3/8/2n5/8/B7/8/8/6K1", "a6", Sq("c6")}, // knight pinned on the diagonal
        {"4k3/8/2n5/8/8/8/8/6K1", "a6", 0},          // not pinned
        {"8/8/R1n1k3/8/8/8/8/6K1", "a6", 0},         // pinned along the king's rank
        {"4k3/8/8/8/B7/8/8/4R1K1", "e4", 0},         // on the king's file
        {"4k3/8/2N5/8/B7/8/8/6K1", "a6", 0},         // first man white
        {"8/8/8/8/8/R1k5/8/6K1", "a3", 0},           // first man the king
        {"7k/8/8/8/8/8/8/R5K1", "a6", 0},            // nothing met
        {"4k3/8/8/8/8/2B5/1n6/R3K3", "h2", 0},       // knight b2 met from h2, on no line of the king
    };
    for (const auto& c : cases) {
        const TChessboard b = placement::Board(c.placement, 4);
        EXPECT_EQ(b.IsFirstBlackPieceTowardKingFilePinned(Sq(c.square)), c.result) << c.placement;
    }
}

TEST(BlackKingMobility, KingStepsOntoFreeSquares)
{
    struct Case {
        const char* placement;
        BYTE canMove;
    };
    const Case cases[] = {
        {"k7/pp6/2N5/8/8/8/8/6K1", 0},  // b8 covered by the knight, a7 and b7 own men
        {"k7/pp6/8/8/8/8/8/6K1", 1},    // b8 free
        {"7k/6R1/8/8/8/8/8/K7", 1},     // the rook on g7 can be taken
        {"7k/6R1/5K2/8/8/8/8/8", 0},    // ... unless the king guards it
        {"7k/8/8/8/8/8/8/K5R1", 1},     // h7 free
        {"R5k1/1R6/8/8/8/8/8/K7", 0},   // the king off g8 no longer shields h8 from the rook a8
        {"7k/8/8/8/8/8/8/K5RR", 0},     // behind the king on the h-file: h7 attacked
    };
    for (const auto& c : cases) {
        TChessboard b = placement::Board(c.placement, 4);
        const TChessboard before = b;
        EXPECT_EQ(b.CanBlackKingMove(b.m_byBlackKingFile, b.m_byBlackKingRank), c.canMove) << c.placement;
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement;
    }
}

TEST(BlackStalemate, NoLegalMoveWithoutCheck)
{
    struct Case {
        const char* placement;
        bool stalemated;
    };
    const Case cases[] = {
        {"7k/6R1/5K2/8/8/8/8/8", true},
        {"7k/5Q2/6K1/8/8/8/8/8", true},
        {"k7/8/1Q6/8/8/8/8/6K1", true},
        {"k7/8/1Q6/8/8/8/8/7K", true},
        {"k7/8/2Q5/8/8/8/8/6K1", false},    // in check
        {"7k/6Q1/5K2/8/8/8/8/8", false},    // in check (mated, not stalemated)
        {"7k/6R1/5K2/8/8/8/p7/8", false},   // the pawn can move
        {"7k/6R1/5K2/8/p7/P7/8/8", true},   // the pawn is blocked
        {"7k/6R1/5K2/8/8/8/8/1b6", false},   // the bishop can move
        {"6bk/6R1/5K2/8/8/8/8/8", false},   // the bishop takes the rook
        {"7k/4N1n1/6K1/4B3/8/8/8/8", true}, // the knight is pinned
        {"7k/4N1n1/6K1/8/8/8/8/8", false},
    };
    for (const auto& c : cases) {
        TChessboard b = placement::Board(c.placement, 4);
        EXPECT_EQ(b.IsBlackStalemated(), c.stalemated) << c.placement;
    }
}

} // namespace
