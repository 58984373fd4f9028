// The short-mate and material-gain sub-searches on positions checked by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/predicates/short_mate_subsearches.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

using matesearch::TSearchSetup;

bool SetUpWithPlies(TSearchSetup& setup, const std::string& fen, WORD plies)
{
    if (!setup.SetUp(fen, 6, 1))
        return false;
    setup.root.m_shPliesLeft = plies;
    return true;
}

// The caller's test that accepts no position.
bool RefuseEveryGain(TChessboard&) { return false; }

} // namespace

TEST(ShortMateSubsearches, WhiteMoveForcingAShortMate)
{
    struct Case {
        const char* fen;
        WORD plies;
        bool found;
        const char* why;
    };
    const Case cases[] = {
        {"7k/6pp/8/8/8/8/8/K5R1 w - - 0 1", 1, false, "Rg1 does not mate at once"},
        {"7k/6pp/8/8/8/8/8/K3R3 w - - 0 1", 1, true, "Re8 mates"},
        {"7k/6pp/8/8/8/8/8/K3R3 w - - 0 1", 7, true, "Re8 mates, found by the mate in two on a cut copy"},
        {"k7/8/1K6/8/8/8/8/7R w - - 0 1", 3, true, "Rh8 mates"},
        {"k7/8/8/8/8/8/8/K7 w - - 0 1", 3, false, "bare kings"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpWithPlies(setup, c.fen, c.plies)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(FindWhiteMoveForcingShortMate(setup.root, 0, nullptr, nullptr), c.found) << c.why;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << c.why;
    }
}

TEST(ShortMateSubsearches, AfterABlackCaptureOnlyAMateNowCounts)
{
    // Black's rook has just taken on a1; Rb1 would win it back, but only a mate now counts.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "7k/6pp/8/8/8/8/r7/RR4K1 b - - 0 1", 10));
    TChessboard* after = PrepareChildSlot(setup.root);
    TMove capture = matesearch::ParseCoordinates("a2a1");
    ASSERT_NE(SettleOwedBlackMoveCuts(*after, MakeBlackMove(*after, capture)), BLACK_MOVE_REFUSED);
    EXPECT_FALSE(FindWhiteMoveForcingShortMate(*after, 0, nullptr, nullptr));
}

TEST(ShortMateSubsearches, BlackRepliesThatAllAllowAShortMate)
{
    struct Case {
        const char* fen;
        bool all;
        const char* why;
    };
    const Case cases[] = {
        {"7k/p7/6K1/8/8/8/8/1R6 b - - 0 1", true, "after Kg8, a6 or a5 Rb8 mates"},
        {"7k/p7/6K1/8/8/8/r7/1R6 b - - 0 1", false, "Rg2+ leaves no mate in one"},
        // e4-e3 is Black's only move (Kc2 covers b1 and b2) and leaves no mate in
        // one; the knight e1, the first white man up the file from rank 1, is
        // not threatened by the pawn on e3, so the quiet step is let pass.
        {"8/8/8/8/4p3/8/p1K4P/k3N3 b - - 0 1", true, "a quiet step over the knight on the first rank"},
        {"8/8/8/8/4p3/8/p1K4P/k4N2 b - - 0 1", false, "no white man below the pawn: the step counts"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpWithPlies(setup, c.fen, 2)) << c.fen;
        EXPECT_EQ(DoAllBlackRepliesAllowShortMateSeaSnake(setup.root, nullptr), c.all) << c.why;
    }
    // With the rook exempt, its quiet moves are let pass.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "7k/p7/6K1/8/8/8/r7/1R6 b - - 0 1", 2));
    const BYTE pair[2] = {static_cast<BYTE>(Sq("a2")), NO_SQUARE};
    EXPECT_TRUE(DoAllBlackRepliesAllowShortMateSeaSnake(setup.root, pair));
    // Its capture is not let pass: Rxb1 leaves no mate.
    TSearchSetup capture;
    ASSERT_TRUE(SetUpWithPlies(capture, "7k/p7/6K1/8/8/8/8/1R1r4 b - - 0 1", 2));
    const BYTE pair2[2] = {static_cast<BYTE>(Sq("d1")), NO_SQUARE};
    EXPECT_FALSE(DoAllBlackRepliesAllowShortMateSeaSnake(capture.root, pair2));
}

TEST(ShortMateSubsearches, MaterialGainOverCapturesAndPromotions)
{
    struct Case {
        const char* fen;
        WORD plies;
        int balance;
        bool gain;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/3q4/8/8/8/K2R4 w - - 0 1", 1, 0, true, "Rxd5 wins the queen"},
        {"7k/8/8/3q4/8/8/8/K7 w - - 0 1", 1, 0, false, "nothing to take"},
        {"7k/P7/8/8/8/8/8/K7 w - - 0 1", 1, 0, true, "a8=Q counts 7"},
        {"7k/8/8/3q3r/8/8/8/K2R3Q w - - 0 1", 1, 0, false, "every capture lets the h5 rook take a queen or win back as much"},
        {"k7/8/8/8/8/8/p7/K6R w - - 0 1", 1, 0, false, "White's only capture is none; Black's a1=Q would count 8"},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(SetUpWithPlies(setup, c.fen, c.plies)) << c.fen;
        const TChessboard before = setup.root;
        EXPECT_EQ(CanWhiteForceMaterialGainWithTest(setup.root, c.plies, 0, static_cast<std::int16_t>(c.balance)), c.gain)
            << c.why;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << c.why;
    }
    // The caller's test decides whether a gain counts; once the caller puts
    // back the test it replaced (none), every gain counts again.
    TSearchSetup setup;
    ASSERT_TRUE(SetUpWithPlies(setup, "7k/8/8/3q4/8/8/8/K2R4 w - - 0 1", 1));
    const services::TMaterialGainTest replaced = setup.context->m_materialGainTest.Install(RefuseEveryGain);
    EXPECT_EQ(replaced, nullptr);
    EXPECT_FALSE(CanWhiteForceMaterialGainWithTest(setup.root, 1, 0, 0));
    setup.context->m_materialGainTest.Restore(replaced);
    EXPECT_FALSE(setup.context->m_materialGainTest.HasTest());
    EXPECT_TRUE(CanWhiteForceMaterialGainWithTest(setup.root, 1, 0, 0));
}
