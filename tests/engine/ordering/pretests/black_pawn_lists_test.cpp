// Running, loose and distant pawns: the race lists with their capture flags,
// loose black pawns, white pawns no pawn guards, a useful black pawn move and
// the black king's distance to its pawns, on positions whose answers are worked
// out by hand in the comments (the race verdicts and route lengths are asked of
// their own searches).
#include <gtest/gtest.h>

#include "board/square_lists.h"
#include "engine/heuristics/routes/black_king_route.h"
#include "engine/heuristics/promotion_races/black_pawn_race.h"
#include "engine/ordering/pretests/black_pawn_lists.h"
#include "support/fen_position.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

TSquareList24 ListOf(std::initializer_list<const char*> squares)
{
    TSquareList24 list;
    for (const char* s : squares)
        list.AddUnique(static_cast<BYTE>(Sq(s)));
    return list;
}

} // namespace

TEST(BlackPawnLists, RunningPawnJustAfterItsDoubleStepCanBeTakenEnPassant)
{
    // The pawn e5 runs (nothing of White's is near its path); the pawn d5 takes it
    // en passant after e7-e5, but not after e6-e5.
    struct Case {
        const char* fen;
        const char* move;
        bool bTakeable;
    };
    const Case cases[] = {
        {"8/4p3/8/3P4/8/8/8/K6k b - - 0 1", "e7e5", true},
        {"8/8/4p3/3P4/8/8/8/K6k b - - 0 1", "e6e5", false},
    };
    for (const Case& c : cases) {
        TFenPosition p(c.fen);
        TChessboard* after = matesearch::Play(*p, c.move);
        ASSERT_NE(after, nullptr) << c.move;
        ASSERT_EQ(SearchBlackPawnRaceWithFlag(*after, 4, 4, nullptr), kBlackPawnRuns) << c.move;
        TSquareList24 running, other;
        BYTE flags[23] = {};
        CollectRunningBlackPawns(*after, running, flags, other);
        ASSERT_EQ(running.Count(), 1) << c.move;
        EXPECT_EQ(running[0], Sq("e5"));
        EXPECT_EQ(flags[0] != kRunningPawnNotTakeable, c.bTakeable) << c.move;
        EXPECT_EQ(other.Count(), 0);
    }
}

TEST(BlackPawnLists, RaceListsHoldThePawnsTheRaceSearchLetsRun)
{
    int listed = 0;
    positionwalk::Walk(1500, 431u, [&](TChessboard& b) {
        TSquareList24 running, other, classified, classifiedOther;
        BYTE flags[23] = {};
        CollectRunningBlackPawns(b, running, flags, other);
        ClassifyBlackPawnsByRace(b, classified, classifiedOther);
        TSquareList24 runs, flagged;
        for (int s = 0; s < 64; ++s) {
            if (b.m_aBoard[s] != BLACK_PAWN)
                continue;
            BYTE flag = 0;
            if (SearchBlackPawnRaceWithFlag(b, s % 8, s / 8, &flag) == kBlackPawnRuns)
                runs.AddUnique(static_cast<BYTE>(s));
            else if (flag != 0)
                flagged.AddUnique(static_cast<BYTE>(s));
        }
        ASSERT_TRUE(TSquareList24::IsSameSet(running, runs)) << b.GetFENString(false);
        ASSERT_TRUE(TSquareList24::IsSameSet(classified, runs)) << b.GetFENString(false);
        ASSERT_TRUE(TSquareList24::IsSameSet(other, flagged)) << b.GetFENString(false);
        ASSERT_TRUE(TSquareList24::IsSameSet(classifiedOther, flagged)) << b.GetFENString(false);
        listed += running.Count();
    });
    EXPECT_GT(listed, 0);
}

TEST(BlackPawnLists, LooseBlackPawns)
{
    struct Case {
        const char* fen;
        std::vector<const char*> loose;
        int whiteKingKey;
        int blackKingKey;
        const char* why;
    };
    const Case cases[] = {
        // d4 to h1: 4 files, 3 ranks -> 16 * 4 + 7; d4 to a5: 16 * 3 + 4.
        {"8/8/8/k1p4R/3p4/8/8/7K w - - 0 1", {"d4", "c5"}, 71, 52, "c5 is pinned on the rank and cannot take back on d4"},
        // b6 to a1: 16 * 5 + 6; b6 to e3: 16 * 3 + 6. The guard b6 takes back on c5 along its king's line.
        {"8/B7/1p6/2p5/8/4k3/8/K7 w - - 0 1", {"b6"}, 86, 54, "c5 is guarded by b6, pinned on that very diagonal"},
        {"8/8/8/8/3p4/4k3/8/K7 w - - 0 1", {}, 127, -1, "d4 stands next to its king"},
    };
    for (const Case& c : cases) {
        TFenPosition p(c.fen);
        TSquareList65 list;
        BYTE blackKey = 0xEE;
        EXPECT_EQ(CollectLooseBlackPawns(*p, list, &blackKey), c.whiteKingKey) << c.why;
        ASSERT_EQ(list.Count(), static_cast<int>(c.loose.size())) << c.why;
        for (std::size_t i = 0; i < c.loose.size(); ++i)
            EXPECT_EQ(list[static_cast<int>(i)], Sq(c.loose[i])) << c.why;
        EXPECT_EQ(blackKey, c.blackKingKey < 0 ? 0xEE : c.blackKingKey) << c.why;
    }
}

TEST(BlackPawnLists, WhitePawnsNoPawnGuards)
{
    TSquareList65 list;
    list.AddUnique(40);
    EXPECT_EQ(CollectUnprotectedWhitePawns(*TFenPosition("8/8/8/8/8/8/8/K6k w - - 0 1"), list), 255) << "no white pawn";
    EXPECT_EQ(list.Count(), 1) << "the list is left as it was";

    // a2 (first two ranks: no pawn takes there) to a1: 16 + 1; h4 to a1: 16 * 7 + 10; b3 is guarded by a2.
    TSquareList65 pawns;
    EXPECT_EQ(CollectUnprotectedWhitePawns(*TFenPosition("8/8/8/8/7P/1P6/P7/K6k w - - 0 1"), pawns), 122);
    ASSERT_EQ(pawns.Count(), 2);
    EXPECT_EQ(pawns[0], Sq("a2"));
    EXPECT_EQ(pawns[1], Sq("h4"));
}

TEST(BlackPawnLists, UsefulBlackPawnMove)
{
    struct Case {
        const char* fen;
        bool expected;
        const char* why;
    };
    const Case cases[] = {
        {"8/8/8/4p3/8/8/8/K6k w - - 0 1", true, "e4 is free"},
        {"4R3/8/8/4p3/8/8/8/K6k w - - 0 1", false, "the rook e8 sees e4 once the pawn is lifted"},
        {"4R3/8/8/2n1p3/8/8/8/K6k w - - 0 1", true, "the knight c5 guards e4"},
        {"8/8/8/4p3/3NP3/8/8/K6k w - - 0 1", true, "the pawn takes the knight d4"},
        {"8/8/8/4p3/4P3/8/8/K6k w - - 0 1", false, "blocked and nothing to take"},
        {"8/8/8/k3p2R/3NP3/8/8/7K w - - 0 1", false, "the rook h5 pins the pawn on the rank"},
    };
    for (const Case& c : cases) {
        TFenPosition p(c.fen);
        const TPositionSnapshot before(*p);
        EXPECT_EQ(HasBlackPawnUsefulMove(*p), c.expected) << c.why;
        EXPECT_TRUE(before.Matches(*p)) << c.why;
    }
}

namespace {

// The rule on the route lengths the black king's own route search gives: far
// when the average (integer division) is above 5, or above 4 with one above 7.
BYTE RuleOnRoutes(TChessboard& withoutPiece, int king, std::initializer_list<const char*> pawns)
{
    int sum = 0, longest = 0, count = 0;
    for (const char* pawn : pawns) {
        const int d = GetBlackKingRouteLength(withoutPiece, king, Sq(pawn), nullptr);
        EXPECT_LT(d, 64) << pawn;
        sum += d;
        longest = std::max(longest, d);
        ++count;
    }
    const int average = sum / count;
    return average > 5 || (average > 4 && longest > 7) ? kBlackKingFarFromPawns : kBlackKingNearPawns;
}

} // namespace

TEST(BlackPawnLists, BlackKingFarFromItsPawns)
{
    // The lone white knight is lifted for the test: the routes are measured without it.
    TFenPosition near("k7/8/8/8/4p3/3p4/8/N6K w - - 0 1");
    ASSERT_EQ(RuleOnRoutes(*TFenPosition("k7/8/8/8/4p3/3p4/8/7K w - - 0 1"), Sq("a8"), {"e4", "d3"}), kBlackKingNearPawns);
    const TPositionSnapshot before(*near);
    EXPECT_EQ(IsBlackKingFarFromListedPawns(*near, ListOf({"e4", "d3"}), nullptr), kBlackKingNearPawns);
    EXPECT_TRUE(before.Matches(*near)) << "the knight is back";

    TFenPosition far("k7/8/8/8/8/7p/7p/N4K2 w - - 0 1");
    ASSERT_EQ(RuleOnRoutes(*TFenPosition("k7/8/8/8/8/7p/7p/5K2 w - - 0 1"), Sq("a8"), {"h2", "h3"}), kBlackKingFarFromPawns);
    EXPECT_EQ(IsBlackKingFarFromListedPawns(*far, ListOf({"h2", "h3"}), nullptr), kBlackKingFarFromPawns);

    EXPECT_EQ(IsBlackKingFarFromListedPawns(*far, ListOf({}), nullptr), kBlackKingPawnsUndecided) << "no listed pawn";
    EXPECT_EQ(IsBlackKingFarFromListedPawns(*far, ListOf({"e4"}), nullptr), kBlackKingPawnsUndecided) << "e4 holds no pawn";
    EXPECT_EQ(IsBlackKingFarFromListedPawns(*TFenPosition("k7/8/8/8/8/7p/7p/NN3K2 w - - 0 1"), ListOf({"h2", "h3"}), nullptr),
              kBlackKingNearPawns)
        << "two white pieces";
    EXPECT_EQ(IsBlackKingFarFromListedPawns(*TFenPosition("k7/8/8/8/8/7p/7p/Nn3K2 w - - 0 1"), ListOf({"h2", "h3"}), nullptr),
              kBlackKingNearPawns)
        << "a black piece";
    // The king a8 is shut in by the pawns a6, b6 and c7.
    EXPECT_EQ(IsBlackKingFarFromListedPawns(*TFenPosition("k7/2P5/PP6/7p/8/8/8/7K w - - 0 1"), ListOf({"h5"}), nullptr),
              kBlackKingPawnsUndecided)
        << "a pawn out of reach";
}

TEST(BlackPawnLists, WhiteKingStepKeepsTheBlackKingFar)
{
    TFenPosition p("k7/8/8/3K4/8/7p/7p/8 w - - 0 1");
    BYTE route[66] = {};
    const TSquareList24 pawns = ListOf({"h2", "h3"});
    ASSERT_EQ(IsBlackKingFarFromListedPawns(*p, pawns, route), kBlackKingFarFromPawns);
    ASSERT_EQ(route[0], Sq("a8"));
    ASSERT_EQ(route[1], Sq("b7"));
    const TPositionSnapshot before(*p);
    // d5 is two steps from b7; on c6 the white king keeps the black king's way long.
    EXPECT_TRUE(IsBlackKingFarFromPawnsAfterWhiteKingStep(*p, pawns, route));
    EXPECT_TRUE(before.Matches(*p));
    const BYTE elsewhere[2] = {static_cast<BYTE>(Sq("a8")), static_cast<BYTE>(Sq("a7"))};
    EXPECT_FALSE(IsBlackKingFarFromPawnsAfterWhiteKingStep(*p, pawns, elsewhere)) << "d5 is three steps from a7";
    EXPECT_TRUE(before.Matches(*p));
}
