// A stop for the searching thread's branch that is lifted again before the
// thread has unwound (a resume, a pause that replaces it, a reorder for
// another branch): the searches that gave up for it stay without a verdict.
// The search after the key of mates in four of the direct-mate fixture (those
// whose search polls least, three at least), deep in a longer problem so that
// its nodes store into the register, runs once per poll of its undisturbed
// run with such a stop written before that poll and lifted before the next:
// it never answers that the key is refuted,
// and a fresh search on the same register still finds the mate. The record
// itself ends with the thread's outermost node and is kept only inside one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/search/nodes/black_node.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/stop_unwinding.h"
#include "engine/search/nodes/white_node.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"

using enum TSearchResult;

namespace {

using matesearch::TDirectMate;
using matesearch::TSearchSetup;

constexpr BYTE kPassMode1 = 1;

// The problem's plies at the start for a mate in n: 2n + 9, nine plies more
// than the mate needs, so that every node of the search may store.
int PliesAtStartFor(int n) { return 2 * n + 9; }

// A fresh set-up of the row (a register of the small size: these searches
// store a few thousand positions); after is the position after its key.
bool PrepareAfterKey(TSearchSetup& setup, const TDirectMate& row, const std::string& key, TChessboard*& after)
{
    if (!setup.SetUp(row.fen, row.n, kPassMode1, PliesAtStartFor(row.n)))
        return false;
    setup.problem->GetTemporaryRegister()->ResizeBuckets(kSmallRegisterBuckets, false);
    after = matesearch::Play(setup.root, key.c_str());
    return after != nullptr;
}

// The polls of the undisturbed search after the key.
std::vector<std::uint16_t> PollsAfterKey(const TDirectMate& row, const std::string& key)
{
    TSearchSetup alone;
    TChessboard* after = nullptr;
    if (!PrepareAfterKey(alone, row, key, after))
        return {};
    const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
    if (FindBlackDefence(*after) != SEARCH_MATE)
        return {};
    return recorder.Plies();
}

// The runs the test makes: the rows of fewest polls first, until this many.
constexpr std::size_t kRunBudget = 2500;

TEST(StopUnwinding, AStopLiftedWhileTheThreadUnwindsLeavesTheKeyUnrefuted)
{
    const std::vector<TDirectMate> all = matesearch::LoadDirectMates(4);
    ASSERT_GE(all.size(), 10U);
    struct TRow {
        const TDirectMate* row;
        std::string key;
        std::vector<std::uint16_t> polls;
    };
    std::vector<TRow> rows;
    for (const TDirectMate& row : all) {
        TRow r{&row, *row.keys.begin(), {}};
        r.polls = PollsAfterKey(row, r.key);
        ASSERT_FALSE(r.polls.empty()) << row.fen << ": the key mates in four, and its search polls";
        rows.push_back(r);
    }
    std::sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.polls.size() < b.polls.size(); });
    std::size_t runs = 0;
    std::size_t interrupted = 0;
    std::size_t lifted = 0;
    std::size_t searched = 0;
    for (const TRow& r : rows) {
        if (searched >= 3 && runs + r.polls.size() > kRunBudget)
            break;
        ++searched;
        SCOPED_TRACE(r.row->fen + " " + r.key);
        for (std::size_t at = 0; at < r.polls.size(); ++at) {
            TSearchSetup setup;
            TChessboard* after = nullptr;
            ASSERT_TRUE(PrepareAfterKey(setup, *r.row, r.key, after));
            TSchedulerState& state = setup.problem->Run().m_schedulerState;
            TSearchResult answer;
            bool bLifted = false;
            {
                const scriptedrequests::TOnePollBranchStop stop(state, at, setup.context->m_placement.BranchId());
                answer = FindBlackDefence(*after);
                bLifted = stop.Lifted();
            }
            ++runs;
            interrupted += answer == SEARCH_INTERRUPTED;
            lifted += bLifted;
            EXPECT_NE(answer, SEARCH_NO_MATE) << "stop before poll " << at << " of " << r.polls.size()
                                              << (bLifted ? ", lifted before the next" : "") << ": the key refuted";
            EXPECT_FALSE(setup.context->m_stopUnwinding.IsSet()) << "the record outlived the outermost node";
            // A stop at the last poll is lifted only now.
            if (!bLifted)
                state.SetNormal();
            TChessboard* again = matesearch::Play(setup.root, r.key.c_str());
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(FindBlackDefence(*again), SEARCH_MATE)
                << "stop before poll " << at << ": the register holds a verdict of a search given up";
        }
    }
    EXPECT_GE(searched, 3U);
    EXPECT_GT(interrupted, 0U) << "no stop made a search give up";
    EXPECT_GT(lifted, runs / 2) << "the stops were lifted while the thread unwound";
}

// The white node as the outermost search: a stop for its branch lifted at
// the next poll leaves it without a verdict, never with no mate, and a new
// search afterwards starts without the record.
TEST(StopUnwinding, TheOutermostNodeEndsTheRecord)
{
    const TDirectMate row = matesearch::LoadDirectMates(3).front();
    std::size_t polls = 0;
    {
        TSearchSetup alone;
        ASSERT_TRUE(alone.SetUp(row.fen, row.n, kPassMode1, PliesAtStartFor(row.n)));
        const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
        ASSERT_EQ(FindWhiteMate(alone.root, true), SEARCH_MATE);
        polls = recorder.Plies().size();
    }
    ASSERT_GT(polls, 3U);
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(row.fen, row.n, kPassMode1, PliesAtStartFor(row.n)));
    {
        const scriptedrequests::TOnePollBranchStop stop(setup.problem->Run().m_schedulerState, 1, setup.context->m_placement.BranchId());
        EXPECT_EQ(FindWhiteMate(setup.root, true), SEARCH_INTERRUPTED);
        EXPECT_TRUE(stop.Lifted()) << "the thread polled again while it unwound";
    }
    EXPECT_FALSE(setup.context->m_stopUnwinding.IsSet());
    EXPECT_EQ(FindWhiteMate(setup.root, true), SEARCH_MATE);
}

// Outside every node nothing is kept: no node's return would end it.
TEST(StopUnwinding, IsKeptOnlyInsideANode)
{
    TStopUnwinding record;
    record.NoteGaveUp();
    EXPECT_FALSE(record.IsSet());
    record.EnterNode();
    record.EnterNode();
    record.NoteGaveUp();
    record.LeaveNode();
    EXPECT_TRUE(record.IsSet()) << "an inner node's return: the thread still unwinds";
    record.LeaveNode();
    EXPECT_FALSE(record.IsSet());
}

} // namespace
