// Black's reply ordering on the positions a solve of the fixture meets: after
// every call the kept replies are exactly the legal ones, the illegal ones
// stand behind them with key 127, and the position is left as it was, unless
// the call decided the node.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/engine_settings.h"
#include "engine/runner/engine_entry.h"
#include "engine/search/search_context.h"
#include "board/side_moves.h"
#include "support/black_node_walk.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

struct TTally {
    int calls = 0;
    int decided = 0;
    int kept = 0;
};

bool IsAmong(const TMove& move, const TMove* list, int count)
{
    return std::any_of(list, list + count, [&](const TMove& m) { return IsSameMove(m, move); });
}

// Whether the make-move of the search plays the reply (legal and not barred
// by the context's restrictions), and its answer; on the next-ply slot, as
// the ordering itself plays every reply.
TMakeMoveResult PlayOnNextPly(TChessboard& position, const TMove& move)
{
    TChessboard* reply = PrepareChildSlot(position);
    TMove played = move;
    return SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, played, false));
}

// One call judged from outside: the position unchanged, and unless the call
// decided the node, the kept replies exactly the legal ones the make-move
// plays (a pass handed over counts as legal), none twice, the others behind
// them with key 127, and the count right.
void JudgeCall(TChessboard& position, const TChessboard& before, int count, const TMove* handed, int result,
               const TMove* left, const std::string& where, TTally& tally)
{
    ++tally.calls;
    EXPECT_EQ(std::memcmp(&before, &position, sizeof before), 0) << where << ": the position changed";
    ASSERT_GE(result, -3) << where;
    ASSERT_LE(result, count) << where;
    if (result < 0) {
        ++tally.decided;
        return;
    }
    TMove legal[kMaxMoves] = {};
    const int legalCount = GenerateLegalBlackMoves(position, legal);
    auto isLegal = [&](const TMove& m) { return m.IsNull() || IsAmong(m, legal, legalCount); };
    // A single reply that leaves White no mate decides the node from the first entry.
    if (result == 1 && isLegal(left[0]) && PlayOnNextPly(position, left[0]) == BLACK_MOVE_MATE_IMPOSSIBLE) {
        ++tally.decided;
        return;
    }
    int played = 0;
    for (int i = 0; i < count; ++i)
        played += isLegal(handed[i]) && PlayOnNextPly(position, handed[i]) != BLACK_MOVE_REFUSED;
    EXPECT_EQ(result, played) << where << ": kept count";
    for (int i = 0; i < result; ++i) {
        EXPECT_TRUE(isLegal(left[i])) << where << ": kept reply " << i << " is illegal";
        EXPECT_NE(left[i].key, ordering::kDroppedKey) << where;
        EXPECT_FALSE(IsAmong(left[i], left, i)) << where << ": reply kept twice";
    }
    for (int i = result; i < count; ++i) {
        EXPECT_TRUE(!isLegal(left[i]) || PlayOnNextPly(position, left[i]) == BLACK_MOVE_REFUSED)
            << where << ": legal reply " << i << " cut off";
        EXPECT_EQ(left[i].key, ordering::kDroppedKey) << where << ": illegal reply without 127";
    }
    tally.kept += result;
}

void CheckOneCall(TChessboard& position, const std::string& where, TTally& tally)
{
    TMove replies[kMaxMoves] = {};
    const int count = GenerateAllBlackMovesInOrder(position, replies);
    TMove handed[kMaxMoves] = {};
    std::copy(replies, replies + count, handed);
    const TChessboard before = position;
    TSearchContext* X = position.m_pSearchContext;
    const BYTE activeBefore = X->m_nesting.ReplyOrderingActive();
    const int result = SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(position, count, replies);
    EXPECT_EQ(X->m_nesting.ReplyOrderingActive(), activeBefore) << where;
    JudgeCall(position, before, count, handed, result, replies, where, tally);
}

// The rows of the fixture's mates in n (every `every`-th), each set inside a
// problem `extraMoves` longer, so that the steps kept for nodes far from the
// horizon run too; the tree is walked two Black moves deep at most.
TTally CheckRows(int n, int every, BYTE thorough, int extraMoves = 0, DWORD mask = 0)
{
    TTally tally;
    int index = 0;
    for (const auto& row : matesearch::LoadDirectMates(n)) {
        if (index++ % every != 0)
            continue;
        matesearch::TSearchSetup setup;
        EXPECT_TRUE(setup.SetUp(row.fen, row.n + extraMoves, 1)) << row.fen;
        setup.problem->m_bFullSearch = thorough;
        setup.root.m_dwSpecialHeuristics = mask;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        auto check = [&tally](TChessboard& black, const std::string& where) { CheckOneCall(black, where, tally); };
        support::WalkBlackNodes(setup.root, static_cast<WORD>(std::max(4, 2 * (row.n + extraMoves) - 5)), row.fen, check);
    }
    return tally;
}

TEST(BlackReplyOrderingProperty, KeepsExactlyTheLegalRepliesOnTheThreeMoversTree)
{
    for (const BYTE thorough : {0, 1}) {
        const TTally tally = CheckRows(3, 1, thorough);
        EXPECT_GT(tally.calls, 1000) << int(thorough);
        EXPECT_GT(tally.kept, 10 * tally.calls / 2) << int(thorough);
    }
}

TEST(BlackReplyOrderingProperty, KeepsExactlyTheLegalRepliesOnASampleOfTheFourMoversTree)
{
    const TTally tally = CheckRows(4, 6, 1);
    EXPECT_GT(tally.calls, 5000);
}

// The ordering prunes with the verdict in the passes under heuristics; the
// closing pass without them keeps every key.
TEST(BlackReplyOrderingProperty, TheFixtureKeysStayExactInThoroughModeWithOneThread)
{
    for (const auto& row : matesearch::LoadDirectMates()) {
        TChessProblem problem;
        ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, row.fen, row.n, 1)) << row.fen;
        std::set<std::string> keys;
        for (const TMove& key : RunSolver(problem).keys)
            keys.insert(matesearch::MoveCoordinates(key));
        EXPECT_EQ(keys, row.keys) << row.fen;
    }
}

// Every call the solves of the fixture make, in both modes, whatever member
// and caller: the heuristic passes, the FindForcedMate passes, the short mate
// tests and the closing pass all hand their lists to the ordering.
struct TSolveWatch {
    std::mutex lock;
    TTally tally;
    std::string row;
};
TSolveWatch* g_watch = nullptr;

void WatchCall(TChessboard& position, const TChessboard& before, int count, const TMove* handed, int result,
               const TMove* left)
{
    std::lock_guard<std::mutex> hold(g_watch->lock);
    JudgeCall(position, before, count, handed, result, left, g_watch->row, g_watch->tally);
}

TEST(BlackReplyOrderingProperty, KeepsExactlyTheLegalRepliesInEveryCallOfTheFixtureSolves)
{
    const bool bQuick = engine_settings::QuickMode.load();
    for (const bool bQuickMode : {true, false}) {
        engine_settings::QuickMode = bQuickMode;
        TSolveWatch watch;
        g_watch = &watch;
        ordering::SetOrderingCallObserver(WatchCall);
        for (const auto& row : matesearch::LoadDirectMates()) {
            watch.row = row.fen + (bQuickMode ? " (quick)" : " (thorough)");
            TChessProblem problem;
            ASSERT_TRUE(matesearch::SetUpProblemForEngineEntry(problem, row.fen, row.n, 1)) << row.fen;
            std::set<std::string> keys;
            for (const TMove& key : RunSolver(problem).keys)
                keys.insert(matesearch::MoveCoordinates(key));
            if (!bQuickMode) {
                EXPECT_EQ(keys, row.keys) << row.fen;
            }
        }
        ordering::SetOrderingCallObserver(nullptr);
        g_watch = nullptr;
        EXPECT_GT(watch.tally.calls, 1000) << bQuickMode;
        EXPECT_GT(watch.tally.kept, watch.tally.calls) << bQuickMode;
    }
    engine_settings::QuickMode = bQuick;
}

TEST(BlackReplyOrderingProperty, KeepsExactlyTheLegalRepliesFarFromTheHorizon)
{
    // 29 and 31 plies: the check block with its look-ahead tests, the escape
    // pass and the surveys' deep steps all run.
    for (const BYTE thorough : {0, 1}) {
        const TTally tally = CheckRows(2, 4, thorough, 14);
        EXPECT_GT(tally.calls, 1000) << int(thorough);
    }
}

TEST(BlackReplyOrderingProperty, KeepsExactlyTheLegalRepliesUnderTheForcedMateHeuristicFarFromTheHorizon)
{
    // 17 plies under SH_FINDFORCEDMATE: the forcing-line steps and the tail
    // pass with its deeper searches run in every call.
    const TTally tally = CheckRows(2, 16, 1, 7, SH_FINDFORCEDMATE);
    EXPECT_GT(tally.calls, 200);
}

} // namespace
