// Quicker-mate deepening: the shortest mate within the cap is proved, the
// position and the context's bookkeeping come back as they were, and the
// nodes of the test are not counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <thread>

#include "board/position_flags.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/make_move/make_move_black.h"
#include "board/locked_positions.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"

namespace {

using matesearch::TSearchSetup;

// From the fixture (no shorter mate exists in any of them).
const char* const kMateInTwo = "8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1";
const char* const kMateInOneFen = "7k/8/6K1/8/8/8/8/R7 w - - 0 1"; // Ra8#, checked by hand

std::string FirstFixtureFen(int n)
{
    for (const auto& row : matesearch::LoadDirectMates())
        if (row.n == n && !row.keys.empty())
            return row.fen;
    return {};
}

TEST(QuickerMate, FixedCapsProveExactlyTheMatesWithinThem)
{
    const std::string mateInThree = FirstFixtureFen(3);
    ASSERT_FALSE(mateInThree.empty());
    struct Case {
        std::string fen;
        int plies;
        bool (*member)(TChessboard& board);
        bool bMate;
    } cases[] = {
        {kMateInOneFen, 1, &LookForQuickerMateDepth1, true},
        {kMateInOneFen, 1, &LookForQuickerMateDepth19, true},
        {kMateInTwo, 3, &LookForQuickerMateDepth1, false},
        {kMateInTwo, 3, &LookForQuickerMateDepth3, true},
        {kMateInTwo, 3, &LookForQuickerMateDepth19, true},
        {mateInThree, 5, &LookForQuickerMateDepth3, false},
        {mateInThree, 5, &LookForQuickerMateDepth5, true},
        {mateInThree, 5, &LookForQuickerMateDepth9, true},
        // A cap above the plies left tries no deeper than the plies left.
        {mateInThree, 3, &LookForQuickerMateDepth9, false},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, (c.plies + 1) / 2, 1));
        const TChessboard before = setup.root;
        setup.problem->Run().m_counters.ResetNodes();
        setup.problem->Run().m_counters.CountNodes(12345);
        EXPECT_EQ(c.member(setup.root), c.bMate) << c.fen << " plies " << c.plies;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << "position changed: " << c.fen;
        EXPECT_EQ(setup.problem->Run().m_counters.Nodes(), 12345u) << "nodes counted: " << c.fen;
        EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateNesting(), 0);
        EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateGain(), 0);
        EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateExtraGain(), 0);
    }
}

TEST(QuickerMate, DispatcherPicksTheCapByDepth)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kMateInTwo, 2, 1));
    struct Case {
        std::int16_t depth;
        bool bMate;
    } cases[] = {{0, false}, {1, false}, {2, false}, {3, true}, {4, true}, {18, true}, {19, false}, {-1, false}, {100, false}};
    for (const Case& c : cases)
        EXPECT_EQ(LookForQuickerMate(setup.root, c.depth), c.bMate) << c.depth;
}

TEST(QuickerMate, NestedTestKeepsTheOuterBookkeeping)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kMateInTwo, 2, 1));
    TSearchContext& X = *setup.context;
    // An outer test with no position of its own, gains 3 and 2.
    X.m_quickerMateState.EnterQuickerMateTest(nullptr, 0);
    X.m_quickerMateState.SetOutermostQuickerMateGain(3, false);
    X.m_quickerMateState.AllowQuickerMateAdditionalMoves(2);
    EXPECT_TRUE(LookForQuickerMateDepth3(setup.root));
    EXPECT_FALSE(LookForQuickerMateDepth1(setup.root));
    EXPECT_TRUE(LookForQuickerMateFixedDepth9(setup.root));
    EXPECT_EQ(X.m_quickerMateState.QuickerMateNesting(), 1);
    EXPECT_EQ(X.m_quickerMateState.QuickerMateGain(), 3);
    EXPECT_EQ(X.m_quickerMateState.QuickerMateExtraGain(), 2);
    EXPECT_EQ(X.m_quickerMateState.QuickerMateStartBoard(), nullptr) << "only the outermost test records its position";
}

TEST(QuickerMate, ComputedDepthTriesBelowThePliesLeft)
{
    // A mate in two looked for with five plies left: the computed cap (plies
    // left - 1) reaches depth 3, so the shorter mate is proved.
    TSearchSetup shorter;
    ASSERT_TRUE(shorter.SetUp(kMateInTwo, 3, 1));
    EXPECT_EQ(ComputeQuickerMateCap(shorter.root), 4);
    EXPECT_TRUE(LookForQuickerMateComputedDepth(shorter.root));
    // A mate in three with five plies left has no quicker mate.
    TSearchSetup exact;
    ASSERT_TRUE(exact.SetUp(FirstFixtureFen(3), 3, 1));
    EXPECT_FALSE(LookForQuickerMateComputedDepth(exact.root));
    // The disabling byte turns the computed member off before it counts itself.
    shorter.context->m_pinnedRookState.DisablePinnedRookQuickerMate();
    EXPECT_FALSE(LookForQuickerMateComputedDepth(shorter.root));
    EXPECT_EQ(shorter.context->m_quickerMateState.QuickerMateNesting(), 0);
}

// After White's queen promotion with another pawn on the seventh rank, the cap
// grows by two when White's pieces but one are shut in where they stand (a
// bishop behind its own pawn that a black pawn holds counts as shut in).
TEST(QuickerMate, ComputedCapCountsPiecesLockedInAfterAPromotion)
{
    struct Case {
        const char* fen;
        bool bLocked;
    };
    const Case cases[] = {
        {"8/PP6/8/4k3/8/7p/6P1/2K4B w - - 0 1", true},  // h3 holds g2: the bishop cannot get out
        {"8/PP6/8/4k3/7p/8/6P1/2K4B w - - 0 1", false}, // with the pawn on h4 it can
    };
    int caps[2] = {};
    for (int i = 0; i < 2; ++i) {
        const Case& c = cases[i];
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 5, 1)) << c.fen;
        ASSERT_EQ(IsWhiteBishopLockedIn(setup.root, 7), c.bLocked) << c.fen;
        ASSERT_FALSE(IsWhiteBishopLockedByBlockedPawns(setup.root, 7)) << "g2 is no blocked pawn: " << c.fen;
        TChessboard* promoted = PrepareChildSlot(setup.root);
        TMove promotion{48, 56, TYPE_QUEEN, 0};
        ASSERT_TRUE(MakeWhiteMove(*promoted, promotion)) << c.fen;
        TChessboard* P = PrepareChildSlot(*promoted);
        TMove reply{36, 35, 0, 0}; // Ke5-d5
        ASSERT_EQ(SettleOwedBlackMoveCuts(*P, MakeBlackMove(*P, reply)), BLACK_MOVE_MADE) << c.fen;
        caps[i] = ComputeQuickerMateCap(*P);
    }
    EXPECT_EQ(caps[0], caps[1] + 2);
}

TEST(QuickerMate, ComputedCapFollowsTheHeuristics)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 13, 1));
    ClearMark(setup.root, kMarkMarkedLine);
    setup.context->m_quickerMateState.EnterQuickerMateTest(&setup.root, setup.root.m_shPliesLeft); // as the member counts itself first
    // 25 plies left: 13, then at most 11 without heuristics.
    EXPECT_EQ(ComputeQuickerMateCap(setup.root), 11);
    // A king-zone heuristic keeps the deeper cap while White has one piece.
    setup.root.m_dwSpecialHeuristics = 0x4; // SH_KEEPKINGONTHEEDGE
    EXPECT_EQ(ComputeQuickerMateCap(setup.root), 13);
    // The one-colour heuristic halves it: 13 / 2 + 3 = 9 is above 7, so 13 / 2 + 1.
    setup.root.m_dwSpecialHeuristics = 0x8; // SH_ONECOLORPLAYPOSSIBLE
    EXPECT_EQ(ComputeQuickerMateCap(setup.root), 7);
    setup.context->m_quickerMateState.LeaveQuickerMateTest(0, 0);
}

} // namespace

namespace {

std::string FirstDeepFixtureFen(int n)
{
    std::ifstream in(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv");
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#' && std::stoi(line.substr(line.find('\t') + 1)) == n)
            return line.substr(0, line.find('\t'));
    return {};
}

TEST(QuickerMateFixedDepth, SearchesOnceAtNinePliesAtMost)
{
    const std::string mateInThree = FirstFixtureFen(3);
    const std::string mateInSix = FirstDeepFixtureFen(6);
    ASSERT_FALSE(mateInThree.empty());
    ASSERT_FALSE(mateInSix.empty());
    struct Case {
        std::string fen;
        int plies;
        bool bMate;
    } cases[] = {
        {kMateInOneFen, 1, true},
        {mateInThree, 3, false}, // three plies are too few
        {mateInThree, 5, true},
        {mateInThree, 15, true}, // runs at nine plies
        {mateInSix, 15, false},  // eleven plies would be needed
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, (c.plies + 1) / 2, 1));
        const TChessboard before = setup.root;
        EXPECT_EQ(LookForQuickerMateFixedDepth9(setup.root), c.bMate) << c.fen << " plies " << c.plies;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << "position changed: " << c.fen;
        // The forcing-move tests' depth-9 search is this one pass.
        EXPECT_EQ(LookForMateAtDepth9(setup.root), c.bMate) << c.fen << " plies " << c.plies;
        EXPECT_EQ(std::memcmp(&before, &setup.root, sizeof before), 0) << "position changed: " << c.fen;
        EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateNesting(), 0);
        EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateGain(), 0);
        EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateExtraGain(), 0);
    }
}

TEST(QuickerMateFixedDepth, TakesBackOnlyItsOwnNodes)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(FirstFixtureFen(3), 5, 1));
    TSolveCounters& counters = setup.problem->Run().m_counters;
    counters.ResetNodes();
    counters.CountNodes(1000);
    // Another thread of the solve counts its own nodes meanwhile.
    std::atomic<bool> bDone{false};
    std::uint64_t added = 0;
    std::thread other([&] {
        while (!bDone.load()) {
            counters.CountNode();
            ++added;
        }
    });
    const bool bMate = LookForQuickerMateFixedDepth9(setup.root);
    bDone.store(true);
    other.join();
    EXPECT_TRUE(bMate);
    EXPECT_EQ(counters.Nodes(), 1000 + added);
}

} // namespace
