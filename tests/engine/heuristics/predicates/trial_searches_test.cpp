// Trial searches under a temporary set of heuristics: their cache, the depth
// they remember, and that everything they switch comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

#include "board/chessboard.h"
#include "board/legality.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/predicates/trial_search_cache.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/heuristics/predicates/trial_searches.h"

namespace {

struct TPosition : matesearch::TSearchSetup {
    explicit TPosition(const std::string& fen, int moves = 8) { EXPECT_TRUE(SetUp(fen, moves, 1)) << fen; }
};

// Rook and king against king.
constexpr const char* kNoShortMate = "4k3/8/8/8/8/8/8/R3K3 w - - 0 1";
// The fixture's mate in three (Qb4 or Qf2).
constexpr const char* kMateInThree = "8/4P3/8/8/7Q/7K/8/k7 w - - 0 1";
// White is stalemated (Ka1 boxed in by the queen on b3, not in check): Black
// escapes at once under any heuristics, so every trial finds it.
constexpr const char* kWhiteStalemated = "8/8/8/8/8/1q6/8/K6k w - - 0 1";
// The fixture's mate in two (Rd4-c4 and others): no escape at any depth.
constexpr const char* kMateInTwo = "8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1";
// Mate in one (Rh8).
constexpr const char* kMateInOne = "k7/8/1K6/8/8/8/8/7R w - - 0 1";

} // namespace

TEST(TrialSearches, VerdictsOfRealPositions)
{
    TPosition stalemated(kWhiteStalemated);
    EXPECT_FALSE(TrialSearchFindsNothing(stalemated.root, nullptr, 6));
    // A mate in two leaves Black no escape at any depth of the trial.
    TPosition two(kMateInTwo);
    EXPECT_TRUE(TrialSearchFindsNothing(two.root, nullptr, 4));
    EXPECT_TRUE(TrialSearchFindsNothing(two.root, nullptr, 6));
    // A mate in one passes every trial.
    TPosition one(kMateInOne);
    EXPECT_TRUE(TrialSearchFindsNothing(one.root, nullptr, 6));
    EXPECT_TRUE(TrialSearchUnderMask(one.root, SH_KEEPKINGONTHEEDGE, nullptr, 0));
    EXPECT_TRUE(TrialSearchStrictEdge(one.root, nullptr));
}

TEST(TrialSearches, CacheAnswersShallowerRequestsAndDeeperOnesSearchAgain)
{
    TPosition p(kWhiteStalemated);
    TSearchContext& ctx = *p.context;
    TTrialSearchCache cache;
    EXPECT_FALSE(TrialSearchFindsNothing(p.root, &cache, 6));
    EXPECT_EQ(ctx.m_unblockState.LastTrialDepth(), 6);
    const TTrialSearchCache::TVerdict* v = cache.Find(p.root.m_dwSpecialHeuristics, p.root.m_dwHeurParams);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->depth, 6);
    EXPECT_EQ(v->found, 1);
    // Depth 4 and 6 come from the cache: no search, so the last depth stays as it was.
    ctx.m_unblockState.SetLastTrialDepth(99);
    EXPECT_FALSE(TrialSearchFindsNothing(p.root, &cache, 4));
    EXPECT_FALSE(TrialSearchFindsNothing(p.root, &cache, 6));
    EXPECT_EQ(ctx.m_unblockState.LastTrialDepth(), 99);
    // Depth 8 searches and replaces the entry.
    EXPECT_FALSE(TrialSearchFindsNothing(p.root, &cache, 8));
    EXPECT_EQ(ctx.m_unblockState.LastTrialDepth(), 8);
    EXPECT_EQ(cache.Find(p.root.m_dwSpecialHeuristics, p.root.m_dwHeurParams)->depth, 8);
    EXPECT_EQ(cache.Size(), 1u);
    // Without a cache nothing is stored, but the depth of the search is kept.
    TTrialSearchCache untouched;
    EXPECT_FALSE(TrialSearchFindsNothing(p.root, nullptr, 6));
    EXPECT_EQ(ctx.m_unblockState.LastTrialDepth(), 6);
    EXPECT_EQ(untouched.Size(), 0u);
}

TEST(TrialSearches, CacheOfAnotherThreadIsNeitherReadNorWritten)
{
    TTrialSearchCache cache;
    bool bNothing = false;
    std::thread other([&] {
        TPosition p(kWhiteStalemated);
        bNothing = TrialSearchFindsNothing(p.root, &cache, 6);
    });
    other.join();
    EXPECT_FALSE(bNothing);
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(TrialSearches, PairWithoutSecondMaskNeverAnswersUndecided)
{
    // With 25 plies left and only a queen the trial looks 10 plies deep.
    TPosition mate(kMateInThree, 13);
    EXPECT_EQ(ChooseTrialSearchDepth(mate.root), 10);
    // A stalemated White: the trial finds Black's escape.
    TPosition stalemated(kWhiteStalemated, 13);
    TTrialSearchCache cache;
    EXPECT_EQ(TrialSearchHeuristicPair(stalemated.root, SH_DONTLETPROMOTEDQUEENMOVE, 0, &cache), 0);
    // Bare kings: nothing to find (a cache belongs to the trials of one position).
    TPosition quiet("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    TTrialSearchCache quietCache;
    EXPECT_EQ(TrialSearchHeuristicPair(quiet.root, SH_DONTLETPROMOTEDQUEENMOVE, 0, &quietCache), 1);
}

TEST(TrialSearches, TemporarySettingsComeBack)
{
    TPosition p(kNoShortMate);
    TChessboard& b = p.root;
    TSearchContext& ctx = *p.context;
    b.m_dwSpecialHeuristics = SH_KEYWHITEFIGURE | SH_DONTRECEDEBLACKKING;
    SetOneColourMode(b, 1);
    ctx.m_heuristicParams.SetEdgeStrict(0);
    ctx.m_heuristicParams.SetEdgeAlmostStrict(1);
    p.problem->Run().m_bPassWithoutHeuristics = 0;
    b.m_dwHeurParams = ComputeHeurParams(b);
    const TChessboard before = b;
    TTrialSearchCache cache;
    BYTE memo = 255;
    // Under the strict edge heuristic every move of the lone black king on e8
    // (past its first step off its root square, with exceptions) is doubtful
    // at the verification's horizon: the trials find a mate under it.
    EXPECT_FALSE(RunWithTemporaryEdgeHeuristic(b, 1, 0, 1, &cache));
    EXPECT_FALSE(RunWithTemporaryEdgeHeuristicCached(b, 1, 1, &memo, &cache));
    EXPECT_EQ(memo, 0);
    EXPECT_FALSE(TrialSearchStrictEdge(b, &cache));
    EXPECT_TRUE(TrialSearchUnderMask(b, SH_KEEPKINGWITHINEXTEDGE, &cache, 0));
    memo = 255;
    EXPECT_TRUE(TrialSearchExtEdgeCached(b, 64, &memo, &cache));
    EXPECT_EQ(memo, 1);
    // A memo byte that holds an answer is read, not searched.
    memo = 0;
    EXPECT_FALSE(TrialSearchExtEdgeCached(b, 64, &memo, &cache));
    EXPECT_EQ(std::memcmp(&before, &b, sizeof b), 0);
    EXPECT_EQ(ctx.m_heuristicParams.EdgeStrict(), 0);
    EXPECT_EQ(ctx.m_heuristicParams.EdgeAlmostStrict(), 1);
    EXPECT_EQ(p.problem->Run().m_bPassWithoutHeuristics, 0);
    EXPECT_EQ(OneColourMode(b), 1);
}

TEST(TrialSearches, SingleBlockingFigurePutsTheListBack)
{
    for (const int n : {1, 3}) {
        TPosition p("k7/pn6/bp6/8/8/8/8/4K2R w - - 0 1");
        TSearchContext& ctx = *p.context;
        const BYTE squares[3] = {static_cast<BYTE>(Sq("b7")), static_cast<BYTE>(Sq("a6")), static_cast<BYTE>(Sq("a7"))};
        SetDontLetFigureUnblockSquares(p.root, static_cast<BYTE>(n), squares);
        const TChessboard before = p.root;
        BYTE listed[8];
        std::memcpy(listed, ctx.m_unblockState.BlockingFigureSquares(), 8);
        TrialSearchSingleBlockingFigure(p.root, static_cast<BYTE>(n - 1), 0, nullptr);
        EXPECT_EQ(std::memcmp(&before, &p.root, sizeof before), 0) << n;
        EXPECT_EQ(std::memcmp(listed, ctx.m_unblockState.BlockingFigureSquares(), 8), 0) << n;
        EXPECT_EQ(ctx.m_unblockState.BlockingFigureCount(), n);
        EXPECT_EQ(ctx.m_unblockState.UnblockOmittedHeavyCount(), 0);
    }
}

// A black pawn on b2 over an unguarded b1 makes the trial 10 plies deep under
// the promoted-queen heuristic (White's three minor pieces and two pawns leave
// the earlier rules out); marked, it may not advance straight (no b2-b1 among
// Black's legal moves), never promotes by the push, and the trial stays short.
TEST(TrialSearches, AMarkedSecondRankPawnIsNoPromotionThreat)
{
    constexpr const char* kFen = "k7/8/8/3b1N2/6K1/7B/1p4PP/2B5 w - - 0 1";
    for (const bool bMarked : {false, true}) {
        TPosition p(kFen, 15);
        if (bMarked)
            p.root.m_aBoard[9] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
        p.root.m_dwSpecialHeuristics = SH_DONTLETPROMOTEDQUEENMOVE;
        p.root.m_dwHeurParams = ComputeHeurParams(p.root);
        TChessboard black = p.root;
        --black.m_shPliesLeft;
        TMove moves[kMaxMoves];
        const BYTE n = GenerateLegalBlackMoves(black, moves);
        const bool bPush = std::any_of(moves, moves + n, [](const TMove& m) { return m.from == 9 && m.to == 1; });
        ASSERT_EQ(bPush, !bMarked);
        EXPECT_EQ(ChooseTrialSearchDepth(p.root), bMarked ? 4 : 10) << (bMarked ? "marked" : "unmarked");
    }
}
