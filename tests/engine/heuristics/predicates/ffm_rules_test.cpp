// The pattern and material rule sets of the FindForcedMate choice and the
// measures only they use. Answers are worked out by hand in the comments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/predicates/ffm_material_rules.h"
#include "engine/heuristics/predicates/ffm_pattern_rules.h"
#include "engine/search/short_mates/forced_promotion.h"

namespace {

struct TRoot : matesearch::TSearchSetup {
    explicit TRoot(const std::string& fen, int n = 3) { EXPECT_TRUE(SetUp(fen, n, 1)) << fen; }
};

std::int16_t Material(const TChessboard& b, bool bWhite)
{
    return bWhite ? static_cast<std::int16_t>(9 * b.m_nWhiteQueens + 5 * b.m_nWhiteRooks +
                                              3 * (b.m_nWhiteBishops + b.m_nWhiteKnights) + b.m_nWhitePawns)
                  : static_cast<std::int16_t>(9 * b.m_nBlackQueens + 5 * b.m_nBlackRooks +
                                              3 * (b.m_nBlackBishops + b.m_nBlackKnights) + b.m_nBlackPawns);
}

WORD Pattern(TChessboard& b, BYTE flights)
{
    return ChooseFindForcedMateSettingsByPattern(b, Material(b, true), Material(b, false), flights);
}

} // namespace

TEST(FfmPatternRules, WorkedExamples)
{
    struct Case {
        const char* fen;
        BYTE flights;
        WORD expected;
    };
    const Case cases[] = {
        // White (9) in check from b1, weaker than two black rooks (10): raw 2.
        {"k7/8/8/8/8/8/r6Q/1r2K3 w - - 0 1", 1, 2},
        // Queen, rook, bishop and knight (20) against an equal army far from the h8
        // king, which only pawns surround in its corner: raw 1...
        {"qrb4k/6pp/6p1/8/8/2N5/3R4/B2QK3 w - - 0 1", 0, 1},
        // ...but 0 with three white pieces.
        {"qr5k/6pp/6p1/8/8/8/3R4/B2QK3 w - - 0 1", 0, 0},
        // Two rooks, bishop and knight (16) against 16; the a7 rook cuts the e8
        // king's box along the seventh rank: raw 1, as 16 < 2 * 16 - 2.
        {"4k3/R7/1n5p/1b5q/8/8/8/1RBN2K1 w - - 0 1", 2, 1},
        // The c7 knight stops the cut, and the king has flights: 0.
        {"4k3/R1n5/7p/1b5q/8/8/8/1RBN2K1 w - - 0 1", 2, 0},
        // White far ahead: no pattern.
        {"4k3/8/8/8/8/8/8/QQ2K3 w - - 0 1", 5, 0},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = r.root;
        EXPECT_EQ(Pattern(r.root, c.flights), c.expected) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &r.root, sizeof before), 0) << c.fen;
    }
}

TEST(FfmPatternRules, PromotionRaceNeedsThreeBlackPawnsOnTheSecondRank)
{
    // One white piece (the knight), a pawn that promotes on g8, 4 against 8 with three
    // black pawns on the second rank: raw 1.
    TRoot three("8/6P1/8/k7/4K3/3N4/ppp5/7r w - - 0 1");
    ASSERT_NE(CanWhiteForcePawnPromotion(three.root), 0);
    EXPECT_EQ(Pattern(three.root, 3), 1);
    // With two the rules go on, and without a queen or two rooks they find nothing.
    TRoot two("8/6P1/8/k7/4K3/3N4/pp6/7r w - - 0 1");
    EXPECT_EQ(Pattern(two.root, 3), 0);
}

TEST(FfmMaterialRules, WorkedExamples)
{
    // No white queen or rook and no forced promotion: grade 2.
    TRoot minor("7k/8/8/8/8/8/8/KBN5 w - - 0 1");
    EXPECT_EQ(ChooseFindForcedMateSettingsByMaterial(minor.root, 6, 0, 0), 2);
    // Black far ahead of at most three white pieces: grade 2 with a white queen (the
    // lone-rook rule sends a queen on when no black rook guards a cornered king)...
    TRoot ahead("qqq4k/8/8/8/8/8/8/KQN5 w - - 0 1");
    EXPECT_EQ(ChooseFindForcedMateSettingsByMaterial(ahead.root, 12, 27, 0), 2);
    // ...3 without one (the a2 pawn keeps the lone-rook rule out)...
    TRoot aheadRook("qqq4k/8/8/8/8/8/P7/KRN5 w - - 0 1");
    EXPECT_EQ(ChooseFindForcedMateSettingsByMaterial(aheadRook.root, 9, 27, 0), 3);
    // ...and a lone rook without pawns, one minor piece beside it, 5W/2 <= B: grade 4.
    TRoot loneRook("qqq4k/8/8/8/8/8/8/KRN5 w - - 0 1");
    EXPECT_EQ(ChooseFindForcedMateSettingsByMaterial(loneRook.root, 8, 27, 0), 4);
    // Black material of 37 with White not far ahead: grade 1.
    TRoot heavy("qqqq3k/8/8/8/8/8/8/KQQQQ3 w - - 0 1");
    EXPECT_EQ(ChooseFindForcedMateSettingsByMaterial(heavy.root, 36, 37, 0), 1);
}

TEST(FfmMaterialRules, CentreGuardOfBlackPawns)
{
    struct Case {
        const char* fen;
        bool expected;
    };
    const Case cases[] = {
        // e6, f6 and f5 guard d5, e5 and e4, not d4; of the ring only f5: 4 of 8.
        {"7k/8/4pp2/5p2/8/8/8/K7 w - - 0 1", false},
        // g5 adds f4: 5 of 8.
        {"7k/8/4pp2/5pp1/8/8/8/K7 w - - 0 1", true},
        // c5 adds d4: all four of the centre.
        {"7k/8/4pp2/2p2p2/8/8/8/K7 w - - 0 1", true},
        // Two of the centre are never enough.
        {"7k/8/4p3/8/8/8/8/K7 w - - 0 1", false},
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", false},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        EXPECT_EQ(DoBlackPawnsGuardCentre(r.root), c.expected) << c.fen;
    }
}

TEST(FfmMaterialRules, ApproachSquares)
{
    struct Case {
        const char* fen;
        const char* man;
        const char* target;
        int expected; // a square, or 255
    };
    const Case cases[] = {
        // A pawn on the a-file aiming at its own file goes up and to the right.
        {"7k/8/8/8/8/8/P7/K7 w - - 0 1", "a2", "a4", Sq("b3")},
        // A pawn aside: the capture square towards the target.
        {"7k/8/8/8/8/8/3P4/K7 w - - 0 1", "d2", "e3", Sq("e3")},
        // A target three ranks up is out of a pawn's reach.
        {"7k/8/8/8/8/8/3P4/K7 w - - 0 1", "d2", "d6", 255},
        // The queen's file walk is blocked at d3, far from d8: the bishop's answer, c2.
        {"7k/8/8/8/8/3P4/8/K2Q4 w - - 0 1", "d1", "d8", Sq("c2")},
        // A rook on the target's file reaches it.
        {"7k/8/8/8/8/8/8/K2R4 w - - 0 1", "d1", "d6", Sq("d6")},
        // A king steps towards the target.
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "a1", "h4", Sq("b2")},
        // A knight two files and three ranks away: one file over, two ranks up.
        {"7k/8/8/8/8/8/8/KN6 w - - 0 1", "b1", "d4", Sq("c3")},
        // Four ranks away: none.
        {"7k/8/8/8/8/8/8/KN6 w - - 0 1", "b1", "c5", 255},
        // An empty square has no approach.
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", "e4", "e8", 255},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        EXPECT_EQ(FindApproachSquare(r.root, Sq(c.man), Sq(c.target)), c.expected) << c.fen << " " << c.man;
    }
}

TEST(FfmMaterialRules, SmallMeasures)
{
    // King distance 4 (1), the queen and the bishop (2), the knight on a1 six steps from h8 not.
    TRoot r("7k/8/8/8/3K4/8/8/NQB5 w - - 0 1");
    EXPECT_EQ(CountWhiteAttackingUnits(r.root), 3);
    // The black king on a8 sees along its lines from b6 only over empty squares.
    TRoot lines("k7/8/8/8/8/8/8/7K w - - 0 1");
    EXPECT_TRUE(DoesSquareSeeBlackKingLines(lines.root, Sq("b7")));  // next to the king
    EXPECT_FALSE(DoesSquareSeeBlackKingLines(lines.root, Sq("a4"))); // on its file
    EXPECT_TRUE(DoesSquareSeeBlackKingLines(lines.root, Sq("d5")));  // d6, d7 free to d8
    // A defender the white pawn can take is always stopped.
    TRoot stop("k7/8/8/8/3r4/4P3/8/7K w - - 0 1");
    EXPECT_TRUE(CanWhiteStopDefender(stop.root, Sq("d4"), 255));
    EXPECT_FALSE(CanWhiteStopDefender(stop.root, Sq("a8"), 255)); // not a line piece
}
