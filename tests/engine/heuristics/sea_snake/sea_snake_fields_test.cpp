// The approach and turn-back squares and the white king's field table of the
// Sea snake on the pendulum position (bishop b1-c2, Black king a1).
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "sea_snake_setup.h"
#include "support/squares.h"
#include "engine/heuristics/sea_snake/sea_snake_descriptor.h"
#include "engine/heuristics/sea_snake/sea_snake_fields.h"

namespace {

constexpr const char* kPendulum = "8/8/8/7p/5K2/3p3P/pp1P4/kb6 b - - 0 1";

BYTE Verdict(const TSeaSnakeKingTable& t, const char* square) { return t.m_aVerdicts[Sq(square)]; }

} // namespace

TEST(SeaSnakeFields, TheKingTableOfThePendulumPosition)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, kPendulum, 16));
    // The approach search finds no square here (the king could take the
    // bishop neither on c2, guarded by d3, nor on b1): the descriptor is
    // given by hand, approach square b3, to build the table.
    TSeaSnakeKingTable none;
    TSeaSnakeRoute route;
    EXPECT_FALSE(ComputeSeaSnakeDescriptor(s.root, none, route).IsSet());
    TSeaSnakeDescriptor d;
    d.m_ucPendulumSquare2 = Sq("c2");
    d.m_ucPendulumSquare1 = Sq("b1");
    d.m_ucPendulumPiece = BLACK_BISHOP;
    d.m_ucApproachSquare = Sq("b3");
    TSeaSnakeKingTable table;
    std::map<BYTE, TSquareList24> resolved;
    const TChessboard before = s.root;
    BuildSquareVerdictTableMode2(s.root, table, d, resolved);
    EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0);
    EXPECT_EQ(d.m_ucTurnBackSquare, Sq("a3"));
    // The pendulum squares are closed, the approach square open; squares a
    // black man holds or attacks are closed: c1 (pawn b2, which the king a1
    // guards), e2 (pawn d3, guarded by the bishop), g4 (pawn h5, which the
    // king may take: open once it is gone), the white pawn's d2, a1.
    struct Row {
        const char* square;
        BYTE verdict;
    };
    const Row rows[] = {{"b1", kKingFieldClosed}, {"c2", kKingFieldClosed}, {"b3", kKingFieldUsable},
                        {"a3", kKingFieldUsable}, {"c1", kKingFieldClosed}, {"e2", kKingFieldClosed},
                        {"g4", kKingFieldBarred}, {"d2", kKingFieldClosed}, {"a1", kKingFieldClosed},
                        {"f4", kKingFieldUsable}, {"h8", kKingFieldUsable}};
    for (const Row& r : rows)
        EXPECT_EQ(Verdict(table, r.square), r.verdict) << r.square;
}

TEST(SeaSnakeFields, TheSecondPendulumSquareAlongTheLines)
{
    struct Case {
        const char* fen;
        const char* man;
        const char* expected; // nullptr: none
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/8/8/8/1p6/b6K w - - 0 1", "a1", nullptr, "the bishop's only line starts with its own pawn"},
        {"b6k/8/8/8/8/8/8/6K1 w - - 0 1", "a8", "b7", "b7 has no white attacker"},
        {"b6k/8/2P5/8/8/8/8/6K1 w - - 0 1", "a8", nullptr, "the pawn c6 can take on b7"},
        {"7k/8/8/8/8/8/8/r6K w - - 0 1", "a1", "a2", "the rook tries its file upward after nothing to its left or below"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 17)) << c.fen;
        const TSquareList24 none;
        const BYTE found = FindPendulumSecondSquare(s.root, Sq(c.man), none, none);
        EXPECT_EQ(found, c.expected != nullptr ? Sq(c.expected) : NO_SQUARE) << c.why;
    }
}

// The king walks over the table's verdicts as they are: g4 is barred (the
// pawn h5 guards it) and entered once that pawn is taken on the way, so from
// h5 the king steps onto g4; the closed d3 (White's pawn) is never entered.
TEST(SeaSnakeFields, TheKingWalksOverTheVerdictsAsTheyAre)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "8/8/8/7p/5K2/3P3P/pp2P3/kb6 w - - 0 1", 17));
    TSeaSnakeKingTable table;
    TSeaSnakeRoute route;
    ASSERT_TRUE(ComputeSeaSnakeDescriptor(s.root, table, route).IsSet());
    ASSERT_EQ(Verdict(table, "g4"), kKingFieldBarred);
    ASSERT_EQ(Verdict(table, "f4"), kKingFieldUsable);
    EXPECT_TRUE(CanWhiteKingWalkOverVerdicts(s.root, table, Sq("h5"), Sq("g4")));
    ASSERT_EQ(Verdict(table, "d3"), kKingFieldClosed);
    EXPECT_FALSE(CanWhiteKingWalkOverVerdicts(s.root, table, Sq("e4"), Sq("d3")));
}
