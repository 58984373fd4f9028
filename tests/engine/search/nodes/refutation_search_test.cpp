// The defence analysis on positions with Black to move made from the
// direct-mate fixture: after a first move that is not a key it names exactly
// the replies after which White has no mate left (each checked by a separate
// solve of the position after it); after a key it marks one reply as the most
// stubborn defence.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/nodes/refutation_search.h"
#include "engine/search/nodes/white_node_refutation.h"
#include "problems/scheduler_state.h"
#include "support/scripted_requests.h"
#include "support/solve_mode_setup.h"

using enum TSearchResult;

namespace {

using matesearch::LoadDirectMates;
using matesearch::MoveCoordinates;
using matesearch::TDirectMate;
using matesearch::TSearchSetup;

// The position of a FEN with White to move and n moves to mate: does the
// solve entry find a key?
bool WhiteMatesIn(const std::string& fen, int n)
{
    TSearchSetup setup;
    EXPECT_TRUE(setup.SetUp(fen, n, 0)) << fen;
    setup.problem->m_byLastSolveMode = SOLVEMODE_STOP_AT_FIRST_KEY;
    TMoveVector solutions;
    SolveProblem(&setup.root, static_cast<WORD>(2 * n - 1), solutions, {.bFreshStart = true});
    return !solutions.empty();
}

// The fixture position after White's first move: Black to move, 2n - 2 plies
// left, set up for the defence analysis (no heuristics, the last pass).
struct TDefenceSetup {
    TSearchSetup setup;
    std::string fen;

    bool SetUp(const TDirectMate& row, const TMove& first)
    {
        TSearchSetup start;
        if (!start.SetUp(row.fen, row.n, 0))
            return false;
        TChessboard* child = PrepareChildSlot(start.root);
        TMove move = first;
        if (!MakeWhiteMove(*child, move))
            return false;
        fen = child->GetFENString(false);
        if (!setup.SetUp(fen, row.n, 2))
            return false;
        TChessboard& root = setup.root;
        root.m_shPliesLeft = root.m_shPliesAtStart = static_cast<WORD>(2 * row.n - 2);
        setup.problem->m_shPlies = setup.problem->m_shStartPlies = root.m_shPliesAtStart;
        modesetup::StartRecordInMode(*setup.problem, {.m_bDefenceAnalysis = 1}, setup.context.get());
        return !root.IsWhiteToMove();
    }

    // The FEN after Black's reply, White to move.
    std::string AfterReply(const TMove& reply)
    {
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove move = reply;
        EXPECT_NE(SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move, false)), BLACK_MOVE_REFUSED);
        return child->GetFENString(false);
    }
};

// The first move that is not a key and leaves Black a legal reply.
bool FindNonKeyMove(const TDirectMate& row, TMove& out)
{
    TSearchSetup start;
    if (!start.SetUp(row.fen, row.n, 0))
        return false;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(start.root, moves);
    for (BYTE i = 0; i < count; ++i) {
        if (matesearch::IsKey(row, moves[i]))
            continue;
        TChessboard* child = PrepareChildSlot(start.root);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        TMove replies[kMaxMoves] = {};
        if (GenerateLegalBlackMoves(*child, replies) != 0) {
            out = moves[i];
            return true;
        }
    }
    return false;
}

TEST(DefenceAnalysis, NamesExactlyTheRefutationsOfANonKeyMove)
{
    int analysed = 0;
    for (const TDirectMate& row : LoadDirectMates()) {
        if (row.n > 3 || (analysed++ % 4) != 0)
            continue;
        TMove first;
        ASSERT_TRUE(FindNonKeyMove(row, first)) << row.fen;
        TDefenceSetup defence;
        ASSERT_TRUE(defence.SetUp(row, first)) << row.fen;
        EXPECT_EQ(FindBlackDefenceAtRefutationRoot(defence.setup.root), SEARCH_NO_MATE) << defence.fen;

        const TChessProblem& Q = *defence.setup.problem;
        std::set<std::string> named;
        for (std::size_t i = 0; i < Q.GetMarkedMoves().size(); ++i) {
            EXPECT_FALSE(Q.MarkBits()[i]) << "only refutations are marked after a non-key move";
            named.insert(MoveCoordinates(Q.GetMarkedMoves()[i]));
        }
        EXPECT_FALSE(named.empty()) << defence.fen;
        // Every reply is a refutation exactly when White has no mate in n - 1 after it.
        TMove replies[kMaxMoves] = {};
        const BYTE count = GenerateLegalBlackMoves(defence.setup.root, replies);
        for (BYTE i = 0; i < count; ++i) {
            const std::string after = defence.AfterReply(replies[i]);
            const bool bRefutes = !WhiteMatesIn(after, row.n - 1);
            EXPECT_EQ(named.count(MoveCoordinates(replies[i])) != 0, bRefutes) << defence.fen << " " << MoveCoordinates(replies[i]);
        }
    }
    EXPECT_GT(analysed, 100);
}

// The refutations the callback hears of while the analysis runs: each reported
// reply stands in the marked-move list with a clear mark at that moment, and
// together they are exactly the refutations the list ends with.
std::set<std::string>* g_heard = nullptr;

void HearRefutations(TChessProblem* problem, const TMove& reply, const char*)
{
    const std::vector<TMove>& moves = problem->GetMarkedMoves();
    bool bListedClear = false;
    for (std::size_t i = 0; i < moves.size(); ++i)
        if (IsSameProblemMove(moves[i], reply))
            bListedClear = i >= problem->MarkBits().size() || !problem->MarkBits()[i];
    EXPECT_TRUE(bListedClear) << MoveCoordinates(reply) << " is reported while it stands with a clear mark";
    g_heard->insert(MoveCoordinates(reply));
}

TEST(DefenceAnalysis, TheCallbackHearsEachRefutationWhileTheAnalysisRuns)
{
    int analysed = 0;
    for (const TDirectMate& row : LoadDirectMates()) {
        if (row.n > 3 || (analysed++ % 8) != 0)
            continue;
        TMove first;
        ASSERT_TRUE(FindNonKeyMove(row, first)) << row.fen;
        TDefenceSetup defence;
        ASSERT_TRUE(defence.SetUp(row, first)) << row.fen;
        std::set<std::string> heard;
        g_heard = &heard;
        modesetup::StartRecordInMode(*defence.setup.problem, {.m_pfnRefutationsSoFar = &HearRefutations, .m_bDefenceAnalysis = 1}, defence.setup.context.get());
        EXPECT_EQ(FindBlackDefenceAtRefutationRoot(defence.setup.root), SEARCH_NO_MATE) << defence.fen;
        std::set<std::string> listed;
        for (const TMove& m : defence.setup.problem->GetMarkedMoves())
            listed.insert(MoveCoordinates(m));
        EXPECT_EQ(heard, listed) << defence.fen;
        EXPECT_FALSE(heard.empty()) << defence.fen;
        for (const std::string& move : heard)
            EXPECT_FALSE(WhiteMatesIn(defence.AfterReply(matesearch::ParseCoordinates(move)), row.n - 1))
                << defence.fen << " " << move << " is no refutation";
    }
    g_heard = nullptr;
}

TEST(DefenceAnalysis, MarksTheMostStubbornDefenceAfterAKey)
{
    int marked = 0;
    int analysed = 0;
    for (const TDirectMate& row : LoadDirectMates()) {
        if (row.n > 3 || (analysed++ % 3) != 0)
            continue;
        TDefenceSetup defence;
        ASSERT_TRUE(defence.SetUp(row, matesearch::ParseCoordinates(*row.keys.begin()))) << row.fen;
        EXPECT_EQ(FindBlackDefenceAtRefutationRoot(defence.setup.root), SEARCH_MATE) << defence.fen;

        TMove replies[kMaxMoves] = {};
        const BYTE count = GenerateLegalBlackMoves(defence.setup.root, replies);
        const TChessProblem& Q = *defence.setup.problem;
        if (count == 0) {
            EXPECT_TRUE(Q.GetMarkedMoves().empty());
            continue;
        }
        ASSERT_EQ(Q.GetMarkedMoves().size(), 1u) << defence.fen;
        EXPECT_TRUE(Q.MarkBits()[0]);
        bool bLegal = false;
        for (BYTE i = 0; i < count; ++i)
            bLegal = bLegal || IsSameMove(replies[i], Q.GetMarkedMoves()[0]);
        EXPECT_TRUE(bLegal) << defence.fen;
        ++marked;
    }
    EXPECT_GT(marked, 40);
}

TEST(DefenceAnalysis, LaterRunsSkipTheKnownRefutations)
{
    const TDirectMate row = LoadDirectMates(2).front();
    TMove first;
    ASSERT_TRUE(FindNonKeyMove(row, first));
    TDefenceSetup defence;
    ASSERT_TRUE(defence.SetUp(row, first));
    TChessProblem& Q = *defence.setup.problem;
    ASSERT_EQ(FindBlackDefenceAtRefutationRoot(defence.setup.root), SEARCH_NO_MATE);
    const std::vector<TMove> refutations = Q.GetMarkedMoves();
    int reported = 0;
    static int* s_reported = nullptr;
    s_reported = &reported;
    modesetup::StartRecordInMode(Q, {.m_pfnRefutationsSoFar = [](TChessProblem*, const TMove&, const char*) { ++*s_reported; }, .m_bDefenceAnalysis = 1},
        defence.setup.context.get());
    // A second run knows them: it reports none again and answers no mate.
    EXPECT_EQ(FindBlackDefenceAtRefutationRoot(defence.setup.root), SEARCH_NO_MATE);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(Q.GetMarkedMoves(), refutations);
}

// A skip of the reply under analysis, written for the root's level just before
// poll `at` and left standing until the root serves it.
class TStandingRootSkip {
public:
    TStandingRootSkip(TSchedulerState& state, std::size_t at, std::uint16_t level) : m_state(state), m_at(at), m_level(level)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TStandingRootSkip() { m_state.SetPollObserver(nullptr, nullptr); }
    TStandingRootSkip(const TStandingRootSkip&) = delete;
    TStandingRootSkip& operator=(const TStandingRootSkip&) = delete;

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t)
    {
        auto& self = *static_cast<TStandingRootSkip*>(user);
        if (self.m_polls++ == self.m_at)
            state.RequestReorder(kAllBranches, self.m_level, 0);
    }

    TSchedulerState& m_state;
    const std::size_t m_at;
    const std::uint16_t m_level;
    std::size_t m_polls = 0;
};

// After a key every reply is mated. A skip for the root's level written while
// a reply's White search runs makes that search give up, and the root serves
// the skip without searching the reply again: the analysis has no verdict,
// neither mate nor a refutation. A skip the root serves before it searches a
// reply leaves nothing unsearched, and the mate stands.
TEST(DefenceAnalysis, AReplyLeftUnsearchedByASkipAtTheRootLeavesNoVerdict)
{
    int below = 0;
    int atRoot = 0;
    int analysed = 0;
    for (const TDirectMate& row : LoadDirectMates()) {
        if (row.n != 3 || (analysed++ % 6) != 0)
            continue;
        const TMove key = matesearch::ParseCoordinates(*row.keys.begin());
        std::vector<std::uint16_t> plies;
        {
            TDefenceSetup alone;
            ASSERT_TRUE(alone.SetUp(row, key)) << row.fen;
            const scriptedrequests::TPollRecorder recorder(alone.setup.problem->Run().m_schedulerState);
            ASSERT_EQ(FindBlackDefenceAtRefutationRoot(alone.setup.root), SEARCH_MATE) << alone.fen;
            plies = recorder.Plies();
        }
        const WORD rootPlies = static_cast<WORD>(2 * row.n - 2);
        for (std::size_t at = 0; at < plies.size(); at += 1 + plies.size() / 5) {
            TDefenceSetup defence;
            ASSERT_TRUE(defence.SetUp(row, key)) << row.fen;
            const TSearchResult result = [&] {
                const TStandingRootSkip skip(defence.setup.problem->Run().m_schedulerState, at, rootPlies);
                return FindBlackDefenceAtRefutationRoot(defence.setup.root);
            }();
            if (plies[at] < rootPlies) {
                EXPECT_EQ(result, SEARCH_INTERRUPTED) << defence.fen << " skip before poll " << at;
                ++below;
            } else {
                EXPECT_EQ(result, SEARCH_MATE) << defence.fen << " skip before poll " << at;
                ++atRoot;
            }
        }
    }
    EXPECT_GT(below, 10);
    EXPECT_GT(atRoot, 0);
}

// A stop for the analysing thread's branch written before one poll and lifted
// before the next (a resume, or a pause given and taken back at once): the
// searches that gave up for it have no verdict, and neither has the root,
// though the stop is gone by the time it answers. After a key every reply is
// mated (checked by brute force), so the root never answers no mate, reports
// no refutation and marks none; a fresh analysis still finds the mate.
int g_refutationsHeard = 0;

TEST(DefenceAnalysis, AStopLiftedWhileTheRootUnwindsLeavesTheMateUnrefuted)
{
    const std::vector<TDirectMate> all = LoadDirectMates(3);
    std::vector<TDirectMate> rows;
    for (const TDirectMate& row : all)
        if (row.fen == "1RR5/7N/4n3/8/p3R3/8/2K5/5k2 w - - 0 1")
            rows.insert(rows.begin(), row);
        else if (rows.size() < 4)
            rows.push_back(row);
    ASSERT_FALSE(rows.empty());
    ASSERT_EQ(rows.front().fen, "1RR5/7N/4n3/8/p3R3/8/2K5/5k2 w - - 0 1");
    std::size_t interrupted = 0;
    std::size_t lifted = 0;
    for (const TDirectMate& row : rows) {
        const TMove key = matesearch::ParseCoordinates(*row.keys.begin());
        std::size_t polls = 0;
        {
            TDefenceSetup alone;
            ASSERT_TRUE(alone.SetUp(row, key)) << row.fen;
            ASSERT_TRUE(bruteforce::BlackLosesWithin(alone.setup.root, row.n)) << alone.fen << ": every reply is mated";
            const scriptedrequests::TPollRecorder recorder(alone.setup.problem->Run().m_schedulerState);
            ASSERT_EQ(FindBlackDefenceAtRefutationRoot(alone.setup.root), SEARCH_MATE) << alone.fen;
            polls = recorder.Plies().size();
        }
        ASSERT_GT(polls, 3U) << row.fen;
        for (std::size_t at = 0; at < polls; ++at) {
            TDefenceSetup defence;
            ASSERT_TRUE(defence.SetUp(row, key)) << row.fen;
            TChessProblem& Q = *defence.setup.problem;
            g_refutationsHeard = 0;
            modesetup::StartRecordInMode(Q, {.m_pfnRefutationsSoFar = [](TChessProblem*, const TMove&, const char*) { ++g_refutationsHeard; }, .m_bDefenceAnalysis = 1},
                defence.setup.context.get());
            TSearchResult answer;
            bool bLifted = false;
            {
                const scriptedrequests::TOnePollBranchStop stop(Q.Run().m_schedulerState, at,
                                                                defence.setup.context->m_placement.BranchId());
                answer = FindBlackDefenceAtRefutationRoot(defence.setup.root);
                bLifted = stop.Lifted();
            }
            interrupted += answer == SEARCH_INTERRUPTED;
            lifted += bLifted;
            const std::string where = defence.fen + ", stop before poll " + std::to_string(at) + (bLifted ? ", lifted" : "");
            EXPECT_TRUE(answer == SEARCH_MATE || answer == SEARCH_INTERRUPTED) << where << ": " << int(answer);
            EXPECT_EQ(g_refutationsHeard, 0) << where << ": a mated reply reported as a refutation";
            for (std::size_t i = 0; i < Q.GetMarkedMoves().size(); ++i)
                EXPECT_TRUE(i < Q.MarkBits().size() && Q.MarkBits()[i]) << where << ": a refutation marked";
            EXPECT_FALSE(defence.setup.context->m_stopUnwinding.IsSet()) << where;
            modesetup::StartRecordInMode(Q, {.m_bDefenceAnalysis = 1}, defence.setup.context.get());
            Q.ClearMarkedMoves();
            EXPECT_EQ(FindBlackDefenceAtRefutationRoot(defence.setup.root), SEARCH_MATE) << where;
        }
    }
    EXPECT_GT(interrupted, 0U) << "no stop made the analysis give up";
    EXPECT_GT(lifted, 0U);
}

TEST(DefenceAnalysis, NoPliesLeftAnswersTheMateOnTheBoard)
{
    // Black checkmated (back rank) and Black stalemated, with no plies to play.
    struct Case {
        const char* fen;
        TSearchResult expected;
    };
    const Case cases[] = {
        {"6k1/5ppp/8/8/8/8/8/K5R1 b - - 0 1", SEARCH_NO_MATE}, // not in check
        {"R5k1/5ppp/8/8/8/8/8/K7 b - - 0 1", SEARCH_MATE},     // checkmated
        {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", SEARCH_NO_MATE},    // stalemated
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 1, 2)) << c.fen;
        setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = 0;
        modesetup::StartRecordInMode(*setup.problem, {.m_bDefenceAnalysis = 1}, setup.context.get());
        EXPECT_EQ(FindBlackDefenceAtRefutationRoot(setup.root), c.expected) << c.fen;
        EXPECT_EQ(FindBlackDefenceInRefutationSearch(setup.root), c.expected) << c.fen;
    }
}

// A white node of the refutation search that stores its verdict also keeps
// the nodes its subtree cost, under the same position: a later probe of the
// position adds them back to both counters instead of searching again.
TEST(DefenceAnalysis, AStoredVerdictKeepsTheNodeCountOfItsSubtree)
{
    // The fixture's mate in two, deep inside a longer problem so that the
    // verdict is stored.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/3P4/3R4/K7/8/1k6 w - - 0 1", 2, 2, 11));
    modesetup::StartRecordInMode(*setup.problem, {.m_bDefenceAnalysis = 1}, setup.context.get());
    const std::uint64_t before = setup.problem->Run().m_counters.MeasuredNodes();
    EXPECT_EQ(FindWhiteMateInRefutationSearch(setup.root, false), SEARCH_MATE);
    const std::uint64_t cost = setup.problem->Run().m_counters.MeasuredNodes() - before;
    ASSERT_GT(cost, 0u);
    EXPECT_EQ(setup.problem->Run().m_nodeCountCache->PositionCount(), 1u);

    const std::uint64_t nodes = setup.problem->Run().m_counters.Nodes();
    const std::uint64_t measured = setup.problem->Run().m_counters.MeasuredNodes();
    EXPECT_TRUE(setup.problem->FindNodeCountInCacheCounted(setup.root, 0, 0));
    EXPECT_EQ(setup.problem->Run().m_counters.Nodes(), nodes + cost);
    EXPECT_EQ(setup.problem->Run().m_counters.MeasuredNodes(), measured + cost);
    // Under other heuristics the position has no count.
    EXPECT_FALSE(setup.problem->FindNodeCountInCacheCounted(setup.root, 4, 0));
}

} // namespace
