// The solve of a later position by increasing depth: the texts it groups by
// mate depth, and the depth each key is found at, checked against a plain
// minimax that owes nothing to the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/legality.h"
#include "engine/runner/solve_run_start.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_mode.h"
#include "engine/shell/increasing_depth_solve.h"
#include "problems/chess_problem.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/pause_lifted_at_first_wait.h"

namespace {

using matesearch::MoveCoordinates;

TEST(IncreasingDepthTexts, MarksAreCutAtTheFirstCheckElseCaptureElsePromotion)
{
    const struct {
        const wchar_t* text;
        const wchar_t* plain;
    } cases[] = {
        {L"Rd1-d8+", L"Rd1-d8"}, {L"Rd1xd8", L"Rd1"}, {L"e7-e8=Q", L"e7-e8"},
        {L"Qh1xh5+", L"Qh1xh5"}, {L"Ke1-e2", L"Ke1-e2"}, {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StripMoveMarks(c.text), c.plain) << c.text;
}

TEST(IncreasingDepthTexts, AMoveFoundDeeperLeavesItsShallowerGroup)
{
    TMateDepthTexts texts{{3, {L"Qh1-h5+", L"Rd1-d8"}}, {5, {L"Ke1-e2"}}};
    RemoveMoveTextAtDepth(texts, L"Rd1-d8+", 3);
    EXPECT_EQ(texts, (TMateDepthTexts{{3, {L"Qh1-h5+"}}, {5, {L"Ke1-e2"}}}));
    RemoveMoveTextAtDepth(texts, L"Ke1-e2", 3);
    EXPECT_EQ(texts, (TMateDepthTexts{{3, {L"Qh1-h5+"}}, {5, {L"Ke1-e2"}}})) << "another depth's text stays";
    RemoveMoveTextAtDepth(texts, L"Qh1-h5", 3);
    EXPECT_EQ(texts, (TMateDepthTexts{{5, {L"Ke1-e2"}}})) << "an emptied depth goes";
    RemoveMoveTextAtDepth(texts, L"Ke1-e2", 7);
    EXPECT_EQ(texts, (TMateDepthTexts{{5, {L"Ke1-e2"}}}));
}

TEST(IncreasingDepthTexts, GroupsAreJoinedInIncreasingDepthEachClosedByItsMateLength)
{
    const struct {
        TMateDepthTexts texts;
        bool bPlain;
        const wchar_t* joined;
    } cases[] = {
        {{}, false, L""},
        {{{3, {L"a", L"b"}}}, false, L"a, b"},
        {{{1, {L"a", L"b"}}, {5, {L"c"}}}, false, L"a, b (#1)  | c"},
        {{{1, {L"a", L"b"}}, {5, {L"c"}}}, true, L"a, b | c"},
        {{{3, {L"a"}}, {5, {}}, {9, {L"c"}}, {13, {L"d"}}}, false, L"a (#2)  | c (#5)  | d"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinMateDepthGroups(c.texts, c.bPlain), c.joined);
}

TEST(IncreasingDepthTexts, TheLongDepthsAreThoseBeyondTheShortMates)
{
    EXPECT_EQ(CountPlyCountsExceptShortMates({1, 3, 5, 7, 9, 11}), 2u);
    EXPECT_EQ(CountPlyCountsExceptShortMates({}), 0u);
    EXPECT_EQ(CountPlyCountsExceptShortMates({1, 3}), 0u);
    EXPECT_EQ(CountPlyCountsExceptShortMates({2, 13, 15}), 3u);
}

// The depth in plies of White's shortest mate after each legal move, up to n
// moves, by the plain minimax.
std::map<std::string, WORD> ShallowestMateOfEachMove(const TChessboard& root, int n)
{
    std::map<std::string, WORD> depths;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(root, moves);
    for (BYTE i = 0; i < count; ++i)
        for (int k = 1; k <= n; ++k) {
            TChessboard* after = perft::ChildSlot(root);
            TMove move = moves[i];
            if (bruteforce::MakeMove(*after, move) && bruteforce::BlackLosesWithin(*after, k)) {
                depths[MoveCoordinates(moves[i])] = static_cast<WORD>(2 * k - 1);
                break;
            }
        }
    return depths;
}

// Solves the set-up root over the ladder 1, 3 on a started record, with
// coordinates for the texts; the keys found by the depth they were found at.
struct TLadderOutcome {
    std::map<std::string, WORD> found;
    TIncreasingDepthResult result;
    std::vector<std::string> listed; // the keys listed at once as found so far
};

TLadderOutcome SolveOverTheLadder(matesearch::TSearchSetup& setup, std::vector<WORD> ladder = {1, 3},
                                  const std::function<void(TSchedulerState&)>& started = {})
{
    TLadderOutcome outcome;
    const TDrivenSolveRun record(*setup.problem, {.bLaterPosition = true}, *setup.context);
    if (started)
        started(setup.problem->Run().m_schedulerState);
    const TIncreasingDepthRequest request{
        .ladder = std::move(ladder),
        .status = setup.root.m_wStatus,
        .callbacks = {.keyText = [](const TChessboard&, const TMove& key) {
                          const std::string text = MoveCoordinates(key);
                          return std::wstring(text.begin(), text.end());
                      },
                      .registerKeyText = [](const TChessboard&, const TMove& key) {
                          const std::string text = MoveCoordinates(key);
                          return std::wstring(text.begin(), text.end());
                      },
                      .orLessText = [](int moves) { return L" (<=" + std::to_wstring(moves) + L") "; },
                      .keyFoundSoFar = [&](const TChessboard&, const TMove& key) {
                          outcome.listed.push_back(MoveCoordinates(key));
                      }}};
    SolveByIncreasingDepth(*setup.problem, setup.root, request, outcome.result);
    for (const auto& [key, depth] : outcome.result.depthOfMove)
        outcome.found[MoveCoordinates(key)] = depth;
    return outcome;
}

TEST(IncreasingDepthSolve, EveryKeyIsFoundAtTheDepthOfItsShortestMate)
{
    const struct {
        const char* fen;
        std::size_t atOnce; // keys that mate at once, by the minimax
        std::size_t inTwo;  // keys that mate in two and not at once
    } cases[] = {
        // Two rooks on the back rank: a8 and b8 mate at once, and no other move
        // mates in two (a pawn move gives the king air).
        {"6k1/5ppp/8/8/8/8/8/RR4K1 w - - 0 1", 2, 0},
        // King and queen against the cornered king: Qb8 mates at once, many moves in two.
        {"7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 1, 14},
        // King and rook: no mate at once; Kg6 and Kf7 mate in two.
        {"7k/8/5K2/8/8/8/8/R7 w - - 0 1", 0, 2},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1)) << c.fen;
        setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
        const std::map<std::string, WORD> expected = ShallowestMateOfEachMove(setup.root, 2);
        const auto atDepth = [&](WORD depth) {
            return static_cast<std::size_t>(std::count_if(expected.begin(), expected.end(),
                                                          [depth](const auto& entry) { return entry.second == depth; }));
        };
        ASSERT_EQ(atDepth(1), c.atOnce) << c.fen;
        ASSERT_EQ(atDepth(3), c.inTwo) << c.fen;
        const TLadderOutcome outcome = SolveOverTheLadder(setup);
        EXPECT_EQ(outcome.found, expected) << c.fen;
        EXPECT_EQ(outcome.result.bFound, !expected.empty()) << c.fen;
        const TMoveVector& solutions = outcome.result.solutions;
        EXPECT_EQ(solutions.size(), expected.size()) << c.fen;
        for (std::size_t i = 1; i < solutions.size(); ++i)
            EXPECT_LE(expected.at(MoveCoordinates(solutions[i - 1])), expected.at(MoveCoordinates(solutions[i])))
                << "the keys come in increasing order of mate depth: " << c.fen;
        EXPECT_TRUE(outcome.listed.empty()) << "the empty register knows no key to list at once: " << c.fen;
    }
}

// Each depth starts from the context as it was: the save-queen/rook
// hand-offs the context held before the solve are put back after every
// depth with the rest of its members, though the depths' own black nodes
// took their ply over.
TEST(IncreasingDepthSolve, TheContextsSaveQueenRookHandOffsArePutBackAfterTheDepths)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/5K2/8/8/8/8/R7 w - - 0 1", 3, 1));
    setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    TSaveQueenRookHandOffState& handOffs = setup.context->m_saveQueenRookHandOffs;
    const TMove reply{static_cast<BYTE>(63), static_cast<BYTE>(62), 0, 0};
    handOffs.HandOff(&setup.root, reply, 5);
    (void)SolveOverTheLadder(setup, {1, 3, 5});
    const TSaveQueenRookHandOffState::THandOff* kept = handOffs.Find(&setup.root, reply);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->wDeadline, 5);
}

// A solve paused before its first depth waits, in steps of at most 100 ms
// that the block's next write ends (the resume, written as the first wait
// begins), then solves as it would have unpaused.
TEST(IncreasingDepthSolve, APauseBeforeTheFirstDepthIsWaitedOutUntilTheResume)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 2, 1));
    setup.problem->m_byLastSolveMode = 0;
    std::unique_ptr<support::TPauseLiftedAtFirstWait> watch;
    const TLadderOutcome outcome = SolveOverTheLadder(setup, {1, 3}, [&watch](TSchedulerState& state) {
        state.Set(SCHEDULER_PAUSE, kAllBranches);
        watch = std::make_unique<support::TPauseLiftedAtFirstWait>(state);
    });
    const std::vector<int> waits = watch->Waits();
    watch.reset();
    EXPECT_EQ(waits, std::vector<int>{100});
    EXPECT_EQ(outcome.found, (std::map<std::string, WORD>{{"b1b8", 1}})) << "Qb8 mates at once";
}

TEST(IncreasingDepthSolve, WithoutAllKeysTheFirstDepthThatMatesEndsTheSolve)
{
    // Qb8 mates at once; the fourteen mates in two are not looked for.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/6K1/8/8/8/8/1Q6 w - - 0 1", 2, 1));
    setup.problem->m_byLastSolveMode = 0;
    const TLadderOutcome outcome = SolveOverTheLadder(setup);
    EXPECT_EQ(outcome.found, (std::map<std::string, WORD>{{"b1b8", 1}}));
    EXPECT_EQ(outcome.result.texts, (TMateDepthTexts{{1, {L"b1b8"}}}));
    EXPECT_EQ(outcome.result.text, L"b1b8");
}

} // namespace
