// Small position routines of the pre-evaluation: the rook's mobility, a square
// cutting two black lines, a line of heavy pieces, a white pawn's promotion
// square and the king moves next to a square.
#include <gtest/gtest.h>

#include "engine/ordering/preevaluation/board_routines.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "support/placement_board.h"
#include "support/squares.h"

// Runs each board routine on small positions written as FEN placements, mostly as table rows whose
// text is printed when an expectation fails, so a broken row can be found without a debugger. Each
// test builds its own boards or lists and shares no state with the others. The last two tests work
// on move lists and trees instead of a board, and there the order of the surviving entries is part
// of the result.
TEST(BoardRoutines, WhiteRookMobility)
{
    struct Case {
        const char* placement;
        int expected;
    };
    // From a1 the empty board gives 7 squares up the file and 7 along the rank, 14 in all. A white
    // knight on b1 closes the rank and leaves 7, while a black one can be taken and adds its own
    // square, making 8.
    const Case cases[] = {
        {"7K/8/2k5/8/8/8/8/R7", 14},
        {"7K/8/2k5/8/8/8/8/RN6", 7},
        {"7K/8/2k5/8/8/8/8/Rn6", 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountWhiteRookMobility(placement::Board(c.placement), Sq("a1")), c.expected) << c.placement;
}

TEST(BoardRoutines, SquareCuttingTwoBlackLines)
{
    struct Case {
        const char* placement;
        const char* to;
        bool bExpected;
        const char* why;
    };
    // A line counts only if it can run on past the target square. For b4 the rook on b8 looks on
    // to b3 and the rook on h4 looks on to a4, so two separate lines are cut.
    const Case cases[] = {
        {"k3r3/7b/8/8/8/8/8/K7", "e4", true, "a rook above and a bishop on a diagonal"},
        {"k3r3/8/8/8/8/8/8/K3r3", "e4", false, "rooks above and below stand on one line"},
        {"k3r3/8/8/8/8/8/8/K3rb2", "e4", false, "a bishop on a file line does not count"},
        {"k7/8/8/8/r6r/8/8/K7", "a4", false, "from the edge the square behind a4 is off the board"},
        {"kr6/8/8/8/7r/8/8/K7", "b4", true, "b4 has a square behind on both lines"},
        {"k3r3/7b/8/8/4p3/8/8/K7", "e4", false, "a black man on the square"},
    };
    for (const Case& c : cases) {
        TMove move;
        // The start square is a1, where the white king stands, in every row, so only the target
        // square and the black men decide the answer.
        move.from = static_cast<BYTE>(Sq("a1"));
        move.to = static_cast<BYTE>(Sq(c.to));
        EXPECT_EQ(DoesSquareCutTwoBlackLines(placement::Board(c.placement), move), c.bExpected)
            << c.placement << ": " << c.why;
    }
}

TEST(BoardRoutines, LineOfHeavyPieces)
{
    struct Case {
        const char* placement;
        bool bExpected;
        const char* why;
    };
    // From a1 to h1, and back.
    const Case cases[] = {
        {"1k5K/8/8/8/8/8/8/R2R3R", true, "a white rook between white rooks"},
        {"1k5K/8/8/8/8/8/8/R2R1r1R", true, "one black rook between"},
        {"1k5K/8/8/8/8/8/8/R1r1r2R", false, "two black rooks between"},
        {"1k5K/8/8/8/8/8/8/R2B3R", false, "a bishop between"},
        {"1k5K/8/8/8/8/8/8/Q2q3Q", true, "queens count as heavy pieces"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        // Arguments are file and rank of one end, then of the other, counted from 0. White men
        // stand on both ends in every row, so swapping the ends leaves the colours' roles alone
        // and must give the same answer.
        EXPECT_EQ(IsLineOfHeavyPiecesBetween(b, 0, 0, 7, 0), c.bExpected) << c.placement << ": " << c.why;
        EXPECT_EQ(IsLineOfHeavyPiecesBetween(b, 7, 0, 0, 0), c.bExpected) << c.placement << ": swapped";
    }
    const TChessboard b = placement::Board("1k5K/8/8/8/8/8/8/R2R3R");
    // The squares from b2 to g7 are all empty, so the refusal comes from the direction and not
    // from a man in the way.
    EXPECT_FALSE(IsLineOfHeavyPiecesBetween(b, 0, 0, 7, 7)) << "a diagonal";
    EXPECT_TRUE(IsLineOfHeavyPiecesBetween(b, 3, 0, 3, 0)) << "nothing lies between a square and itself";
    EXPECT_TRUE(IsLineOfHeavyPiecesBetween(placement::Board("1k5K/8/8/8/8/8/8/3r3R"), 1, 0, 7, 0))
        << "from an empty square every man counts as the other colour: one is allowed";
    EXPECT_FALSE(IsLineOfHeavyPiecesBetween(placement::Board("1k5K/8/8/8/8/8/8/2Rr3R"), 1, 0, 7, 0))
        << "from an empty square two men of either colour are too many";
}

TEST(BoardRoutines, WhitePawnPromotesOnSquare)
{
    struct Case {
        const char* placement;
        bool bExpected;
        const char* why;
    };
    // In the first row the rook on a8 reaches g8 along the empty eighth rank and is the single
    // guard. The later rows change one condition at a time.
    const Case cases[] = {
        {"r7/6P1/8/8/8/8/k7/7K", true, "one black guard and no white support"},
        {"r5n1/6P1/8/8/8/8/k7/7K", false, "the square above the pawn is occupied"},
        {"r7/4n1P1/8/8/8/8/k7/7K", false, "two black guards"},
        {"r7/6P1/5N2/8/8/8/k7/7K", false, "a white knight supports g8"},
        {"r7/6P1/8/8/8/8/k7/6RK", false, "the rook behind the pawn supports g8 once the pawn is lifted"},
        {"8/6P1/8/8/8/8/k7/7K", false, "no black guard"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        // The routine has to look at the board without its pawn, so the copy taken beforehand
        // proves that every byte is as it was after the call.
        const TChessboard before = b;
        EXPECT_EQ(CanWhitePawnPromoteOnSquare(b, Sq("g8")), c.bExpected) << c.placement << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(b, before)) << c.placement;
    }
}

TEST(BoardRoutines, KingMovesNextToSquareAreRemoved)
{
    const auto move = [](const char* from, const char* to) {
        TMove m;
        m.from = static_cast<BYTE>(Sq(from));
        m.to = static_cast<BYTE>(Sq(to));
        return m;
    };
    // Both conditions must hold for a removal: the move starts on the king's square e1 and ends
    // next to e3. King to f1 stays because it is two ranks away, and b1 to d2 stays because
    // another man makes it.
    TMove moves[] = {move("e1", "d2"), move("a2", "a3"), move("e1", "e2"), move("e1", "f2"), move("e1", "f1"),
                     move("b1", "d2")};
    const BYTE n = RemoveKingMovesNextToSquare(moves, 6, Sq("e1"), Sq("e3"));
    // The return value is the new length. Survivors close up in their old order, and entries from
    // that index on are not looked at.
    ASSERT_EQ(n, 3);
    EXPECT_TRUE(IsSameMove(moves[0], move("a2", "a3")));
    EXPECT_TRUE(IsSameMove(moves[1], move("e1", "f1")));
    EXPECT_TRUE(IsSameMove(moves[2], move("b1", "d2")));
}

TEST(BoardRoutines, MoveTreeLevelRemovesBySquares)
{
    const auto move = [](const char* from, const char* to, BYTE flags = 0) {
        TMove m;
        m.from = static_cast<BYTE>(Sq(from));
        m.to = static_cast<BYTE>(Sq(to));
        m.flags = flags;
        m.key = 0;
        return m;
    };
    // Writes one level as from-to:flags text without descending into children, so a single
    // comparison covers the number, order and flags of its entries.
    const auto squares = [](const TMoveTreeLevel& level) {
        std::string text;
        for (const auto& entry : level.entries)
            text += std::to_string(entry.move.from) + "-" + std::to_string(entry.move.to) + ":" +
                    std::to_string(entry.move.flags) + " ";
        return text;
    };
    TMoveTreeLevel tree;
    // This reference points into the entry's child level. It must not be used once RemoveMove has
    // taken that entry away.
    TMoveTreeLevel& below = tree.AddMove(move("a7", "a8", TYPE_QUEEN));
    below.AddMove(move("h8", "h7")).AddMove(move("a8", "h1"));
    tree.AddMove(move("b2", "b3"));
    ASSERT_EQ(tree.entries.size(), 2u);
    // Checked after a second entry was added, so it also shows that the child level keeps its
    // address when the list grows.
    EXPECT_EQ(&below, tree.entries[0].child.get()) << "AddMove answers the new entry's level";

    // Another promotion type of the stored move still removes it, with its subtree.
    tree.RemoveMove(move("a7", "a8", TYPE_KNIGHT));
    EXPECT_EQ(squares(tree), std::to_string(Sq("b2")) + "-" + std::to_string(Sq("b3")) + ":0 ");

    // Of two entries of one move side by side only the first goes: the one
    // that moves up into its place is passed over.
    TMoveTreeLevel twins;
    twins.AddMove(move("c1", "c2"));
    twins.AddMove(move("g7", "g8", TYPE_QUEEN));
    twins.AddMove(move("g7", "g8", TYPE_ROOK));
    twins.AddMove(move("d1", "d2"));
    // The move asked for has no promotion flags, yet it matches the queen entry at index 1. The
    // rook entry then slides to index 1 while the scan goes on at index 2, which now holds d1 to
    // d2.
    twins.RemoveMove(move("g7", "g8"));
    ASSERT_EQ(twins.entries.size(), 3u);
    // The flags tell the twins apart: the rook promotion left here shows that the earlier entry
    // was the one removed.
    EXPECT_EQ(twins.entries[1].move.flags, TYPE_ROOK);
    EXPECT_EQ(twins.entries[2].move.from, Sq("d1"));

    // Entries apart are all removed.
    TMoveTreeLevel apart;
    apart.AddMove(move("e2", "e4"));
    apart.AddMove(move("c1", "c2"));
    apart.AddMove(move("e2", "e4"));
    // Removing index 0 moves c1 to c2 into its place, and the scan continues at index 1, where the
    // second e2 to e4 now stands and is removed too.
    apart.RemoveMove(move("e2", "e4"));
    ASSERT_EQ(apart.entries.size(), 1u);
    EXPECT_EQ(apart.entries[0].move.from, Sq("c1"));
}
