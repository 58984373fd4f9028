// The black node of the mate search and the frame of Black's reply ordering.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "board/legality.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/node_services.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/nodes/black_node_body.h"
#include "engine/search/nodes/white_node_body.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "support/temp_folder.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "engine/search/nodes/black_node_edge.h"
#include "engine/search/nodes/black_node_log.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

using enum TSearchResult;

namespace {

struct TNodeCase {
    const char* fen;
    WORD plies;
    TSearchResult expected;
    const char* why;
};

// Black to move with the given plies left.
bool SetUpBlack(perft::TRoot& root, const char* fen, WORD plies)
{
    if (!perft::SetUp(root, fen, 1))
        return false;
    root.board.m_shPliesLeft = root.board.m_shPliesAtStart = plies;
    return true;
}

// Every legal first move of a fixture row with the black node's verdict on
// the position after it, which must be mate exactly for the solver's keys.
void ExpectBlackNodeAgreesWithKeys(const matesearch::TDirectMate& row, BYTE passMode = 1)
{
    const WORD plies = static_cast<WORD>(2 * row.n - 1);
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, plies)) << row.fen;
    root.board.m_byPassMode = passMode;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
    ASSERT_GT(count, 0) << row.fen;
    int keys = 0;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(root.board);
        TMove move = moves[i];
        ASSERT_TRUE(MakeWhiteMove(*child, move)) << row.fen;
        const bool bKey = matesearch::IsKey(row, move);
        keys += bKey;
        // A line that brings back the start position answers "repetition",
        // which the root reads as no mate, like the plain "no mate".
        const TSearchResult answer = FindBlackDefence(*child);
        if (bKey)
            EXPECT_EQ(answer, SEARCH_MATE) << row.fen << " key " << int(move.from) << "-" << int(move.to);
        else
            EXPECT_TRUE(answer == SEARCH_NO_MATE || (passMode == 2 && answer == SEARCH_REPETITION))
                << row.fen << " first move " << int(move.from) << "-" << int(move.to) << " promotion " << int(move.Promotion())
                << " answer " << int(answer);
    }
    EXPECT_EQ(keys, static_cast<int>(row.keys.size())) << row.fen << ": every key is a legal move";
}

} // namespace

TEST(BlackNode, MateOrStalemateWithoutAReply)
{
    const TNodeCase cases[] = {
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 0, SEARCH_MATE, "checkmated at the horizon"},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 0, SEARCH_NO_MATE, "stalemate at the horizon"},
        {"k7/8/8/8/8/8/1Q6/1K6 b - - 0 1", 0, SEARCH_NO_MATE, "not in check at the horizon"},
        {"k7/8/8/8/8/8/R7/1K6 b - - 0 1", 0, SEARCH_NO_MATE, "in check with a flight at the horizon"},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 2, SEARCH_MATE, "checkmated, no reply to search"},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 2, SEARCH_NO_MATE, "stalemated, no reply to search"},
        {"k7/1Q6/1K6/8/8/8/8/8 b - - 0 1", 4, SEARCH_MATE, "checkmated, deep mode"},
        {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 4, SEARCH_NO_MATE, "stalemated, deep mode"},
    };
    for (const TNodeCase& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(SetUpBlack(root, c.fen, c.plies)) << c.fen;
        EXPECT_EQ(FindBlackDefence(root.board), c.expected) << c.fen << ": " << c.why;
    }
}

TEST(BlackNode, AgreesWithTheSolverOnEveryFirstMoveOfTwoMovers)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
        ExpectBlackNodeAgreesWithKeys(row);
}

TEST(BlackNode, AgreesWithTheSolverOnEveryFirstMoveOfThreeMoversInDeepMode)
{
    // Four plies left after White's first move: replies ordered and all made at once.
    const auto rows = matesearch::LoadDirectMates(3);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
        ExpectBlackNodeAgreesWithKeys(row);
}

TEST(BlackNode, AbortAndStopAnswerNoVerdict)
{
    // After the key Qf8-f7... any mating first move would do: take the first key of a two-mover.
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    const auto& row = rows.front();
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 3));
    TChessboard* child = PrepareChildSlot(root.board);
    TMove key = matesearch::ParseCoordinates(*row.keys.begin());
    ASSERT_TRUE(MakeWhiteMove(*child, key));
    ASSERT_EQ(FindBlackDefence(*child), SEARCH_MATE);

    root.context->m_pause.Abort();
    EXPECT_EQ(FindBlackDefence(*child), SEARCH_INTERRUPTED) << "an abort value of the pause byte";
    root.context->m_pause.Resume();

    TChessProblem problem;
    matesearch::AttachProblem(*child, &problem);
    problem.Run().m_schedulerState.Set(3, -1);
    EXPECT_EQ(FindBlackDefence(*child), SEARCH_INTERRUPTED) << "a stop for every thread";
    problem.Run().m_schedulerState.Set(3, 7);
    EXPECT_EQ(FindBlackDefence(*child), SEARCH_MATE) << "a stop for another thread is not ours";

    // A reorder request below this node's level abandons it; at its level it
    // is consumed (the saved state comes back) and the search goes on.
    problem.Run().m_schedulerState.SetNormal();
    problem.Run().m_schedulerState.RequestReorder(-1, static_cast<std::uint16_t>(child->m_shPliesLeft + 1), 0);
    EXPECT_EQ(FindBlackDefence(*child), SEARCH_INTERRUPTED) << "a reorder above this node: no verdict";
    // The node above at the level serves it and clears the thread's record.
    EXPECT_EQ(root.context->m_abandonedReorder.Level(), child->m_shPliesLeft + 1);
    root.context->m_abandonedReorder.Forget();
    problem.Run().m_schedulerState.SetNormal();
    problem.Run().m_schedulerState.RequestReorder(-1, child->m_shPliesLeft, 0);
    EXPECT_EQ(FindBlackDefence(*child), SEARCH_MATE) << "a reorder at this node's level";
    EXPECT_EQ(problem.Run().m_schedulerState.State(), 0) << "the request was consumed";
    matesearch::AttachProblem(*child, nullptr);
}

TEST(BlackNode, PauseBlocksUntilCleared)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, rows.front().fen, 3));
    TChessboard* child = PrepareChildSlot(root.board);
    TMove key = matesearch::ParseCoordinates(*rows.front().keys.begin());
    ASSERT_TRUE(MakeWhiteMove(*child, key));

    root.context->m_pause.Pause();
    std::atomic<bool> bCleared{false};
    std::thread resume([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        bCleared.store(true);
        root.context->m_pause.Resume();
    });
    const TSearchResult result = FindBlackDefence(*child);
    resume.join();
    EXPECT_TRUE(bCleared.load()) << "the node waited for the pause to end";
    EXPECT_EQ(result, SEARCH_MATE);
}

// The polls before a black node's reply and before a white node's move: the
// user's pause holds them; a pause byte of 1 (the scheduler level pausing its
// worker) does not, the worker is held at its next black node's entry.
TEST(BlackNode, ThePollsBeforeEachMoveHoldOnTheUsersPauseNotOnTheLevelsPause)
{
    const auto rows = matesearch::LoadDirectMates(2);
    ASSERT_FALSE(rows.empty());
    perft::TRoot root;
    ASSERT_TRUE(matesearch::SetUpWithPlies(root, rows.front().fen, 3));
    TChessboard* child = PrepareChildSlot(root.board);
    TMove list[1] = {matesearch::ParseCoordinates(*rows.front().keys.begin())};
    ASSERT_TRUE(MakeWhiteMove(*child, list[0]));
    TChessProblem problem;
    matesearch::AttachProblem(root.board, &problem);
    matesearch::AttachProblem(*child, &problem);
    TSchedulerState& state = problem.Run().m_schedulerState;
    struct TCase {
        const char* name;
        std::function<bool()> poll; // true: the poll lets the move be searched
    };
    const TCase cases[] = {
        {"before a black reply",
         [&] {
             int j = 0;
             return blacknode::PollScheduler(*child, list, 1, j, true) == blacknode::TPoll::Go;
         }},
        {"before a white move",
         [&] {
             whitenode::TNodeEnv env{root.board, root.context.get(), &problem, nullptr};
             whitenode::TMoveTally tally;
             int i = 0;
             TSearchResult polled = SEARCH_NO_MATE;
             return whitenode::PollBeforeMove(env, tally, i, 1, list, polled) == TMoveTestOutcome::Keep;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        root.context->m_pause.Pause();
        auto answer = std::async(std::launch::async, c.poll);
        // (Held, the poll would wait for the resume below.)
        const bool bGoneOn = answer.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        root.context->m_pause.Resume();
        EXPECT_TRUE(bGoneOn) << "the level's pause held the poll";
        EXPECT_TRUE(answer.get());

        state.Set(SCHEDULER_PAUSE, kAllBranches);
        std::atomic<bool> bResumed{false};
        std::thread resume([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            bResumed.store(true);
            state.SetNormal();
        });
        EXPECT_TRUE(c.poll());
        resume.join();
        EXPECT_TRUE(bResumed.load()) << "the user's pause did not hold the poll";
    }
    matesearch::AttachProblem(*child, nullptr);
    matesearch::AttachProblem(root.board, nullptr);
}

TEST(BlackReplyOrdering, FrameKeepsLegalRepliesFirstAndDropsIllegalOnes)
{
    // Black king a8 in check from the rook a1; the candidate replies include
    // illegal king moves along the file.
    perft::TRoot root;
    ASSERT_TRUE(SetUpBlack(root, "k7/8/8/8/8/8/8/R5K1 b - - 0 1", 6));
    // Without the verdict (closing pass): it would find the rook alone too slow to mate.
    root.board.m_byPassMode = 2;
    TMove replies[kMaxMoves] = {};
    const int generated = root.board.GenerateBlackMovesOutOfCheck(replies);
    ASSERT_GT(generated, 0);
    TMove legal[kMaxMoves] = {};
    const BYTE legalCount = GenerateLegalBlackMoves(root.board, legal);
    ASSERT_EQ(legalCount, 2) << "Kb7 and Kb8";
    for (int i = 0; i < generated; ++i)
        replies[i].key = 55;

    const BYTE activeBefore = root.context->m_nesting.ReplyOrderingActive();
    const int kept =
        SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(root.board, generated, replies);
    EXPECT_EQ(kept, legalCount);
    EXPECT_EQ(root.context->m_nesting.ReplyOrderingActive(), activeBefore);
    for (int i = 0; i < kept; ++i) {
        // Judged: the old key is replaced by one of the judged range.
        EXPECT_NE(replies[i].key, 55);
        EXPECT_LT(replies[i].key, ordering::kDroppedKey);
        bool bFound = false;
        for (BYTE j = 0; j < legalCount; ++j)
            bFound |= IsSameMove(replies[i], legal[j]);
        EXPECT_TRUE(bFound) << "kept reply " << int(replies[i].from) << "-" << int(replies[i].to) << " is legal";
    }
    for (int i = kept; i < generated; ++i)
        EXPECT_EQ(replies[i].key, ordering::kDroppedKey);

    EXPECT_EQ((SortBlackMoves<ordering::NoVerify, ordering::NoLog, ordering::Reduced>(root.board, 0, replies)), 0);
}

TEST(BlackReplyOrdering, AllIllegalRepliesLeaveNothingToSearch)
{
    // Both king moves walk into the rook's file or the queen's reach.
    perft::TRoot root;
    ASSERT_TRUE(SetUpBlack(root, "k7/8/8/8/8/8/8/RQ4K1 b - - 0 1", 6));
    TMove replies[2] = {{56, 57, 0, 0}, {56, 48, 0, 0}};
    EXPECT_EQ((SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(root.board, 2, replies)), 0);
    EXPECT_EQ(replies[0].key, ordering::kDroppedKey);
    EXPECT_EQ(replies[1].key, ordering::kDroppedKey);
}

TEST(BlackReplyOrdering, KeysAreClamped)
{
    EXPECT_EQ(ordering::ClampOrderKey(40, 0), 126);
    EXPECT_EQ(ordering::ClampOrderKey(-50, 0), -128);
    EXPECT_EQ(ordering::ClampOrderKey(3, -2), 10);
}

TEST(BlackNode, AgreesWithTheSolverOnEveryFirstMoveOfFourMovers)
{
    // Six plies leave room for repetitions on the path; in pass mode 1 they
    // make a branch doubtful, in pass mode 2 (no further relaxation) no mate.
    const auto rows = matesearch::LoadDirectMates(4);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows)
        ExpectBlackNodeAgreesWithKeys(row, 2);
}

namespace {

// Plays a line of moves ("b2a1") from a FEN root, each on the next child slot.
struct TLine {
    perft::TRoot root;
    std::vector<TChessboard*> positions;

    TLine(const char* fen, WORD plies)
    {
        EXPECT_TRUE(perft::SetUp(root, fen, 1)) << fen;
        root.board.m_shPliesLeft = root.board.m_shPliesAtStart = plies;
    }
    TChessboard& Last() { return positions.empty() ? root.board : *positions.back(); }
    bool Play(const char* text)
    {
        TChessboard& parent = Last();
        TChessboard* child = PrepareChildSlot(parent);
        TMove move{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0};
        const bool bMade = parent.IsWhiteToMove() ? MakeWhiteMove(*child, move) : SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move)) == BLACK_MOVE_MADE;
        if (bMade)
            positions.push_back(child);
        return bMade;
    }
};

} // namespace

TEST(BlackNode, KingDrivenOntoTheEdgeIsSeenStuck)
{
    // White's bishop and knight and the king on d2 leave a1 without a flight;
    // the stuck king is seen only while the heuristic fallback is enabled (it is by default).
    TLine stuck("6b1/8/8/8/8/2N5/1k1K4/2B5 b - - 0 1", 20);
    ASSERT_TRUE(stuck.Play("b2a1"));
    EXPECT_TRUE(IsBlackKingStuckAfterEdgeStep(stuck.Last())) << "fallback on by default";
    stuck.root.context->m_solveFlags.SetHeuristicsFallback(0);
    EXPECT_FALSE(IsBlackKingStuckAfterEdgeStep(stuck.Last())) << "fallback off";
    stuck.root.context->m_solveFlags.SetHeuristicsFallback(1);
    EXPECT_TRUE(IsBlackKingStuckAfterEdgeStep(stuck.Last()));

    // Kb2-a1 with b1 still free is not stuck; White's Kc2 then closes the box.
    TLine line("7b/8/4B3/8/8/3K4/1k6/8 w - - 0 1", 21);
    line.root.context->m_solveFlags.SetHeuristicsFallback(1);
    ASSERT_TRUE(line.Play("d3d2"));
    ASSERT_TRUE(line.Play("b2a1"));
    EXPECT_FALSE(IsBlackKingStuckAfterEdgeStep(line.Last()));
    ASSERT_TRUE(line.Play("d2c2"));
    EXPECT_TRUE(TestLastBlackKingMoveSpecialCase(line.Last()));

    // With both bishops on light squares the material does not qualify.
    TLine sameColour("6b1/8/4B3/8/8/3K4/1k6/8 w - - 0 1", 21);
    ASSERT_TRUE(sameColour.Play("d3d2"));
    ASSERT_TRUE(sameColour.Play("b2a1"));
    ASSERT_TRUE(sameColour.Play("d2c2"));
    EXPECT_FALSE(TestLastBlackKingMoveSpecialCase(sameColour.Last()));
}

TEST(BlackNode, WhiteKingBehindABlackPawnClosesInOnAKingWithoutFlight)
{
    // Black's king steps to a3, White's Kd2-c1 stands behind the pawn on c2
    // and comes to two steps of it. By hand: with Rb8 and Nc3 a2, a4, b2, b3
    // and b4 are all covered (b2 by the king on c1 too), so a3 has no flight.
    struct TCase {
        const char* fen;
        const char* blackMove;
        bool bExpected;
        const char* why;
    };
    const TCase cases[] = {
        {"1R6/8/8/8/1k6/2N5/2pK4/8 b - - 0 1", "b4a3", true, "no flight, kings three apart before"},
        {"8/8/8/8/1k6/2N5/2pK4/8 b - - 0 1", "b4a3", false, "b2, b3 and b4 are free"},
        {"1R6/8/8/8/k7/2N5/2pK4/8 b - - 0 1", "a4a3", false, "the king came from the edge"},
        {"1R6/8/8/8/1k6/2N5/3K4/8 b - - 0 1", "b4a3", false, "no pawn in front of c1"},
    };
    for (const TCase& c : cases) {
        TLine line(c.fen, 20);
        ASSERT_TRUE(line.Play(c.blackMove)) << c.why;
        ASSERT_TRUE(line.Play("d2c1")) << c.why;
        EXPECT_EQ(TestLastBlackKingMoveSpecialCase(line.Last()), c.bExpected) << c.why;
    }
}

TEST(BlackNode, TheKingMoveSpecialCaseHoldsOnlyWhileItIsSwitchedOn)
{
    // The first position above, where the special case holds, with the
    // special case switched off and on again.
    for (const BYTE fallback : {BYTE{0}, BYTE{1}}) {
        TLine line("1R6/8/8/8/1k6/2N5/2pK4/8 b - - 0 1", 20);
        line.root.context->m_solveFlags.SetKingMoveSpecialCase(fallback);
        ASSERT_TRUE(line.Play("b4a3"));
        ASSERT_TRUE(line.Play("d2c1"));
        EXPECT_EQ(TestLastBlackKingMoveSpecialCase(line.Last()), fallback != 0) << int(fallback);
    }
}

TEST(BlackNode, LoggingAndKingOnEdgeEntriesAgreeWithThePlainNode)
{
    // The analysis log and the king-on-the-edge first try never change a verdict
    // of the exhaustive search, and the wrapper leaves mask and parameters as they were.
    const support::TTempProgramFolder logs("tq_black_node_log"); // the analysis log goes there
    for (const auto& row : matesearch::LoadDirectMates(2)) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, row.fen, 3)) << row.fen;
        TMove moves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(root.board, moves);
        for (BYTE i = 0; i < count; ++i) {
            TChessboard* child = PrepareChildSlot(root.board);
            TMove move = moves[i];
            ASSERT_TRUE(MakeWhiteMove(*child, move));
            const DWORD mask = child->m_dwSpecialHeuristics;
            const DWORD params = child->m_dwHeurParams;
            const BYTE strict = root.context->m_heuristicParams.EdgeStrict();
            const TSearchResult plain = FindBlackDefence(*child);
            EXPECT_EQ(FindBlackDefenceWithLog(*child), plain) << row.fen;
            EXPECT_EQ(FindBlackDefenceWithKingOnEdgeFirst(*child), plain) << row.fen;
            EXPECT_EQ(FindBlackDefenceWithLogWithKingOnEdgeFirst(*child), plain) << row.fen;
            EXPECT_EQ(child->m_dwSpecialHeuristics, mask);
            EXPECT_EQ(child->m_dwHeurParams, params);
            EXPECT_EQ(root.context->m_heuristicParams.EdgeStrict(), strict);
            EXPECT_EQ(root.context->m_solveFlags.KingOnEdgeFirstNesting(), 0);
        }
    }
}

namespace {

// Before the first poll inside White's search of a promotion reply of the
// black node with the given plies left: a reorder at the node's level for
// the thread's branch (White's search gives up for it; the node serves it at
// its next poll, swapping that reply with the next) and the context's
// promotion flag set, as a sub-search inside White's search may leave it.
class TInterruptFirstPromotion {
public:
    TInterruptFirstPromotion(TSchedulerState& state, TSearchContext& context, WORD plies)
        : m_state(state), m_context(context), m_plies(plies)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TInterruptFirstPromotion() { m_state.SetPollObserver(nullptr, nullptr); }
    TInterruptFirstPromotion(const TInterruptFirstPromotion&) = delete;
    TInterruptFirstPromotion& operator=(const TInterruptFirstPromotion&) = delete;

    bool Landed() const { return m_bLanded; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t branch, std::uint16_t plies)
    {
        auto& self = *static_cast<TInterruptFirstPromotion*>(user);
        const TMove* replies = self.m_context.m_plyMoves.MoveList(self.m_plies);
        if (self.m_bLanded || plies != self.m_plies - 1 || replies == nullptr ||
            replies[self.m_context.m_plyMoves.CurrentMoveIndex(self.m_plies)].Promotion() == 0)
            return;
        state.RequestReorder(branch, self.m_plies, 1);
        self.m_context.m_blackMoveSwitches.SetSkipOtherPromotions(true);
        self.m_bLanded = true;
    }

    TSchedulerState& m_state;
    TSearchContext& m_context;
    const WORD m_plies;
    bool m_bLanded = false;
};

} // namespace

// Black's a2-a1 promotions are his only moves, and White has no mate in one
// after any of them: White's search of each polls. That of the first
// promotion tried gives up for a reorder at the node's level while the
// context's flag stands: the node drops none of the other promotions.
TEST(BlackNode, APromotionWhoseSearchGaveUpLeavesTheOtherPromotionsToSearch)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/5K1p/7P/8/8/8/p6R/8 b - - 0 1", 2, 1, 13));
    TChessboard& node = setup.root;
    TMove legal[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(node, legal);
    ASSERT_EQ(count, 4);
    for (BYTE i = 0; i < count; ++i)
        ASSERT_NE(legal[i].Promotion(), 0);
    for (const char* promotion : {"a2a1q", "a2a1r", "a2a1b", "a2a1n"}) {
        TChessboard* after = matesearch::Play(node, promotion);
        ASSERT_NE(after, nullptr);
        ASSERT_FALSE(bruteforce::WhiteMatesIn(*after, 1)) << promotion;
    }
    const WORD p = node.m_shPliesLeft;
    {
        TInterruptFirstPromotion request(setup.problem->Run().m_schedulerState, *setup.context, p);
        FindBlackDefence(node);
        ASSERT_TRUE(request.Landed()) << "White's search of a promotion polled";
    }
    const TMove* replies = setup.context->m_plyMoves.MoveList(p);
    int promotions = 0;
    for (int i = 0; i < setup.context->m_plyMoves.MoveCount(p); ++i)
        promotions += replies[i].Promotion() != 0;
    EXPECT_EQ(promotions, 4);
}

namespace {

// White's pre-evaluation as a test wants it: after Black's queen promotion it
// reports a mate (as the tablebase shortcut does, naming no move) and leaves
// the context's promotion flag set, as its own searches after another
// promotion may; after any other reply it keeps no move, so White finds no mate.
TWhiteMoveOrder MateOnlyAfterTheQueen(TChessboard& board, int nMoves, TMove*, bool)
{
    TWhiteMoveOrder order;
    if (board.m_LastMove.Promotion() == TYPE_QUEEN) {
        board.m_pSearchContext->m_blackMoveSwitches.SetSkipOtherPromotions(true);
        order.nToTry = nMoves;
        order.nTablebaseWins = 1;
    }
    return order;
}

// The engine's services with that pre-evaluation, for the length of a test.
class TMateOnlyAfterTheQueen {
public:
    TMateOnlyAfterTheQueen() : m_saved(services::NodeServices())
    {
        services::TNodeServices s = m_saved;
        s.sortWhiteMoves = &MateOnlyAfterTheQueen;
        services::InstallNodeServices(s);
    }
    ~TMateOnlyAfterTheQueen() { services::InstallNodeServices(m_saved); }
    TMateOnlyAfterTheQueen(const TMateOnlyAfterTheQueen&) = delete;
    TMateOnlyAfterTheQueen& operator=(const TMateOnlyAfterTheQueen&) = delete;

private:
    services::TNodeServices m_saved;
};

} // namespace

// Black's a2-a1 promotions are his only moves. White's mate after the queen
// is one the pre-evaluation reports, naming no move, with the promotion flag
// left set by its own searches: whether that mate takes the new queen is
// unknown, so the node searches the other promotions, and the rook's escapes.
TEST(BlackNode, AMateNamingNoMoveAfterAPromotionLeavesTheOtherPromotionsToSearch)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/5K1p/7P/8/8/8/p6R/8 b - - 0 1", 5, 1));
    TChessboard& node = setup.root;
    ASSERT_EQ(node.m_shPliesLeft, 10);
    const TMateOnlyAfterTheQueen preEvaluation;
    EXPECT_EQ(FindBlackDefence(node), SEARCH_NO_MATE);
    const TMove* replies = setup.context->m_plyMoves.MoveList(node.m_shPliesLeft);
    int promotions = 0;
    for (int i = 0; i < setup.context->m_plyMoves.MoveCount(node.m_shPliesLeft); ++i)
        promotions += replies[i].Promotion() != 0;
    EXPECT_EQ(promotions, 4);
}

// Under SH_ZUGZWANGTRIANGLES the child keeps the heuristic only while it
// still looks like the pinned-rook try's board. Where that board holds a
// marked black pawn and the child a white rook (the rook took it), the
// solve's node, comparing square by square, reads any black pawn as free to
// differ and keeps the heuristic; the defence analysis's nodes match the
// queen-against-rook pattern, where a marked pawn is no wildcard, and drop it.
TEST(BlackNode, TheZugzwangTrianglesStayByTheNodesOwnTestAfterAMarkedPawnIsTaken)
{
    using enum blacknode::TZugzwangTriangleTest;
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/8/8/8/3R4/8/1r6/K5Q1 b - - 0 1", 3, 1));
    TChessboard& node = setup.root;
    node.m_dwSpecialHeuristics = SH_ZUGZWANGTRIANGLES;
    BYTE reference[64];
    std::copy(std::begin(node.m_aBoard), std::end(node.m_aBoard), reference);
    const BYTE noSquares[7] = {NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE, NO_SQUARE};
    const struct {
        BYTE onD4;
        blacknode::TZugzwangTriangleTest test;
        bool bKept;
    } cases[] = {
        {WHITE_ROOK, ReferenceBoard, true},
        {WHITE_ROOK, QueenVsRookPattern, true},
        {BLACK_PAWN | BLACK_PAWN_NO_PUSH, ReferenceBoard, true},
        {BLACK_PAWN | BLACK_PAWN_NO_PUSH, QueenVsRookPattern, false},
    };
    for (const auto& c : cases) {
        reference[Sq("d4")] = c.onD4;
        setup.context->m_pinnedRookState.BeginPinnedRookTry(noSquares, 1, reference);
        TChessboard* child = PrepareChildSlot(node);
        child->m_dwSpecialHeuristics = SH_ZUGZWANGTRIANGLES;
        blacknode::UpdateChildHeuristics(node, *child, c.test);
        EXPECT_EQ((child->m_dwSpecialHeuristics & SH_ZUGZWANGTRIANGLES) != 0, c.bKept)
            << int(c.onD4) << " " << (c.test == ReferenceBoard ? "reference board" : "pattern");
    }
}

namespace {

TMove ReplyFromText(const char* text) { return matesearch::ParseCoordinates(text); }

// The replies' coordinates, in list order.
std::vector<std::string> ReplyTexts(const TMove* list, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(matesearch::MoveCoordinates(list[i]));
    return texts;
}

} // namespace

// After a promotion answered by a mate that takes the new man, the other
// promotions of that pawn move need no search: those further down are
// removed; those right after it stay in the list and are passed over in the
// defence analysis, and are removed as well in the solve's node.
TEST(BlackNode, TheOtherPromotionsOfAnAnsweredOneArePassedOverOrRemoved)
{
    using enum blacknode::TFollowingPromotions;
    const struct {
        std::vector<const char*> list;
        int j;
        blacknode::TFollowingPromotions following;
        std::vector<std::string> kept;
        int nextJ; // the entry the loop stands on, the last passed over
    } cases[] = {
        {{"a2a1q", "a2a1r", "a2a1b", "a2a1n"}, 0, PassedOver, {"a2a1q", "a2a1r", "a2a1b", "a2a1n"}, 3},
        {{"a2a1q", "h7h6", "a2a1r", "a2a1b", "a2a1n"}, 0, PassedOver, {"a2a1q", "h7h6"}, 0},
        {{"a2a1q", "a2a1r", "h7h6", "a2a1b", "a2a1n", "a2b1q"}, 0, PassedOver, {"a2a1q", "a2a1r", "h7h6", "a2b1q"}, 1},
        {{"h7h6", "a2a1r", "a2a1b", "a2b1q", "a2a1n"}, 1, PassedOver, {"h7h6", "a2a1r", "a2a1b", "a2b1q"}, 2},
        {{"h7h6", "a2a1n"}, 1, PassedOver, {"h7h6", "a2a1n"}, 1},
        {{"a2a1q", "a2a1r", "a2a1b", "a2a1n"}, 0, Removed, {"a2a1q"}, 0},
        {{"a2a1q", "h7h6", "a2a1r", "a2a1b", "a2a1n"}, 0, Removed, {"a2a1q", "h7h6"}, 0},
        {{"a2a1q", "a2a1r", "h7h6", "a2a1b", "a2a1n", "a2b1q"}, 0, Removed, {"a2a1q", "h7h6", "a2b1q"}, 0},
        {{"h7h6", "a2a1r", "a2a1b", "a2b1q", "a2a1n"}, 1, Removed, {"h7h6", "a2a1r", "a2b1q"}, 1},
        {{"h7h6", "a2a1n"}, 1, Removed, {"h7h6", "a2a1n"}, 1},
    };
    for (const auto& c : cases) {
        TMove list[8] = {};
        int count = 0;
        for (const char* text : c.list)
            list[count++] = ReplyFromText(text);
        int j = c.j;
        blacknode::DropOtherPromotions(list, count, j, c.following);
        EXPECT_EQ(ReplyTexts(list, count), c.kept) << c.list.front() << " at " << c.j;
        EXPECT_EQ(j, c.nextJ) << c.list.front() << " at " << c.j;
    }
}
