// A search that gives up for a reorder request answers "interrupted": never a
// mate, never a refutation, never stored. The deterministic scheduler of
// requests (support/scripted_requests.h) writes a reorder just before one
// chosen poll of a single-threaded search and serves it away just before the
// next poll, as another thread that saw it first would; every poll of the
// search is chosen in turn. A sub-search with plies of its own (the
// quicker-mate deepening) that catches such a request must not answer mate:
// its node would take the reply for mated, and a first move that does not
// mate would come out as a key.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "engine/forcedmate/search_protocol.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/white_node.h"
#include "problems/scheduler_state.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;
using scriptedrequests::TOnePollReorder;
using scriptedrequests::TPollRecorder;

// The four-mover in which the stress test saw g6e8 reported as a key; the
// fixture's keys are d3f4, d7e5 and d7f6.
const char* const kFourMover = "8/3N4/6B1/8/8/3N4/5K2/7k w - - 0 1";

struct TFirstMove {
    const char* move;
    bool bKey;
};

// Black's search after the first move, with the scheduler state as the test left it.
TSearchResult AnswerAfter(TSearchSetup& setup, const char* move)
{
    TChessboard* child = matesearch::Play(setup.root, move);
    return child != nullptr ? FindBlackDefence(*child) : SEARCH_UNDECIDED;
}

TEST(InterruptedAnswers, AWhiteNodeThatGivesUpForAReorderAboveItIsNeitherMateNorRefutation)
{
    // White cannot mate in two here: the black king stands in the middle.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 2, 2));
    ASSERT_EQ(FindWhiteMate(setup.root, true), SEARCH_NO_MATE);
    TSchedulerState& S = setup.problem->Run().m_schedulerState;
    for (const std::uint16_t level : {4, 5, 6}) {
        setup.context->m_abandonedReorder.Forget();
        S.SetNormal();
        S.RequestReorder(kAllBranches, level, 1);
        const TSearchResult answer = FindWhiteMate(setup.root, true);
        EXPECT_FALSE(IsMateResult(answer)) << "reorder at " << level;
        EXPECT_EQ(answer, SEARCH_INTERRUPTED) << "reorder at " << level;
        EXPECT_EQ(setup.context->m_abandonedReorder.Level(), level) << "the thread keeps the request it gave up for";
    }
}

// The forced-mate nodes' poll gives up in the same way: a reorder for the
// ply above ends the node without a verdict, never with a "yes".
TEST(InterruptedAnswers, AForcedMateNodeGivenUpForAReorderAboveItEndsWithoutAVerdict)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 2, 2));
    TSchedulerState& S = setup.problem->Run().m_schedulerState;
    TMove moves[2] = {matesearch::ParseCoordinates("a1a2"), matesearch::ParseCoordinates("a1a3")};
    int index = 1;
    S.RequestReorder(kAllBranches, static_cast<std::uint16_t>(setup.root.m_shPliesLeft + 1), 1);
    EXPECT_EQ(PollBeforeFFMCandidate(setup.root, moves, 2, index, TFFMRepublish::WhenMoved), TFFMPoll::EndInterrupted);
    setup.context->m_abandonedReorder.Forget();
    S.StopAll();
    EXPECT_EQ(PollBeforeFFMCandidate(setup.root, moves, 2, index, TFFMRepublish::WhenMoved), TFFMPoll::EndWithNo);
}

// What a forced-mate node does after a candidate was cut short, read from
// the thread's records and the scheduler state, with no poll: a stop ends it
// with 0 (also after its last candidate, where no verdict of exhausted
// candidates may follow), a request above it ends it without a verdict, one
// for its own plies or none on record lets the loop step on (the cut candidate
// counts as failed); the record of a request for its own plies is dropped
// after its last candidate.
TEST(InterruptedAnswers, AForcedMateNodeAfterACutCandidateEndsOnAStopAndStepsOnOtherwise)
{
    enum class TCut { Stop, AboveNode, AtNode, NothingOnRecord };
    struct Case {
        TCut cut;
        int candidate; // of two
        TFFMPoll expected;
    };
    for (const Case c : {Case{TCut::Stop, 0, TFFMPoll::EndWithNo}, Case{TCut::Stop, 1, TFFMPoll::EndWithNo},
                         Case{TCut::AboveNode, 0, TFFMPoll::EndInterrupted}, Case{TCut::AboveNode, 1, TFFMPoll::EndInterrupted},
                         Case{TCut::AtNode, 0, TFFMPoll::Go}, Case{TCut::AtNode, 1, TFFMPoll::Go},
                         Case{TCut::NothingOnRecord, 0, TFFMPoll::Go}, Case{TCut::NothingOnRecord, 1, TFFMPoll::Go}}) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 2, 2));
        TSchedulerState& S = setup.problem->Run().m_schedulerState;
        const WORD p = setup.root.m_shPliesLeft;
        const std::int16_t branch = setup.context->m_placement.BranchId();
        if (c.cut == TCut::Stop)
            S.StopAll();
        if (c.cut == TCut::AboveNode || c.cut == TCut::AtNode) {
            S.RequestReorder(branch, static_cast<std::uint16_t>(c.cut == TCut::AboveNode ? p + 1 : p), 0);
            setup.context->m_abandonedReorder.Note(S.Read());
        }
        const std::string what = "cut " + std::to_string(static_cast<int>(c.cut)) + ", candidate " + std::to_string(c.candidate);
        EXPECT_EQ(ResumeAfterInterruptedFFMCandidate(setup.root, 2, c.candidate), c.expected) << what;
        if (c.cut == TCut::AtNode)
            EXPECT_EQ(setup.context->m_abandonedReorder.IsSet(), c.candidate == 0) << what;
        if (c.cut == TCut::AboveNode)
            EXPECT_TRUE(setup.context->m_abandonedReorder.IsSet()) << what << ": the thread keeps the request";
    }
}

// The forced-mate poll with the thread's pause byte at 1: a reorder addressed
// to the node is served (the list moves, the request is consumed and the node
// goes on), one addressed to another branch is left standing and the poll holds.
// A served request writes the node's count and list for its ply again: every
// one for the verdict's and evaluators' nodes, only one that moved an entry
// for the node template and the roots (a skip leaves them as they stand).
TEST(InterruptedAnswers, AForcedMatePollHeldByThePauseByteServesOnlyItsOwnReorder)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/4k3/8/8/8/R3K3 w - - 0 1", 2, 2));
    TSchedulerState& S = setup.problem->Run().m_schedulerState;
    TSearchContext& X = *setup.context;
    const WORD p = setup.root.m_shPliesLeft;
    const TMove a = matesearch::ParseCoordinates("a1a2"), b = matesearch::ParseCoordinates("a1a3");
    TMove moves[2] = {a, b};
    struct Case {
        std::int16_t owner;
        std::uint8_t action;
        bool bServed;
        TFFMRepublish republish;
    };
    const std::int16_t other = static_cast<std::int16_t>(X.m_placement.BranchId() + 7);
    for (const Case c : {Case{kAllBranches, 1, true, TFFMRepublish::OnEveryReorder},
                         Case{kAllBranches, 0, true, TFFMRepublish::OnEveryReorder},
                         Case{other, 1, false, TFFMRepublish::OnEveryReorder},
                         Case{kAllBranches, 1, true, TFFMRepublish::WhenMoved},
                         Case{kAllBranches, 0, true, TFFMRepublish::WhenMoved}}) {
        moves[0] = a;
        moves[1] = b;
        S.SetNormal();
        X.m_plyMoves.ForgetMoves(p);
        X.m_pause.Pause();
        S.RequestReorder(c.owner, p, c.action);
        int index = 1;
        auto poll = std::async(std::launch::async, [&] { return PollBeforeFFMCandidate(setup.root, moves, 2, index, c.republish); });
        const bool bReturned = poll.wait_for(std::chrono::milliseconds(c.bServed ? 5000 : 200)) == std::future_status::ready;
        EXPECT_EQ(bReturned, c.bServed) << "owner " << c.owner << " action " << int{c.action};
        EXPECT_EQ(S.State() == SCHEDULER_REORDER, !c.bServed) << "owner " << c.owner;
        X.m_pause.Resume();
        if (!c.bServed)
            S.SetNormal();
        EXPECT_EQ(poll.get(), TFFMPoll::Go);
        if (!c.bServed)
            continue;
        EXPECT_EQ(index, c.action == 0 ? 1 : 0);
        EXPECT_TRUE(IsSameMove(moves[0], c.action == 0 ? a : b));
        const bool bWritten = c.action != 0 || c.republish == TFFMRepublish::OnEveryReorder;
        EXPECT_EQ(X.m_plyMoves.MoveCount(p), bWritten ? 2 : 0) << "action " << int{c.action};
        EXPECT_EQ(X.m_plyMoves.MoveList(p), bWritten ? moves : nullptr) << "action " << int{c.action};
    }
}

// Every poll of Black's search after the first move, in turn, meets a
// reorder (skip, swap or postpone) one ply above the poller, and, every
// seventh poll, one above the search's root; the request is gone at the next
// poll. A first move that does not mate never answers mate; a key answers
// mate, or interrupted when the request was above the search's root (its
// caller then searches it again) or skipped a reply or move of its tree
// (the key is then undecided, never refuted).
TEST(InterruptedAnswers, AReorderStandingForOnePollNeverMakesAFirstMoveMateThatDoesNotMate)
{
    const std::vector<TFirstMove> firstMoves = {{"g6e8", false}, {"d3f4", true}};
    for (const TFirstMove& first : firstMoves) {
        TSearchSetup alone;
        ASSERT_TRUE(alone.SetUp(kFourMover, 4, 2));
        std::vector<std::uint16_t> plies;
        TSearchResult undisturbed;
        {
            const TPollRecorder recorder(alone.problem->Run().m_schedulerState);
            undisturbed = AnswerAfter(alone, first.move);
            plies = recorder.Plies();
        }
        ASSERT_EQ(undisturbed == SEARCH_MATE, first.bKey) << first.move;
        ASSERT_FALSE(plies.empty());
        const WORD rootPlies = static_cast<WORD>(alone.root.m_shPliesLeft - 1);
        // At most some four thousand searches per first move.
        const std::size_t step = plies.size() / 4000 + 1;
        int landed = 0;
        for (std::size_t at = 0; at < plies.size(); at += step) {
            for (const bool bAboveRoot : {false, true}) {
                if (bAboveRoot && at % 7 != 0)
                    continue;
                const std::uint16_t level = bAboveRoot ? static_cast<std::uint16_t>(rootPlies + 1)
                                                       : static_cast<std::uint16_t>(plies[at] + 1);
                const std::uint8_t action = static_cast<std::uint8_t>(at % 3);
                TSearchSetup setup;
                ASSERT_TRUE(setup.SetUp(kFourMover, 4, 2));
                TSchedulerState& S = setup.problem->Run().m_schedulerState;
                TSearchResult answer;
                {
                    const TOnePollReorder request(S, at, setup.context->m_placement.BranchId(), level, action);
                    answer = AnswerAfter(setup, first.move);
                    landed += request.Landed() ? 1 : 0;
                }
                const std::string what = std::string(first.move) + ", reorder at " + std::to_string(level) +
                                         " (action " + std::to_string(action) + ") before poll " + std::to_string(at) +
                                         " of " + std::to_string(plies.size()) + " (plies " + std::to_string(plies[at]) + ")";
                if (!first.bKey) {
                    ASSERT_FALSE(IsMateResult(answer)) << what << ": a first move that does not mate answered mate";
                } else if (level > rootPlies || action == 0) {
                    ASSERT_TRUE(answer == SEARCH_MATE || answer == SEARCH_INTERRUPTED) << what << ": answered " << int{ResultCode(answer)};
                } else {
                    ASSERT_EQ(answer, SEARCH_MATE) << what;
                }
                ASSERT_FALSE(S.State() == SCHEDULER_REORDER && S.ReorderLevel() <= rootPlies) << what << ": left standing";
            }
        }
        EXPECT_GT(landed, 0);
    }
}

} // namespace
