// A black line piece that reaches a square (the square of a black pawn held
// by a white man) along a line no man blocks.
#include <gtest/gtest.h>

#include <initializer_list>

#include "board/blockade_predicates.h"
#include "board/square_lists.h"
#include "support/placement_board.h"
#include "support/squares.h"

TEST(BlockadePredicates, BlackLinePieceReachesSquareUnblocked)
{
    struct Case {
        const char* placement;
        const char* square;
        bool bReaches;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/3p4/3P4/K7/3r4", "d4", false, "the rook's file is blocked by the white pawn"},
        {"3r3k/8/8/8/3p4/3P4/8/K7", "d4", true, "the rook comes down the open file"},
        {"3r3k/8/3N4/8/3p4/3P4/8/K7", "d4", false, "a white knight stands in the rook's way"},
        {"7k/8/8/8/3p4/3P4/8/K5b1", "d4", true, "the bishop's diagonal g1-d4 is open"},
        {"7k/8/8/8/3p4/3PP3/8/K5b1", "d4", false, "a white pawn on e3 cuts the diagonal"},
        {"7k/q7/8/8/3p4/3P4/8/K7", "d4", true, "the queen on a7 along the diagonal"},
        {"7k/8/8/8/q2p4/3P4/8/K7", "d4", true, "the queen along the rank"},
        {"7k/8/8/8/b2p4/3P4/8/K7", "d4", false, "a bishop does not move along a rank"},
        {"7k/8/8/8/3p4/3P4/1n6/K7", "d4", false, "knights are not line pieces"},
        {"8/8/8/4k3/3p4/3P4/8/K7", "d4", false, "nor is the king"},
        {"7k/8/8/8/3p4/3P4/8/K7", "d4", false, "no black piece at all"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        EXPECT_EQ(CanBlackPieceReachSquareUnblocked(b, Sq(c.square)), c.bReaches) << c.placement << ": " << c.why;
    }
}

// The support of a white man next to a blockade square: black attackers on
// the excluded or the recorded list do not count; the defender found is
// recorded; a defender on a protected square does not support.
TEST(BlockadePredicates, WhiteBlockerSupport)
{
    struct Case {
        const char* placement;
        std::initializer_list<const char*> excluded;
        std::initializer_list<const char*> recorded;
        std::initializer_list<const char*> protectedSquares;
        bool bUnsupported;
        const char* recordedDefender; // nullptr: nothing recorded
        const char* why;
    };
    // The white knight on d4 is attacked by the rooks d8 and a4 and defended by the pawn e3.
    const Case cases[] = {
        {"3r3k/8/8/8/r2N4/4P3/8/7K", {}, {}, {}, true, nullptr, "two rooks bear on d4"},
        {"3r3k/8/8/8/r2N4/4P3/8/7K", {"a4"}, {}, {}, false, "e3", "one rook left, the pawn e3 defends"},
        {"3r3k/8/8/8/r2N4/4P3/8/7K", {}, {"a4"}, {}, false, "e3", "the recorded rook a4 does not count either"},
        {"3r3k/8/8/8/r2N4/4P3/8/7K", {"a4"}, {}, {"e3"}, true, nullptr, "the only defender stands on a protected square"},
        {"3r3k/8/8/8/r2N4/8/8/7K", {"a4"}, {}, {}, true, nullptr, "no defender at all"},
        {"7k/8/8/8/3N4/8/8/K7", {}, {}, {}, false, nullptr, "nothing bears on the knight"},
    };
    for (const Case& c : cases) {
        const TChessboard b = placement::Board(c.placement);
        TSquareList24 excluded, recorded, protectedSquares;
        for (const char* s : c.excluded)
            excluded.AddUnique(static_cast<BYTE>(Sq(s)));
        for (const char* s : c.recorded)
            recorded.AddUnique(static_cast<BYTE>(Sq(s)));
        for (const char* s : c.protectedSquares)
            protectedSquares.AddUnique(static_cast<BYTE>(Sq(s)));
        const int before = recorded.Count();
        EXPECT_EQ(IsWhiteBlockerUnsupported(b, 3, 3, excluded, recorded, protectedSquares), c.bUnsupported)
            << c.placement << ": " << c.why;
        if (c.recordedDefender == nullptr) {
            EXPECT_EQ(recorded.Count(), before) << c.placement << ": " << c.why;
        } else {
            EXPECT_TRUE(recorded.Contains(static_cast<BYTE>(Sq(c.recordedDefender)))) << c.placement << ": " << c.why;
        }
    }
}
