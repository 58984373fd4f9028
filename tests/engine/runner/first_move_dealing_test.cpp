// How a first-move worker deals the moves of the shared table when searches
// are cut short: a move given back, by this worker or by another one on it at
// the same time, is dealt again even when its count fell below the worker's
// level; a skip of the first move under analysis leaves the move undecided,
// never "no mate", and it is searched again; a worker stopped before its
// move gives it back; a stop its own search put on its branch ends only that
// search. One worker runs on the test's thread over a table of every legal
// first move; what another worker does to the table, and the requests, come
// from a script run at the polls of the search (support/scripted_requests.h),
// so nothing depends on timing. The keys are the fixture's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/legality.h"
#include "engine/engine_settings.h"
#include "engine/runner/first_move_drivers.h"
#include "engine/runner/first_move_timing.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/solve_mode.h"
#include "platform/critical_section.h"
#include "problems/chess_problem.h"
#include "problems/multithreaded_chessboard.h"
#include "problems/scheduler_state.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"

using enum TSearchResult;

namespace {

using matesearch::MoveCoordinates;
using scriptedrequests::TPollScript;

constexpr std::uint8_t kSkip = 0;
constexpr BYTE kNotAnalysed = ResultCode(SEARCH_UNDECIDED);
constexpr BYTE kLeftUndecided = ResultCode(SEARCH_DOUBTFUL);

// Restores a setting of the engine at the end of a scope.
struct TSameMoveSetting {
    explicit TSameMoveSetting(bool bValue) : m_bSaved(engine_settings::LetAnalyzeTheSameMoveInTwoThreads.load())
    {
        engine_settings::LetAnalyzeTheSameMoveInTwoThreads = bValue;
    }
    ~TSameMoveSetting() { engine_settings::LetAnalyzeTheSameMoveInTwoThreads = m_bSaved; }
    TSameMoveSetting(const TSameMoveSetting&) = delete;
    TSameMoveSetting& operator=(const TSameMoveSetting&) = delete;
    const bool m_bSaved;
};

// The searches of first moves the worker ended: table index and the move's result afterwards.
struct TAnalyses {
    static std::vector<std::pair<BYTE, BYTE>>& List()
    {
        static std::vector<std::pair<BYTE, BYTE>> list;
        return list;
    }
    static void Hook(const TFirstMoveSearchTiming& t) { List().emplace_back(t.index, t.result); }

    TAnalyses()
    {
        List().clear();
        g_pfnFirstMoveTimingHook.store(&Hook);
    }
    ~TAnalyses() { g_pfnFirstMoveTimingHook.store(nullptr); }
    TAnalyses(const TAnalyses&) = delete;
    TAnalyses& operator=(const TAnalyses&) = delete;

    int Of(BYTE k) const
    {
        return static_cast<int>(std::count_if(List().begin(), List().end(), [k](const auto& a) { return a.first == k; }));
    }
    // Searches of move k that left it undecided.
    int LeftOpen(BYTE k) const
    {
        return static_cast<int>(std::count_if(List().begin(), List().end(), [k](const auto& a) {
            return a.first == k && !IsDecidedResult(AsSearchResult(a.second));
        }));
    }
};

// A mate in three of the fixture, one of its keys and a first move that is none.
struct TRow {
    matesearch::TDirectMate row;
    std::string key;
    std::string other;
};

TRow ThreeMover()
{
    TRow r;
    r.row = matesearch::LoadDirectMates(3).front();
    r.key = *r.row.keys.begin();
    matesearch::TSearchSetup setup;
    EXPECT_TRUE(setup.SetUp(r.row.fen, r.row.n, 1));
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
    for (BYTE i = 0; i < count && r.other.empty(); ++i)
        if (!matesearch::IsKey(r.row, moves[i]))
            r.other = MoveCoordinates(moves[i]);
    return r;
}

// The start position with the first-move table of every legal first move
// (the given ones first, in that order), and one worker cloned from it that
// solves for all keys, under no heuristics, with the closing pass allowed.
struct TDealing {
    matesearch::TSearchSetup setup;
    TMultithreadedChessboard main{1, 1};
    TMove moves[kMaxMoves] = {};
    BYTE count = 0;
    std::unique_ptr<TFirstMoveThreadData> worker;

    TDealing(const matesearch::TDirectMate& row, const std::vector<std::string>& first)
    {
        EXPECT_TRUE(setup.SetUp(row.fen, row.n, 1));
        static_cast<TChessboard&>(main) = setup.root;
        main.m_pSearchContext = setup.context.get();
        main.m_pProblem = setup.problem.get();
        setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
        count = GenerateLegalWhiteMoves(setup.root, moves);
        for (auto it = first.rbegin(); it != first.rend(); ++it) {
            TMove* at = std::find_if(moves, moves + count, [&](const TMove& m) { return MoveCoordinates(m) == *it; });
            EXPECT_NE(at, moves + count) << *it;
            std::rotate(moves, at, at + 1);
        }
        for (BYTE i = 0; i < count; ++i) {
            main.m_vFirstMoves.PushBackUnlessPresent(moves[i]);
            main.m_vFirstMoveResults.push_back(kNotAnalysed);
            main.m_vFirstMoveWorkers.push_back(0);
            main.m_vFirstMoveTries.push_back(0);
        }
        main.m_nFirstMoveCount = main.m_vFirstMoves.size();
        worker = std::make_unique<TFirstMoveThreadData>(main);
        worker->m_pMainBoard = &main;
        worker->m_nThread = 0;
        TChessboard& R = *worker->m_pBoard;
        R.m_pProblem = setup.problem.get();
        R.m_byPassMode = 1;
        R.m_dwSpecialHeuristics = 0;
        R.m_dwHeurParams = ComputeHeurParams(R);
        TSearchContext& X = *R.m_pSearchContext;
        X.m_placement.SetBranchId(0);
        X.m_solveFlags.SetAllowSecondPass(1);
        X.m_plyMoves.ListMoves(R.m_shPliesLeft, moves, count);
        main.m_vThreadData.push_back(worker.get());
    }
    ~TDealing()
    {
        main.m_vThreadData.clear();
        worker.reset();
        main.m_pSearchContext = nullptr;
    }
    TDealing(const TDealing&) = delete;
    TDealing& operator=(const TDealing&) = delete;

    TSchedulerState& State() { return setup.problem->Run().m_schedulerState; }
    WORD FirstMovePlies() const { return setup.root.m_shPliesLeft; }
    std::int16_t Branch() const { return worker->m_pBoard->m_pSearchContext->m_placement.BranchId(); }
    // The worker is searching move k of the table now.
    bool Searching(BYTE k) const { return worker->m_byCurrentMove == k; }

    // Another worker on move k gives it back (its search was cut short), as
    // a worker at level 0 does.
    void OtherWorkerGivesBack(BYTE k)
    {
        TCriticalSectionLock lock(main.m_csFirstMoveTable);
        if (main.m_vFirstMoveTries[k] > 0)
            --main.m_vFirstMoveTries[k];
        --main.m_vFirstMoveWorkers[k];
    }

    std::set<std::string> KeysFound() const
    {
        std::set<std::string> keys;
        for (const TMove& key : worker->m_vKeyMoves)
            keys.insert(MoveCoordinates(key));
        return keys;
    }

    // Every move decided, the keys as mates, and no worker left on any move.
    void ExpectEveryMoveDecided(const matesearch::TDirectMate& row) const
    {
        for (std::size_t k = 0; k < main.m_vFirstMoves.size(); ++k) {
            const TMove& m = main.m_vFirstMoves[k];
            const TSearchResult result = AsSearchResult(main.m_vFirstMoveResults[k]);
            EXPECT_TRUE(IsDecidedResult(result)) << MoveCoordinates(m) << " left at " << int{ResultCode(result)};
            EXPECT_EQ(IsMateResult(result), matesearch::IsKey(row, m)) << MoveCoordinates(m);
            EXPECT_EQ(main.m_vFirstMoveWorkers[k], 0) << MoveCoordinates(m);
        }
        EXPECT_EQ(KeysFound(), row.keys);
        EXPECT_FALSE(HasFirstMoveLeftOpen(const_cast<TMultithreadedChessboard&>(main)));
    }
};

// The second worker was on the key since level 0 and this worker joined it at
// level 1: the other gives the key back first, then a skip below the first
// move cuts this worker's search short. Counted down twice, the key would
// stand below this worker's level, and no worker would be left to take it.
TEST(FirstMoveDealing, AKeyGivenBackByTwoWorkersIsDealtAgain)
{
    const TSameMoveSetting sameMove(true);
    const TRow r = ThreeMover();
    TDealing t(r.row, {r.other, r.key});
    const BYTE kOther = 0;
    const BYTE kKey = 1;
    // The other move was left undecided at level 0; the key is the other worker's since then.
    t.main.m_vFirstMoveResults[kOther] = kLeftUndecided;
    t.main.m_vFirstMoveTries[kOther] = 1;
    t.main.m_vFirstMoveTries[kKey] = 1;
    t.main.m_vFirstMoveWorkers[kKey] = 1;
    const WORD pl = t.FirstMovePlies();
    bool bGivenBack = false;
    bool bSkipWritten = false;
    bool bSkipWithdrawn = false;
    TSchedulerRequest skip;
    const TAnalyses analyses;
    {
        const TPollScript script(t.State(), [&](TSchedulerState& state, std::size_t, std::int16_t, std::uint16_t plies) {
            if (!t.Searching(kKey))
                return;
            if (!bGivenBack) {
                t.OtherWorkerGivesBack(kKey);
                bGivenBack = true;
            } else if (!bSkipWritten && plies < pl - 1) {
                state.RequestReorder(t.Branch(), static_cast<std::uint16_t>(pl - 1), kSkip);
                skip = state.Read();
                bSkipWritten = true;
            } else if (bSkipWritten && !bSkipWithdrawn) {
                state.EndReorder(skip, true);
                bSkipWithdrawn = true;
            }
        });
        EXPECT_TRUE(FirstMoveWorker(t.worker.get()));
    }
    ASSERT_TRUE(bGivenBack && bSkipWritten);
    EXPECT_EQ(analyses.LeftOpen(kKey), 1) << "the skip cut the key's first search short";
    EXPECT_EQ(analyses.Of(kKey), 2);
    t.ExpectEveryMoveDecided(r.row);
}

// The other worker gives the key back while this worker, at level 1 by now,
// searches another move, and ends: the key is free below this worker's level.
TEST(FirstMoveDealing, AFreeMoveBelowTheWorkersLevelIsTakenAtThatLevel)
{
    const TSameMoveSetting sameMove(false);
    const TRow r = ThreeMover();
    TDealing t(r.row, {r.other, r.key});
    const BYTE kOther = 0;
    const BYTE kKey = 1;
    t.main.m_vFirstMoveResults[kOther] = kLeftUndecided;
    t.main.m_vFirstMoveTries[kOther] = 1;
    t.main.m_vFirstMoveTries[kKey] = 1;
    t.main.m_vFirstMoveWorkers[kKey] = 1;
    bool bGivenBack = false;
    const TAnalyses analyses;
    {
        const TPollScript script(t.State(), [&](TSchedulerState&, std::size_t, std::int16_t, std::uint16_t) {
            if (t.Searching(kOther) && !bGivenBack) {
                t.OtherWorkerGivesBack(kKey);
                bGivenBack = true;
            }
        });
        EXPECT_TRUE(FirstMoveWorker(t.worker.get()));
    }
    ASSERT_TRUE(bGivenBack);
    EXPECT_EQ(analyses.Of(kKey), 1);
    t.ExpectEveryMoveDecided(r.row);
}

// The user skips the key while the worker searches it, at the first move's
// level (as the shell's skip of the first move under analysis) or above it:
// the key is left undecided, never "no mate", and searched again at the same
// level once the other moves are taken; so is it in quick mode, where no
// later level may come.
TEST(FirstMoveDealing, ASkippedFirstMoveIsSearchedAgainAndStaysAKey)
{
    const TSameMoveSetting sameMove(true);
    const TRow r = ThreeMover();
    struct TCase {
        WORD above; // the skip's level above the first move's
        bool bClosingPass;
    };
    for (const TCase c : {TCase{0, true}, TCase{1, true}, TCase{0, false}}) {
        TDealing t(r.row, {r.key});
        t.worker->m_pBoard->m_pSearchContext->m_solveFlags.SetAllowSecondPass(c.bClosingPass ? 1 : 0);
        const BYTE kKey = 0;
        const WORD pl = t.FirstMovePlies();
        const auto level = static_cast<std::uint16_t>(ResolveReorderLevel(kReorderAtFirstMoves, pl) + c.above);
        bool bWritten = false;
        bool bWithdrawn = false;
        TSchedulerRequest skip;
        const TAnalyses analyses;
        {
            const TPollScript script(t.State(), [&](TSchedulerState& state, std::size_t, std::int16_t, std::uint16_t plies) {
                if (!bWritten && t.Searching(kKey) && plies < pl - 1) {
                    state.RequestReorder(t.Branch(), level, kSkip);
                    skip = state.Read();
                    bWritten = true;
                } else if (bWritten && !bWithdrawn) {
                    // Another thread saw the request first and served it.
                    state.EndReorder(skip, true);
                    bWithdrawn = true;
                }
            });
            EXPECT_TRUE(FirstMoveWorker(t.worker.get()));
        }
        ASSERT_TRUE(bWritten) << level;
        ASSERT_GE(analyses.Of(kKey), 1) << level;
        EXPECT_EQ(TAnalyses::List().front(), std::make_pair(kKey, ResultCode(SEARCH_INTERRUPTED))) << level;
        EXPECT_EQ(TAnalyses::List().back(), std::make_pair(kKey, ResultCode(SEARCH_MATE))) << level;
        EXPECT_EQ(analyses.Of(kKey), 2) << level;
        EXPECT_EQ(TAnalyses::List().size(), t.main.m_vFirstMoves.size() + 1) << "every move once, the key twice";
        t.ExpectEveryMoveDecided(r.row);
    }
}

// A stop for the worker's branch cuts its first search short and stands: the
// worker gives that move back, takes it again, meets the stop before
// searching it and gives it back once more. Nothing is left taken; the table
// tells that first moves were left open.
TEST(FirstMoveDealing, AWorkerStoppedForItsBranchLeavesNoMoveTaken)
{
    const TRow r = ThreeMover();
    TDealing t(r.row, {r.other, r.key});
    bool bStopped = false;
    {
        const TPollScript script(t.State(), [&](TSchedulerState& state, std::size_t, std::int16_t, std::uint16_t) {
            if (!bStopped && t.Searching(0)) {
                state.Set(SCHEDULER_STOP, t.Branch());
                bStopped = true;
            }
        });
        EXPECT_FALSE(FirstMoveWorker(t.worker.get()));
    }
    ASSERT_TRUE(bStopped);
    for (std::size_t k = 0; k < t.main.m_vFirstMoves.size(); ++k) {
        EXPECT_EQ(t.main.m_vFirstMoveWorkers[k], 0) << k;
        EXPECT_FALSE(IsDecidedResult(AsSearchResult(t.main.m_vFirstMoveResults[k]))) << k;
    }
    EXPECT_EQ(t.main.m_vFirstMoveTries[0], 0);
    EXPECT_EQ(t.main.m_vFirstMoveTries[1], 0);
    EXPECT_TRUE(HasFirstMoveLeftOpen(t.main));
}

// A white node of the worker's search stops its own branch (its first move
// is a key found already) and marks the stop as the thread's: the search
// gives up, and the worker lifts that stop and deals the rest of the table.
TEST(FirstMoveDealing, AStopTheWorkersSearchPutOnItsBranchEndsOnlyThatSearch)
{
    const TRow r = ThreeMover();
    TDealing t(r.row, {r.other, r.key});
    TSearchContext& X = *t.worker->m_pBoard->m_pSearchContext;
    bool bStopped = false;
    {
        const TPollScript script(t.State(), [&](TSchedulerState& state, std::size_t, std::int16_t, std::uint16_t) {
            if (!bStopped && t.Searching(0)) {
                ASSERT_TRUE(state.TrySet(SCHEDULER_STOP, t.Branch()));
                X.m_progressReport.NoteBranchStopHeld();
                bStopped = true;
            }
        });
        EXPECT_TRUE(FirstMoveWorker(t.worker.get()));
    }
    ASSERT_TRUE(bStopped);
    EXPECT_FALSE(X.m_progressReport.HoldsBranchStop());
    EXPECT_EQ(t.State().State(), SCHEDULER_NORMAL);
    t.ExpectEveryMoveDecided(r.row);
}

// A move left undecided at level 0 is due at level 1, where no heuristic is
// left to relax and the closing pass is not asked for: the worker ends with
// it set aside for good, not left taken, and no first move counts as open.
TEST(FirstMoveDealing, AMoveNoPassIsLeftForIsSetAsideWhenTheWorkerEnds)
{
    const TRow r = ThreeMover();
    TDealing t(r.row, {r.other});
    t.worker->m_pBoard->m_pSearchContext->m_solveFlags.SetAllowSecondPass(0);
    t.main.m_vFirstMoveResults[0] = kLeftUndecided;
    t.main.m_vFirstMoveTries[0] = 1;
    FirstMoveWorker(t.worker.get());
    EXPECT_EQ(t.main.m_vFirstMoveResults[0], kLeftUndecided);
    EXPECT_EQ(t.main.m_vFirstMoveTries[0], 0xFF);
    for (std::size_t k = 0; k < t.main.m_vFirstMoves.size(); ++k) {
        EXPECT_EQ(t.main.m_vFirstMoveWorkers[k], 0) << k;
        if (k != 0) {
            EXPECT_TRUE(IsDecidedResult(AsSearchResult(t.main.m_vFirstMoveResults[k]))) << k;
        }
    }
    EXPECT_EQ(t.KeysFound(), r.row.keys);
    EXPECT_FALSE(HasFirstMoveLeftOpen(t.main));
}

// With the same move searched in two threads and no closing pass (quick
// mode): the worker, at level 1 by now, takes a move another worker is on
// that is due past the last level, and gives it back; meanwhile the other
// worker gave back a key below this worker's level. The worker, which
// searches no more, must not take that key and set it aside unsearched: it
// is left open for a worker that can still search it at its level.
TEST(FirstMoveDealing, AWorkerThatSearchesNoMoreTakesNoMoveBelowItsLevel)
{
    const TSameMoveSetting sameMove(true);
    const TRow r = ThreeMover();
    std::vector<std::string> others;
    {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(r.row.fen, r.row.n, 1));
        TMove moves[kMaxMoves] = {};
        const BYTE count = GenerateLegalWhiteMoves(setup.root, moves);
        for (BYTE i = 0; i < count && others.size() < 2; ++i)
            if (!matesearch::IsKey(r.row, moves[i]))
                others.push_back(MoveCoordinates(moves[i]));
    }
    ASSERT_EQ(others.size(), 2u);
    TDealing t(r.row, {others[0], others[1], r.key});
    t.worker->m_pBoard->m_pSearchContext->m_solveFlags.SetAllowSecondPass(0);
    const BYTE kSearched = 0; // left undecided at level 0: due at level 1
    const BYTE kShared = 1;   // another worker's, due past the last level
    const BYTE kKey = 2;      // another worker's since level 0
    for (std::size_t k = 0; k < t.main.m_vFirstMoves.size(); ++k) {
        t.main.m_vFirstMoveResults[k] = ResultCode(matesearch::IsKey(r.row, t.main.m_vFirstMoves[k]) ? SEARCH_MATE : SEARCH_NO_MATE);
        t.main.m_vFirstMoveTries[k] = 1;
    }
    t.main.m_vFirstMoveResults[kSearched] = kLeftUndecided;
    t.main.m_vFirstMoveResults[kShared] = kLeftUndecided;
    t.main.m_vFirstMoveTries[kShared] = 2;
    t.main.m_vFirstMoveWorkers[kShared] = 1;
    t.main.m_vFirstMoveResults[kKey] = kNotAnalysed;
    t.main.m_vFirstMoveWorkers[kKey] = 1;
    // A key found already under the stop-relaxation rule lets the worker step
    // to level 1 without relaxing; it is lifted once that level's move is searched.
    TSolveRun& run = t.setup.problem->Run();
    run.m_bRelaxationStopped = 1;
    static TDealing* s_dealing = nullptr;
    s_dealing = &t;
    struct THook {
        static void AfterSearch(const TFirstMoveSearchTiming& timing)
        {
            TAnalyses::Hook(timing);
            if (timing.index != kSearched)
                return;
            s_dealing->setup.problem->Run().m_bRelaxationStopped = 0;
            s_dealing->OtherWorkerGivesBack(kKey);
        }
    };
    const TAnalyses analyses;
    g_pfnFirstMoveTimingHook.store(&THook::AfterSearch);
    FirstMoveWorker(t.worker.get());
    g_pfnFirstMoveTimingHook.store(&TAnalyses::Hook);
    s_dealing = nullptr;
    ASSERT_EQ(analyses.Of(kSearched), 1);
    EXPECT_EQ(TAnalyses::List().size(), 1u) << "only the move due at level 1 was searched";
    EXPECT_NE(t.main.m_vFirstMoveTries[kKey], 0xFF) << "the key was set aside without a search";
    EXPECT_EQ(t.main.m_vFirstMoveTries[kKey], 0);
    EXPECT_EQ(t.main.m_vFirstMoveResults[kKey], kNotAnalysed);
    EXPECT_EQ(t.main.m_vFirstMoveWorkers[kKey], 0);
    EXPECT_EQ(t.main.m_vFirstMoveWorkers[kShared], 1) << "the shared move stays the other worker's";
    EXPECT_TRUE(HasFirstMoveLeftOpen(t.main)) << "the key is open: the solve cannot end as complete without it";
}

// Open first moves after the workers: undecided ones not set aside for good,
// once a worker has dealt from the table.
TEST(FirstMoveDealing, TheTableTellsWhetherAFirstMoveWasLeftOpen)
{
    struct TCase {
        BYTE result;
        BYTE tries;
        bool bDealt;
        bool bOpen;
    };
    const TCase cases[] = {
        {ResultCode(SEARCH_NO_MATE), 1, true, false},    {ResultCode(SEARCH_MATE), 2, true, false},
        {kNotAnalysed, 0, true, true},                   {kLeftUndecided, 1, true, true},
        {ResultCode(SEARCH_INTERRUPTED), 3, true, true}, {kLeftUndecided, 0xFF, true, false},
        {kNotAnalysed, 0, false, false},
    };
    const TRow r = ThreeMover();
    for (const TCase& c : cases) {
        TDealing t(r.row, {});
        for (std::size_t k = 0; k < t.main.m_vFirstMoves.size(); ++k) {
            t.main.m_vFirstMoveResults[k] = ResultCode(SEARCH_NO_MATE);
            t.main.m_vFirstMoveTries[k] = 1;
        }
        t.main.m_vFirstMoveResults.back() = c.result;
        t.main.m_vFirstMoveTries.back() = c.tries;
        t.worker->m_bDealtMoves = c.bDealt;
        EXPECT_EQ(HasFirstMoveLeftOpen(t.main), c.bOpen) << int{c.result} << " " << int{c.tries} << " " << c.bDealt;
    }
}

} // namespace
