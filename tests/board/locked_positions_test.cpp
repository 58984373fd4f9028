// Locked positions: black men frozen now or for good, squares White cannot
// use, white bishops and rooks shut in by blocked pawns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/board_builder.h"
#include "support/placement_board.h"
#include "board/locked_positions.h"
#include "board/square_lists.h"


namespace {

// Builds a board from the placement field alone and adds side to move and ply count. The rows here
// use 7 or 9 plies, both odd, so White is to move and plies | 1 leaves the number as it is.
TChessboard FromPlacement(const char* placement, WORD plies = 9)
{
    return placement::FromFen(std::string(placement) + (plies & 1 ? " w - - 0 1" : " b - - 0 1"), plies | 1);
}

} // namespace

TEST(LockedPositions, BlackMenFrozenForGood)
{
    struct Case {
        const char* placement;
        bool bExpected;
        const char* why;
    };
    // The black king's own freedom does not count: the lone king on a8 can move, yet the answer is
    // true. What stands in front of a pawn matters by whether it can leave, hence the knight and
    // the king on e6 give different answers.
    const Case cases[] = {
        {"4k3/4p3/4N3/8/8/8/8/K7", false, "the knight in front may move away: the file below is free"},
        {"4k3/4p3/4K3/8/8/8/8/8", true, "the white king in front blocks the pawn for good"},
        {"4k3/4p3/8/8/8/4p3/8/K7", false, "the lower pawn runs down"},
        {"4k3/8/8/8/8/8/8/K3r3", false, "a rook in the open"},
        {"k7/8/8/8/8/8/8/K7", true, "no black man but the king"},
    };
    for (const Case& c : cases) {
        TChessboard b = FromPlacement(c.placement);
        EXPECT_EQ(AreBlackPiecesBlockedPermanently(b), c.bExpected) << c.placement << ": " << c.why;
    }
}

TEST(LockedPositions, BlackMenFrozenNow)
{
    struct Case {
        const char* placement;
        bool bExpected;
        const char* why;
    };
    // In the first row c5, e5 and d4 are stopped by white pawns and d6 by the rook on d5, whose
    // four neighbours are all black pawns. None of them has a white man to take. Putting the king
    // on c5 opens a side, since a king may step away.
    const Case cases[] = {
        {"4k3/8/3p4/2prp3/2PpP3/3P4/8/K7", true, "a rook boxed in by its pawns, each pawn blocked"},
        {"8/8/3p4/2krp3/2PpP3/3P4/8/K7", false, "with its own king as a neighbour the rook is free"},
        {"4k3/8/8/8/4p3/3PP3/8/K7", false, "the pawn can take on d3"},
        {"4k3/8/8/8/4p3/4P3/8/K7", true, "a pawn blocked with no capture"},
    };
    for (const Case& c : cases) {
        TChessboard b = FromPlacement(c.placement);
        // A new list for each row, so nothing carries over from the position before. Only the
        // returned answer is checked, not what the call leaves in the list.
        TSquareList24 work;
        EXPECT_EQ(AreBlackPiecesBlockedNow(b, work), c.bExpected) << c.placement << ": " << c.why;
    }
}

// The test takes the board by non-const reference semantics seriously: whatever the answer, the
// position must come back unchanged, also when the call gives up early.
TEST(LockedPositions, QueenOnlyBlockadeNeedsItsMaterialAndPutsTheQueenBack)
{
    struct Case {
        const char* placement;
        WORD plies;
        const char* why;
    };
    // The first and last rows share one placement and differ in ply count alone. The last has a
    // single white queen, a black rook and knight, and nine plies, so it is the free men that make
    // it fail.
    const Case cases[] = {
        {"4k3/8/3p4/2prp3/2PpP3/3P4/8/K1Q3n1", 7, "seven plies are too few"},
        {"4k3/8/3p4/2prp3/2PpP3/3P4/8/KQQ3n1", 9, "two white queens"},
        {"4k3/8/3p4/2prp3/2PpP3/3P4/8/K1Q5", 9, "one black officer only"},
        {"4k3/8/3p4/2prp3/2PpP3/3P4/8/K1Q3n1", 9, "the knight and the white king are free"},
    };
    for (const Case& c : cases) {
        TChessboard b = FromPlacement(c.placement, c.plies);
        TChessboard before = b;
        EXPECT_FALSE(IsQueenOnlyBlockadePosition(b, false)) << c.placement << ": " << c.why;
        // Runs on the board the first call left behind, so it judges the same position only if the
        // queen was restored.
        EXPECT_FALSE(IsQueenOnlyBlockadePosition(b, true)) << c.placement << ": " << c.why;
        // Compares the whole object, so a counter left altered shows up as well as a missing
        // queen.
        EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0) << c.placement << ": the queen is back";
    }
}

TEST(LockedPositions, SquaresBlockedForWhite)
{
    struct Case {
        const char* placement;
        const char* square;
        bool bExpected;
        const char* why;
    };
    // A black pawn's guard counts only if the capture is open to it. Pinned along a4-e8, the d7
    // pawn would leave the line by taking on e6. With the king on c8, the squares c8, d7 and e6
    // form one diagonal, so the same capture stays on it.
    const Case cases[] = {
        {"4k3/3p4/8/8/8/8/8/4K3", "e6", true, "the d7 pawn guards e6"},
        {"4k3/3p4/8/8/B7/8/8/4K3", "e6", false, "the d7 pawn is pinned by the bishop on a4"},
        {"2k5/3p4/8/8/8/8/8/4K3", "e6", true, "a capture along the pin line stays legal"},
        {"4k3/8/8/4p3/4P3/8/8/4K3", "e4", true, "a blocked white pawn"},
        {"4k3/8/8/3np3/4P3/8/8/4K3", "e4", false, "the pawn can take the knight"},
        {"4k3/8/8/8/3n4/8/8/4K3", "d4", false, "a black knight stands there"},
    };
    for (const Case& c : cases) {
        TChessboard b = FromPlacement(c.placement);
        const int sq = Sq(c.square);
        EXPECT_EQ(IsSquareBlockedForWhite(b, SquareFile(sq), SquareRank(sq)), c.bExpected) << c.placement << ": " << c.why;
    }
}

TEST(LockedPositions, SeventhRankIsNeverGuardedByBlackPawns)
{
    // A pawn on the eighth rank cannot occur; the rule does not even look there.
    TChessboard b = testboard::MakeBoard({{"e1", WHITE_KING}, {"a8", BLACK_KING}, {"d8", BLACK_PAWN}, {"d7", BLACK_PAWN}});
    b.SetCheckersAndEdgeDistance();
    // The d8 pawn would guard e7 by its capture direction, yet e7 is not blocked. One rank lower
    // the d7 pawn does block e6, so the exception is confined to the seventh rank.
    EXPECT_FALSE(IsSquareBlockedForWhite(b, SquareFile(Sq("e7")), SquareRank(Sq("e7"))));
    EXPECT_TRUE(IsSquareBlockedForWhite(b, SquareFile(Sq("e6")), SquareRank(Sq("e6"))));
}

TEST(LockedPositions, SquareEnclosedForWhite)
{
    struct Case {
        const char* placement;
        const char* square;
        bool bExpected;
        const char* why;
    };
    // The last two rows differ only by the black pawn on g4. It guards f3, and without that guard
    // the ring around h1 has a gap.
    const Case cases[] = {
        {"k7/8/8/8/8/8/8/K7", "e4", false, "an open square"},
        {"k7/8/8/8/8/1p6/pP6/K7", "a1", false, "the white king stands next to it and can move"},
        {"7k/8/8/8/8/8/pp6/Kn6", "a1", false, "White's king can take the unguarded pawn on a2"},
        {"k7/8/8/4p3/4P1p1/7p/4pp1P/5K2", "h1", true,
         "g1 and f1 are guarded, h2 is a blocked pawn, g2 and f3 are guarded up to the blocked e4 pawn"},
        {"k7/8/8/4p3/4P3/7p/4pp1P/5K2", "h1", false, "without the g4 pawn White comes in over f3"},
    };
    for (const Case& c : cases) {
        TChessboard b = FromPlacement(c.placement);
        EXPECT_EQ(IsSquareEnclosedForWhite(b, Sq(c.square)), c.bExpected) << c.placement << ": " << c.why;
    }
}

TEST(LockedPositions, WhiteBishopAndRookShutInByBlockedPawns)
{
    struct Case {
        const char* placement;
        const char* square;
        // Chooses which of the two predicates is asked; the square must hold the matching piece.
        bool bRook;
        bool bExpected;
        const char* why;
    };
    // A white pawn is a wall only while a black man stops it: b2 shuts in the bishop with a black
    // pawn on b3 and not without it. In the rook rows on a1, the pawn on c2 covers b1 but must
    // itself be held by d3, or the king on c1 simply takes it.
    const Case cases[] = {
        {"k7/8/8/8/8/1p6/1P6/B6K", "a1", false, true, "the only diagonal runs into a blocked pawn"},
        {"k7/8/8/8/8/8/1P6/B6K", "a1", false, false, "the pawn can advance: b2 is no wall"},
        {"k7/8/8/8/8/7p/6pP/6KR", "h1", true, true, "blocked h-pawn above, the king on g1 under a defended pawn"},
        {"k7/8/8/8/8/8/6pP/6KR", "h1", true, false, "the h-pawn can advance"},
        {"7k/8/8/8/8/8/8/R6K", "a1", true, false, "an open rook"},
        // The rook's one move, to b1, runs into the pawn on c2, which the pawn
        // on d3 holds; beyond b1 the king stands under that pawn.
        {"7k/8/8/8/8/p2p4/P1p5/R1K5", "a1", true, true, "b1 is covered by a pawn White cannot win"},
        {"7k/8/8/8/8/p7/P1p5/R1K5", "a1", true, false, "the pawn on c2 covering b1 is loose"},
    };
    for (const Case& c : cases) {
        TChessboard b = FromPlacement(c.placement);
        TChessboard before = b;
        const bool v = c.bRook ? IsWhiteRookLockedByBlockedPawns(b, Sq(c.square)) : IsWhiteBishopLockedByBlockedPawns(b, Sq(c.square));
        EXPECT_EQ(v, c.bExpected) << c.placement << ": " << c.why;
        // Checked after negative answers too, so any trial change to the board has to be undone on
        // each way out.
        EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0) << c.placement << ": nothing changed";
    }
}
