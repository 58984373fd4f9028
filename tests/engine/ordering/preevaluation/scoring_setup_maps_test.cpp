// The king maps and the black pawn census of the scoring-pass set-up, on
// positions whose answers are reasoned out beside each row: king steps
// counted by hand, the region walked square by square, each pawn's
// attackers, protectors and defenders listed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "board/black_king_region.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/black_pawn_census.h"
#include "engine/ordering/preevaluation/king_distance_maps.h"
#include "support/fen_root.h"
#include "support/mate_search_setup.h"
#include "support/position_walk.h"

namespace {

using TRoot = TFenRoot;

// The approach map from the black king, as the set-up starts it.
void ApproachMap(TChessboard& b, signed char (&map)[64])
{
    std::fill(std::begin(map), std::end(map), static_cast<signed char>(-1));
    map[b.BlackKingSquare()] = 0;
    TSquareList65 frontier;
    frontier.AddUnique(static_cast<BYTE>(b.BlackKingSquare()));
    const int wk = b.WhiteKingSquare();
    b.m_aBoard[wk] = PIECE_EMPTY;
    ExpandKingApproachMap(b, map, frontier);
    b.m_aBoard[wk] = WHITE_KING;
}

} // namespace

TEST(KingDistanceMaps, WhiteKingApproachSteps)
{
    struct Case {
        const char* fen;
        int steps;
    };
    const Case cases[] = {
        {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", 0},         // two squares apart already
        {"7k/8/8/8/8/8/8/K7 w - - 0 1", 5},           // a1 to f6 on the long diagonal
        {"1r2k3/8/8/8/8/8/7r/K7 w - - 0 1", 255},     // a2, b1 and b2 all under the rooks
        {"kN6/1N6/8/1n6/8/8/8/7K w - - 0 1", 255},    // a7, the only way out, under the knight
        {"kN6/1N6/8/8/8/8/8/7K w - - 0 1", 6},        // a8-a7 then 7 steps to h1, less 2
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 5},         // straight up the e-file to e6
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        EXPECT_EQ(GetWhiteKingApproachSteps(*r), c.steps) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(KingDistanceMaps, AttackedSquaresAreReachedButNotPassed)
{
    // a7, next to the black king and under the knight on b5, gets its distance;
    // a6 and b6 behind it are never reached (b7 and b8 hold white knights).
    TRoot r("kN6/1N6/8/1n6/8/8/8/7K w - - 0 1");
    signed char map[64];
    ApproachMap(*r, map);
    EXPECT_EQ(map[Sq("a7")], 1);
    EXPECT_EQ(map[Sq("a6")], -1);
    EXPECT_EQ(map[Sq("b6")], -1);
    EXPECT_EQ(map[Sq("b7")], -1); // a white man other than the king
}

TEST(KingDistanceMaps, OneColourPlayKeepsTheWalkOnItsColour)
{
    for (const BYTE mode : {BYTE{ONE_COLOUR_LIGHT_SQUARES}, BYTE{ONE_COLOUR_DARK_SQUARES}})
        for (const char* fen : {"7k/8/8/8/8/8/8/K7 w - - 0 1", "8/8/3k4/8/8/8/6K1/8 w - - 0 1"}) {
            TRoot r(fen);
            SetOneColourMode(*r, mode);
            signed char map[64];
            ApproachMap(*r, map);
            const int bk = (*r).BlackKingSquare();
            int reached = 0;
            for (int s = 0; s < 64; ++s) {
                if (map[s] < 0 || KingDistance(s, bk) <= 1)
                    continue;
                ++reached;
                // Light squares (odd file + rank) for the light mode, dark ones for the dark mode.
                EXPECT_EQ(SquareColour(s), mode == ONE_COLOUR_LIGHT_SQUARES ? 1 : 0) << fen << " " << s;
            }
            EXPECT_GT(reached, 0) << fen;
        }
}

TEST(KingDistanceMaps, BlackKingRegionAndSpan)
{
    struct Case {
        const char* fen;
        int count;
        bool ownSquare;
        int span;
    };
    const Case cases[] = {
        // Rb1, guarded by Kc1, holds the b-file and a1: a2-a8 is all the king has.
        {"k7/8/8/8/8/8/8/1RK5 w - - 0 1", 7, true, 1},
        // Without the guard the king walks over b1, taking the rook, and on:
        // everything but a1, b2-b8, c1-h1, g2 and h2 (64 - 16).
        {"k7/8/8/8/8/8/8/1R5K w - - 0 1", 48, true, 8},
        // In check from Ra1: the a-file above a1, b1-h1 under the rook, and g2,
        // h2 next to the white king are out; a1, the rook's square, is in:
        // 64 - 7 - 7 - 2 = 48, the king's own square not among them.
        {"k7/8/8/8/8/8/8/R6K b - - 0 1", 48, false, 8},
        // A lone king in the middle: every square but the white king's box.
        {"8/8/8/3k4/8/8/8/7K w - - 0 1", 60, true, 8},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        TSquareList65 region;
        CollectBlackKingRegion(*r, region);
        EXPECT_EQ(region.Count(), c.count) << c.fen;
        EXPECT_EQ(region.Contains(static_cast<BYTE>((*r).BlackKingSquare())), c.ownSquare) << c.fen;
        EXPECT_EQ(GetBlackKingRegionSpan(*r), c.span) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(KingDistanceMaps, SpanAfterAMoveRestoresTheCapturedMan)
{
    // Rb1xb2, the rook guarded by Kc1, holds the b-file and the second rank:
    // only a3-a8 are left (span 1). Before it the king roams the whole board
    // (e1-h1 on the first rank, the a-file from a2 up: span 8).
    TRoot r("k7/8/8/8/8/8/1r6/1RK5 w - - 0 1");
    const TChessboard before = *r;
    EXPECT_EQ(GetBlackKingRegionSpan(*r), 8);
    EXPECT_EQ(GetBlackKingRegionSpanAfter(*r, Sq("b1"), Sq("b2")), 1);
    EXPECT_TRUE(positionwalk::SameRecord(before, *r));
    // The same answer from the position after the move set up directly.
    TRoot after("k7/8/8/8/8/8/1R6/2K5 b - - 0 1");
    (*after).m_chBlackKingChecker = NO_CHECKER;
    EXPECT_EQ(GetBlackKingRegionSpan(*after), 1);
    // A quiet white king move: Kc1-d1 leaves the black king its span of 8.
    EXPECT_EQ(GetBlackKingRegionSpanAfter(*r, Sq("c1"), Sq("d1")), 8);
    EXPECT_TRUE(positionwalk::SameRecord(before, *r));
}

TEST(BlackPawnCensus, CountsAttacksWinsAndDistances)
{
    struct Case {
        const char* fen;
        const char* only; // survey only this pawn (nullptr: every pawn)
        int result, attacked, winnable, nearestFree, nearestUnprotected, attackedLow, winnableLow, lostLow;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", nullptr, 0, 0, 0, 8, 8, 0, 0, 0},
        // Ke4 alone attacks d5, which the black king on c6 guards.
        {"8/8/2k5/3p4/4K3/8/8/8 w - - 0 1", nullptr, 1, 1, 0, 8, 1, 0, 0, 0},
        // The same with the black king far: Kxd5 wins it.
        {"k7/8/8/3p4/4K3/8/8/8 w - - 0 1", nullptr, 1, 1, 1, 1, 1, 0, 0, 0},
        // c4xd5 wins d5 although e6 protects it; e6 is five steps from Kh1.
        {"k7/8/4p3/3p4/2P5/8/8/7K w - - 0 1", nullptr, 1, 1, 1, 5, 5, 0, 0, 0},
        // e6 pinned along the sixth rank by Ra6 does not protect d5: Nc3xd5 wins it.
        {"8/8/R3p2k/3p4/8/2N5/8/K7 w - - 0 1", "d5", 1, 1, 1, 4, 4, 0, 0, 0},
        // Unpinned, e6 protects d5.
        {"8/8/4p2k/3p4/8/2N5/8/K7 w - - 0 1", "d5", 1, 1, 0, 8, 8, 0, 0, 0},
        // Two knights on d5 win it next to the black king.
        {"8/8/2k5/3p4/5N2/2N5/8/K7 w - - 0 1", nullptr, 2, 1, 1, 8, 4, 0, 0, 0},
        // Nc3 attacks a2 and d5; taking d5 lets a2 promote on a1 uncovered.
        {"k7/8/8/3p4/8/2N5/p7/7K w - - 0 1", nullptr, 2, 2, 1, 4, 4, 1, 1, 0},
        // Re1 covers a1: both pawns fall, and a2, unable to move, is lost.
        {"k7/8/8/3p4/8/2N5/p7/4R2K w - - 0 1", nullptr, 2, 2, 2, 4, 4, 1, 1, 1},
        // a3, blocked by a2 and beyond the black king's reach, falls to Kb4.
        {"7k/8/8/8/1K6/p7/P7/8 w - - 0 1", nullptr, 1, 1, 1, 1, 1, 1, 1, 1},
        // The rook on h5 comes to defend a3 in one move (to h3 or a5): still
        // winnable, not lost.
        {"7k/8/8/7r/1K6/p7/P7/8 w - - 0 1", nullptr, 1, 1, 1, 1, 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        TSquareList24 list;
        if (c.only != nullptr)
            list.AddUnique(static_cast<BYTE>(Sq(c.only)));
        TBlackPawnCensus n;
        const int result = SurveyBlackPawns(*r, n, c.only != nullptr ? &list : nullptr);
        EXPECT_EQ(result, c.result) << c.fen;
        EXPECT_EQ(n.attacked, c.attacked) << c.fen;
        EXPECT_EQ(n.winnable, c.winnable) << c.fen;
        EXPECT_EQ(n.nearestFree, c.nearestFree) << c.fen;
        EXPECT_EQ(n.nearestUnprotected, c.nearestUnprotected) << c.fen;
        EXPECT_EQ(n.attackedLow, c.attackedLow) << c.fen;
        EXPECT_EQ(n.winnableLow, c.winnableLow) << c.fen;
        EXPECT_EQ(n.lostLow, c.lostLow) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}

TEST(BlackPawnCensus, ListEntriesWithoutBlackPawnsSurveyNothing)
{
    TRoot r("k7/8/8/3p4/4K3/8/8/8 w - - 0 1");
    TSquareList24 list;
    list.AddUnique(static_cast<BYTE>(Sq("d4")));
    list.AddUnique(static_cast<BYTE>(Sq("e4")));
    TBlackPawnCensus n;
    EXPECT_EQ(SurveyBlackPawns(*r, n, &list), 0);
    EXPECT_EQ(n.attacked, 0);
    EXPECT_EQ(n.nearestUnprotected, 8);
    EXPECT_EQ(list.Count(), 2);
}

TEST(BlackPawnCensus, CaptureSafeFromPromotion)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* pawn;
        bool safe;
    };
    const Case cases[] = {
        // After Nxd5 nothing covers a1.
        {"k7/8/8/3p4/8/2N5/p7/7K w - - 0 1", "c3", "d5", false},
        // Nb3 covers a1.
        {"k7/8/8/3p4/8/1NN5/p7/7K w - - 0 1", "c3", "d5", true},
        // ... but axb1 takes the bishop uncovered.
        {"k7/8/8/3p4/8/1NN5/p7/1B5K w - - 0 1", "c3", "d5", false},
        // Nxb5 gives check: the promotion does not count.
        {"8/2k5/8/1p6/8/2N5/p7/7K w - - 0 1", "c3", "b5", true},
        // The pawn taken is the one on the second rank itself.
        {"k7/8/8/8/8/2N5/p7/7K w - - 0 1", "c3", "a2", true},
    };
    for (const Case& c : cases) {
        TRoot r(c.fen);
        const TChessboard before = *r;
        EXPECT_EQ(IsCaptureSafeFromPromotion(*r, Sq(c.from), Sq(c.pawn)), c.safe) << c.fen;
        EXPECT_TRUE(positionwalk::SameRecord(before, *r)) << c.fen;
    }
}
