// Every kind of search that polls the scheduler state, under every kind of
// request landing while it searches: pause then resume, a reorder for its
// branch and for all, a stop for its branch and for all. Every search
// returns, the state ends as the request's rules say, and a search that was
// not stopped answers as the same search left alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "board/position_flags.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/scheduler_state.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "support/temp_folder.h"
#include "engine/search/short_mates/key_square_search.h"
#include "engine/search/short_mates/verification_search.h"
#include "engine/search/nodes/white_node.h"
#include "engine/search/nodes/white_node_log.h"
#include "engine/search/nodes/white_node_refutation.h"
#include "engine/search/nodes/white_node_root_filter.h"
#include "support/solve_mode_setup.h"

namespace {

using matesearch::LoadDirectMates;
using matesearch::TSearchSetup;

// Where a request lands: deep inside the first move's subtree of the
// search's root (once the search counted its first node three plies or less
// from its horizon), or at the search's first poll (the search is too short
// to be caught in between).
enum class TLanding { BelowRoot, FirstPoll };

struct TKind {
    std::string name;
    TLanding landing;
    // Sets up the search; false when the position does not set up.
    std::function<bool(TSearchSetup&)> setUp;
    // Runs it and gives its answer.
    std::function<BYTE(TSearchSetup&)> run;
    // The plies left of the node whose level a reorder addresses.
    std::function<WORD(TSearchSetup&)> rootPlies;
};

enum class TRequest { PauseThenResume, ReorderForBranch, ReorderForAll, StopForBranch, StopForAll };

const char* NameOf(TRequest r)
{
    switch (r) {
    case TRequest::PauseThenResume: return "pause then resume";
    case TRequest::ReorderForBranch: return "reorder for the branch";
    case TRequest::ReorderForAll: return "reorder for all";
    case TRequest::StopForBranch: return "stop for the branch";
    case TRequest::StopForAll: return "stop for all";
    }
    return "";
}

bool IsStop(TRequest r) { return r == TRequest::StopForBranch || r == TRequest::StopForAll; }

// A mate in five of the deep fixture, searched five moves deep: the first
// move's subtree runs long enough to be caught (a mate in four of the faster
// engine could end before the request came).
const std::string& FiveMover()
{
    static const std::string fen =
        matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv", 5).front().fen;
    return fen;
}

TKind WhiteNodeKind(const std::string& name, std::function<BYTE(TSearchSetup&)> run, bool bDefenceAnalysis = false)
{
    return {name, TLanding::BelowRoot,
            [bDefenceAnalysis](TSearchSetup& s) {
                if (!s.SetUp(FiveMover(), 5, 2, bDefenceAnalysis ? 11 : 0))
                    return false;
                modesetup::StartRecordInMode(*s.problem, {.m_bDefenceAnalysis = static_cast<BYTE>(bDefenceAnalysis ? 1 : 0)}, s.context.get());
                return true;
            },
            std::move(run), [](TSearchSetup& s) { return s.root.m_shPliesLeft; }};
}

std::vector<TKind> Kinds()
{
    std::vector<TKind> kinds;
    kinds.push_back(WhiteNodeKind("main", [](TSearchSetup& s) { return ResultCode(FindWhiteMate(s.root, true)); }));
    kinds.push_back(WhiteNodeKind("logging", [](TSearchSetup& s) { return ResultCode(FindWhiteMateWithLog(s.root, true)); }));
    kinds.push_back(WhiteNodeKind(
        "refutation", [](TSearchSetup& s) { return ResultCode(FindWhiteMateInRefutationSearch(s.root, false)); }, true));
    kinds.push_back(WhiteNodeKind("root filter", [](TSearchSetup& s) { return ResultCode(FindWhiteMateWithRootFilter(s.root, true)); }));
    // The verification's black routine one ply from its horizon, after the
    // key of a mate in two: every reply is mated at once.
    kinds.push_back({"verification", TLanding::FirstPoll,
                     [](TSearchSetup& s) {
                         const auto rows = LoadDirectMates(2);
                         const auto& row = rows.front();
                         if (!s.SetUp(row.fen, 2, 0, 11))
                             return false;
                         TChessboard* child = matesearch::Play(s.root, row.keys.begin()->c_str());
                         return child != nullptr;
                     },
                     [](TSearchSetup& s) { return FindBlackDefenceWithinDepth(*s.context->ChildSlot(s.root.m_shPliesLeft), 1); },
                     [](TSearchSetup& s) { return s.context->ChildSlot(s.root.m_shPliesLeft)->m_shPliesLeft; }});
    // The key-square search of the single-queen mate toward h8: Qh8 and Qc8 mate.
    kinds.push_back({"key-square", TLanding::FirstPoll,
                     [](TSearchSetup& s) {
                         if (!s.SetUp("k7/8/1K6/8/8/7Q/8/8 w - - 0 1", 2, 1))
                             return false;
                         TSearchContext& X = *s.context;
                         X.m_singleQueenState.ChooseKeySquares(0xFFFFFF00u | static_cast<DWORD>(Sq("h8")));
                         X.m_singleQueenState.SelectKeySquare(0);
                         X.m_singleQueenState.TryKeySquaresInOneNode();
                         X.m_levelWorker.SetThreadCap(1);
                         return true;
                     },
                     [](TSearchSetup& s) { return ResultCode(FindWhiteMateToKeySquare(s.root, 1)); },
                     [](TSearchSetup& s) { return s.root.m_shPliesLeft; }});
    return kinds;
}

// Writes the request; a pause is resumed 50 ms later (resumed is set just before).
void Send(TSchedulerState& S, TRequest request, std::int16_t branch, WORD level, std::atomic<bool>& resumed)
{
    switch (request) {
    case TRequest::PauseThenResume:
        S.Set(SCHEDULER_PAUSE, branch);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        resumed = true;
        S.SetNormal();
        break;
    case TRequest::ReorderForBranch: S.RequestReorder(branch, level, 1); break;
    case TRequest::ReorderForAll: S.RequestReorder(kAllBranches, level, 1); break;
    case TRequest::StopForBranch: S.Set(SCHEDULER_STOP, branch); break;
    case TRequest::StopForAll: S.StopAll(); break;
    }
}

struct TRun {
    BYTE answer = 0;
    bool bLanded = false;       // the search was still running when the request was written
    bool bResumedFirst = false; // a paused search ended only after the resume
};

// One search with one request; a search that does not end within the limit
// fails the test (after a stop for all has freed it).
std::optional<TRun> RunWithRequest(const TKind& kind, TRequest request)
{
    TSearchSetup setup;
    if (!kind.setUp(setup))
        return std::nullopt;
    TSchedulerState& S = setup.problem->Run().m_schedulerState;
    TSearchContext& X = *setup.context;
    const std::int16_t branch = X.m_placement.BranchId();
    const WORD level = kind.rootPlies(setup);
    std::atomic<bool> resumed{false};
    std::atomic<bool> started{false};
    TRun run;
    if (kind.landing == TLanding::FirstPoll && request != TRequest::PauseThenResume)
        Send(S, request, branch, level, resumed);
    if (kind.landing == TLanding::FirstPoll && request == TRequest::PauseThenResume)
        S.Set(SCHEDULER_PAUSE, branch);
    auto searched = std::async(std::launch::async, [&] {
        started = true;
        const BYTE answer = kind.run(setup);
        run.bResumedFirst = resumed.load();
        return answer;
    });
    if (kind.landing == TLanding::BelowRoot) {
        while (setup.problem->Run().m_counters.Nodes() == 0 && searched.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        }
        run.bLanded = searched.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
        Send(S, request, branch, level, resumed);
    } else {
        run.bLanded = true;
        if (request == TRequest::PauseThenResume) {
            while (!started) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            resumed = true;
            S.SetNormal();
        }
    }
    if (searched.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        S.StopAll();
        searched.wait();
        ADD_FAILURE() << kind.name << ", " << NameOf(request) << ": the search did not end";
    }
    run.answer = searched.get();
    // The state as the request's rules leave it.
    const std::uint8_t state = S.State();
    const std::int16_t owner = S.Owner();
    switch (request) {
    case TRequest::PauseThenResume:
    case TRequest::ReorderForBranch:
    case TRequest::ReorderForAll:
        // Served by the node at the level: the state saved by the request (normal) is back.
        EXPECT_EQ(state, SCHEDULER_NORMAL) << kind.name << ", " << NameOf(request);
        break;
    case TRequest::StopForBranch:
        EXPECT_TRUE(state == SCHEDULER_STOP && owner == branch) << kind.name << ", " << NameOf(request);
        break;
    case TRequest::StopForAll:
        EXPECT_TRUE(S.IsStopForAll()) << kind.name << ", " << NameOf(request);
        break;
    }
    EXPECT_TRUE(S.IsSpinLockFree());
    return run;
}

void CheckKind(const TKind& kind)
{
    TSearchSetup alone;
    ASSERT_TRUE(kind.setUp(alone)) << kind.name;
    const BYTE undisturbed = kind.run(alone);
    for (TRequest request : {TRequest::PauseThenResume, TRequest::ReorderForBranch, TRequest::ReorderForAll,
                             TRequest::StopForBranch, TRequest::StopForAll}) {
        const std::optional<TRun> run = RunWithRequest(kind, request);
        ASSERT_TRUE(run.has_value()) << kind.name;
        EXPECT_TRUE(run->bLanded) << kind.name << ", " << NameOf(request) << ": the search ended before the request";
        if (request == TRequest::PauseThenResume) {
            EXPECT_TRUE(run->bResumedFirst) << kind.name << ": the pause did not hold the search";
        }
        if (!IsStop(request)) {
            EXPECT_EQ(run->answer, undisturbed) << kind.name << ", " << NameOf(request);
        }
    }
}

class SchedulerRequestsInSearch : public ::testing::TestWithParam<int> {};

TEST_P(SchedulerRequestsInSearch, EndAsTheRequestSaysAndLeaveUnstoppedAnswersAlone)
{
    const support::TTempProgramFolder logs("tq_scheduler_requests_log"); // the logging kind's moves log goes there
    CheckKind(Kinds()[static_cast<std::size_t>(GetParam())]);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SchedulerRequestsInSearch, ::testing::Range(0, 6),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = Kinds()[static_cast<std::size_t>(info.param)].name;
                             for (char& c : name)
                                 if (c == ' ' || c == '-')
                                     c = '_';
                             return name;
                         });

} // namespace
