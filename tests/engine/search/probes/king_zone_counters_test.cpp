// The counters and collectors around the two kings, on positions whose boxes
// and rings are counted by hand in the comments.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "board/white_king_room.h"
#include "engine/search/probes/king_zone_counters.h"

namespace {

struct TPosition {
    perft::TRoot root;
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 2)) << fen; }
    TChessboard& operator*() { return root.board; }
    TChessboard* operator->() { return &root.board; }
};

std::set<int> Squares(const TSquareList24& list) { return {list.begin(), list.end()}; }

} // namespace

TEST(KingZoneCounters, CrowdingAroundTheBlackKingFollowsTheClippedBoxes)
{
    struct Case {
        const char* fen;
        int adjacent, near, nearExclPawns, pawnsNear, box3;
        const char* why;
    };
    const Case cases[] = {
        // King a1: 1-box a1-b2 holds a2; 2-box a1-c3 adds b3, c3; the 3-box a1-d4 adds d1.
        {"6K1/8/8/8/8/1nb5/p7/k2r4 b - - 0 1", 1, 3, 2, 1, 4, "corner king, boxes clipped"},
        // King e4: d5, e5, f3 next to it; c6 in the 2-box; the rook a4 is outside the 3-box (files b-h).
        {"7K/8/2p5/3pn3/r3k3/5b2/8/8 b - - 0 1", 3, 4, 2, 2, 4, "centre king"},
        {"7K/8/8/8/8/8/8/k7 b - - 0 1", 0, 0, 0, 0, 0, "lone king"},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(CountBlackPiecesAdjacentToBlackKing(*p), c.adjacent) << c.why;
        EXPECT_EQ(CountBlackPiecesNearBlackKing(*p), c.near) << c.why;
        EXPECT_EQ(CountBlackPiecesNearBlackKingExclPawns(*p), c.nearExclPawns) << c.why;
        EXPECT_EQ(CountBlackPawnsNearBlackKing(*p), c.pawnsNear) << c.why;
        EXPECT_EQ(CountMenInBlackKingBox(*p, 3), c.box3) << c.why;
    }
}

TEST(KingZoneCounters, WhiteForcesNearTheBlackKing)
{
    struct Case {
        const char* fen;
        int adjacent, near, wide, pawns, pawnsWide;
        const char* why;
    };
    const Case cases[] = {
        // King e8: pawns c7, e6, g6 in files c-g ranks 6-7; d5 only in the wide band (ranks 5-7).
        {"4k3/2P5/4P1P1/3P4/5P2/8/8/K7 b - - 0 1", 0, 0, 0, 3, 4, "back-rank king reads ranks 6 and 7"},
        // King e1: only rank 2 counts (d2), not e3; the white king c3 is in the 2-box, the rook e4 in the 3-box.
        {"8/8/8/8/4R3/2K1P3/3P4/4k3 b - - 0 1", 0, 1, 2, 1, 1, "first-rank king reads rank 2 only"},
        // Knight f7 and queen d7 next to the king e8 (check is fine for a count).
        {"4k3/3Q1N2/8/8/8/8/8/K7 b - - 0 1", 2, 2, 2, 0, 0, "adjacent pieces"},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        EXPECT_EQ(CountWhitePiecesAdjacentToBlackKing(*p), c.adjacent) << c.why;
        EXPECT_EQ(CountWhitePiecesNearBlackKing(*p), c.near) << c.why;
        EXPECT_EQ(CountWhitePiecesNearBlackKingWide(*p), c.wide) << c.why;
        EXPECT_EQ(CountWhitePawnsNearBlackKing(*p), c.pawns) << c.why;
        EXPECT_EQ(CountWhitePawnsNearBlackKingWide(*p), c.pawnsWide) << c.why;
    }
}

TEST(KingZoneCounters, RingAttackersAreDistinctUnpinnedMenWithTheKingTerm)
{
    // Ring of e8: d8 d7 e7 f7 f8. Rook a7 hits d7, e7 and f7 (once); pawn e6 hits
    // d7 and f7; knight c6 would hit d8 and e7 but is pinned by the rook c8 to the
    // king c1. Black's rook c8 guards d8, the bishop g8 guards f7.
    TPosition p("2r1k1b1/R7/2N1P3/8/8/8/8/2K5 b - - 0 1");
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneInclPawns(*p), 2);
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneExclPawns(*p), 1);
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(*p), 1);
    TSquareList24 list;
    list.AddUnique(static_cast<BYTE>(Sq("a7")));
    EXPECT_EQ(CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(*p, list), 1) << "a listed square is not added twice";
    TSquareList24 defenders;
    EXPECT_EQ(CollectBlackDefendersOfBlackKingZoneExclPawns(*p, defenders), 2);
    EXPECT_EQ(Squares(defenders), (std::set<int>{Sq("c8"), Sq("g8")}));

    // A white king two squares away counts even when it attacks nothing.
    TPosition kings("7k/8/5K2/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneInclPawns(*kings), 1);
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneExclPawns(*kings), 1);
    EXPECT_EQ(CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(*kings), 0);

    // King a4: the pawn b5 guards a4 and c4, neither a ring square; the pawn c5 guards b4.
    TPosition pawns("8/8/8/1p6/k7/8/8/7K b - - 0 1");
    TSquareList24 incl, excl;
    EXPECT_EQ(CollectBlackDefendersOfBlackKingZoneInclPawns(*pawns, incl), 0) << "b5 guards a4 and c4: a4 is no ring square";
    EXPECT_EQ(CollectBlackDefendersOfBlackKingZoneExclPawns(*pawns, excl), 0);
    TPosition guard("8/8/8/2p5/k7/8/8/7K b - - 0 1");
    EXPECT_EQ(CollectBlackDefendersOfBlackKingZoneInclPawns(*guard, incl), 1) << "c5 guards b4, a ring square";
    EXPECT_EQ(CollectBlackDefendersOfBlackKingZoneExclPawns(*guard, excl), 0);
}

TEST(KingZoneCounters, RingHeldByBlackMen)
{
    EXPECT_TRUE(IsBlackKingRingHeldByBlackMen(*TPosition("6rk/6pp/8/8/8/8/8/K7 b - - 0 1")));
    EXPECT_FALSE(IsBlackKingRingHeldByBlackMen(*TPosition("6rk/6p1/8/8/8/8/8/K7 b - - 0 1")));
    // On the edge the ring has five squares.
    EXPECT_TRUE(IsBlackKingRingHeldByBlackMen(*TPosition("3rkb2/3ppp2/8/8/8/8/8/K7 b - - 0 1")));
}

TEST(KingZoneCounters, RoomForTheKings)
{
    // h8 alone: outer ring f8 f7 f6 g6 h6 are free; a rook on f1 takes the f-file squares.
    EXPECT_EQ(CountFreeSquaresInBlackKingOuterRing(*TPosition("7k/8/8/8/8/8/8/K7 b - - 0 1")), 5);
    EXPECT_EQ(CountFreeSquaresInBlackKingOuterRing(*TPosition("7k/8/8/8/8/8/8/K4R2 b - - 0 1")), 2);
    // King e8 checked by the rook a8: g8 behind it counts as attacked once the king is
    // lifted; c8 is attacked too, so 7 of the 9 outer squares are free.
    EXPECT_EQ(CountFreeSquaresInBlackKingOuterRing(*TPosition("R3k3/8/8/8/8/8/8/7K b - - 0 1")), 7);

    // White king b1 checked by the rook h1: a1 lies behind it on the checking rank.
    TPosition check("7k/8/8/8/8/8/PPP5/1K5r w - - 0 1");
    EXPECT_EQ(CountWhiteKingUnattackedNeighbours(*check), 1);
    EXPECT_TRUE(HasWhiteKingUnattackedNeighbour(*check));
    EXPECT_FALSE(CanWhiteKingMove(*check));
    TPosition free("7k/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(CountWhiteKingUnattackedNeighbours(*free), 3);
    EXPECT_TRUE(CanWhiteKingMove(*free));
}

// The threshold test of the outer ring stops early; it answers as the count
// does for every threshold, with the king in the middle, next to the edge
// (too few ring squares on the board for twelve) and in the corner.
TEST(KingZoneCounters, OuterRingThresholdAgreesWithTheCount)
{
    const char* fens[] = {
        "8/8/8/4k3/8/8/8/K7 b - - 0 1",        // 16 ring squares, all free
        "8/8/8/4k3/8/8/8/K4R2 b - - 0 1",      // the rook takes the f-file squares and rank 1 is off the ring
        "8/8/2R5/4k3/8/2Q5/8/K7 b - - 0 1",    // queen and rook cut through the ring
        "8/8/8/8/8/8/1k6/7K b - - 0 1",        // next to the edge: seven ring squares
        "7k/8/8/8/8/8/8/K4R2 b - - 0 1",       // the corner, 2 free of 5
        "R3k3/8/8/8/8/8/8/7K b - - 0 1",       // on the edge, checked: 7 of 9
        "8/2ppp3/2pkp3/2ppp3/8/8/8/K7 b - - 0 1", // black men inside, the ring free
        "8/1rnbqb2/1n3p2/1r1k1p2/1p6/1ppppp2/8/K7 b - - 0 1", // black men on fifteen ring squares
    };
    for (const char* fen : fens) {
        TPosition position(fen);
        const int count = CountFreeSquaresInBlackKingOuterRing(*position);
        for (int needed = 0; needed <= 17; ++needed)
            EXPECT_EQ(HasFreeSquaresInBlackKingOuterRing(*position, needed), count >= needed) << fen << " " << needed;
    }
    // Hand counts of two of them.
    EXPECT_EQ(CountFreeSquaresInBlackKingOuterRing(*TPosition(fens[0])), 16);
    EXPECT_EQ(CountFreeSquaresInBlackKingOuterRing(*TPosition(fens[7])), 1);
}

TEST(KingZoneCounters, ImmobileAndListedFigures)
{
    TPosition p("r7/8/2b5/8/8/8/8/1K5k b - - 0 1");
    p->m_pSearchContext->m_immobilityState.SetImmobileFigureCount(1);
    EXPECT_EQ(CountBlackPiecesNotListedImmobile(*p), 1);
    p->m_pSearchContext->m_immobilityState.SetImmobileFigureCount(3);
    EXPECT_EQ(CountBlackPiecesNotListedImmobile(*p), 255) << "byte arithmetic";

    p->m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("a8"));
    p->m_aBlockingFigureSquares[1] = static_cast<BYTE>(Sq("c6"));
    p->m_pSearchContext->m_unblockState.SetBlockingFigureCount(2);
    EXPECT_EQ(SumValueOfListedFiguresNextToSquare(*p, Sq("b7")), 0) << "the heuristic is off";
    p->m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    EXPECT_EQ(SumValueOfListedFiguresNextToSquare(*p, Sq("b7")), 3) << "bishop c6 only: the rook a8 does not attack b7";
    EXPECT_EQ(SumValueOfListedFiguresNextToSquare(*p, Sq("b8")), 5) << "rook a8 only: c6 is two steps away";
    EXPECT_EQ(SumValueOfListedFiguresNextToSquare(*p, Sq("b6")), 0) << "the bishop c6 does not attack b6, the rook a8 is far";
}

TEST(KingZoneCounters, WhiteAttacksAroundASquare)
{
    // Around g8: f8 f7 g7 h7 h8; the rook h1 sweeps h7 and h8 (the king's own square counts).
    EXPECT_EQ(CountWhiteAttackedSquaresAround(*TPosition("7k/8/8/8/8/8/8/K6R b - - 0 1"), 6, 7), 2);
    EXPECT_EQ(CountWhiteAttackedSquaresAround(*TPosition("7k/8/8/8/8/8/8/K2R4 w - - 0 1"), 4, 4), 3) << "d4 d5 d6 around e5";
}
