// White's shortest mates and the threats after a Black pass, on positions
// whose mates are counted by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shell/threats.h"
#include "support/mate_search_setup.h"

namespace {

std::vector<std::string> TextsOf(const std::vector<TMoveWithText>& records)
{
    std::vector<std::string> texts;
    for (const TMoveWithText& record : records)
        texts.push_back(record.text);
    return texts;
}

TEST(ShortestMates, OnlyTheShortestLengthIsListedAndCounted)
{
    // White Kg6, Ra1, Rb1; Black Kh8. Ra1-a8 and Rb1-b8 mate (g8 is the rook's, g7 and
    // h7 the king's); Rh1 checks but Kg8 escapes. Mates in two exist besides (Rh1 first).
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/RR6 w - - 0 1", 2, 1));
    TThreatMap mates;
    EXPECT_EQ(FindShortestMates(setup.root, 3, mates), 2);
    ASSERT_EQ(mates.size(), 1u) << "the mates in two are not searched once mates in one are found";
    ASSERT_EQ(mates.begin()->first, 1);
    EXPECT_EQ(TextsOf(mates.begin()->second), (std::vector<std::string>{"Ra1-a8", "Rb1-b8"}));
}

TEST(ShortestMates, AStalematingMoveIsNoMate)
{
    // White Kf7, Ng5, Pa2; Black Kh8: g8 and g7 are the king's, h7 the knight's. No white move
    // checks h8 (the knight would need f7 or g6), and a2-a3, a2-a4 and Kf8 keep every square
    // covered: stalemate. King, knight and a pawn two steps from home cannot mate in two, so the
    // stalemating moves, with no legal reply to answer, must not be taken for mates in two.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/5K2/8/6N1/8/8/P7/8 w - - 0 1", 2, 1));
    TThreatMap mates;
    EXPECT_EQ(FindShortestMates(setup.root, 3, mates), 0);
    EXPECT_TRUE(mates.empty());
}

TEST(Threats, ABlackKingInCheckGetsNoThreatAndAQuietOneTheMatesAfterAPass)
{
    // Black Kh8 in check from Rh1: no threat is looked for and the map keeps what it held.
    matesearch::TSearchSetup checked;
    ASSERT_TRUE(checked.SetUp("7k/8/6K1/8/8/8/8/R6R b - - 0 1", 2, 1));
    TThreatMap held;
    held[5].push_back({TMove{}, "kept"});
    EXPECT_EQ(FindThreats(checked.root, 7, held), 0);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(TextsOf(held[5]), (std::vector<std::string>{"kept"}));

    // Black to move with 2 plies left, asked up to 7: after the pass Ra1-a8 and Rb1-b8
    // mate as above.
    matesearch::TSearchSetup quiet;
    ASSERT_TRUE(quiet.SetUp("7k/8/6K1/8/8/8/8/RR6 b - - 0 1", 1, 1));
    TThreatMap threats;
    EXPECT_EQ(FindThreats(quiet.root, 7, threats), 2);
    ASSERT_EQ(threats.size(), 1u);
    EXPECT_EQ(threats.begin()->first, 1);
    EXPECT_EQ(TextsOf(threats.begin()->second), (std::vector<std::string>{"Ra1-a8", "Rb1-b8"}));
}

} // namespace
