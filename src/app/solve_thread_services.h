// What solve control gives its solve threads (the whole-problem, defence-search,
// free-play and from-position threads): the problem a thread solves, the busy
// indicator, and the state they share with the window for the program's life
// (TSolveSharedState: the problems being solved, the run states, the counts
// and generation they report against, the progress panel's state). The one
// instance is owned by the program object (app/app.cpp), made before the main
// window and destroyed after the solve threads have ended; this unit lies
// below the threads and below solve control (app/solve_control.h), which
// starts the threads and advances the generation; the threads include this
// header and none of solve control.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "app/progress_panel_state.h"
#include "platform/critical_section.h"
#include "problems/solve_run.h"
#include "registers/temporary/spin_lock.h"

class TChessProblem;
struct TSearchContext;

// What the solve threads, the start-up's loader and the user-interface
// thread share for as long as the program runs: the runs the threads start,
// follow or end, and the handshakes between painting and the threads. All
// atomic; any thread.
struct TRunStates {
    // Run states of the solve-and-show-main-variant run and of a variant
    // presentation: 0 none, 1 running, 2 paused.
    std::atomic<int> mainVariantPlayState{0};
    std::atomic<int> variantPresentationState{0};
    std::atomic<bool> regressionTestActive{false};
    std::atomic<bool> regressionThreadBusy{false};
    // The regression test's mirror pass runs: the solves it starts ask for it.
    std::atomic<bool> regressionMirrorPass{false};
    bool IsMirrorPassRunning() const { return regressionTestActive.load() && regressionMirrorPass.load(); }
    std::atomic<bool> displayedProblemBusy{false};
    // Thread peeked by the progress panel; -1 for all.
    std::atomic<int> peekedThreadIndex{-1};
    // Branch id of the peeked thread at its last report (pausing one thread pauses it).
    std::atomic<std::int16_t> peekedThreadBranch{0};
    // Engine threads for the first move and multithreading levels of the next solve.
    std::atomic<int> threadCount{1};
    // Set when the start-up has loaded the first collection; the painter draws
    // the start-up picture until then.
    std::atomic<bool> shellInitialised{false};
    // Raised at the end of every paint and of every complete paint of the board.
    std::atomic<bool> paintFinished{false};
    std::atomic<bool> fullPaintFinished{false};
    // Paints under way; solve threads wait for 0 before changing the displayed position.
    std::atomic<int> paintInProgress{0};
    // Number of problems loaded so far by the first collection load.
    std::atomic<int> problemsLoadedSoFar{0};
    std::atomic<bool> startBoardRefreshPending{false};
    // Raised while a start clears the temporary register: the painter shows
    // the register's count then, though the problem is already pending.
    std::atomic<bool> registerClearing{false};
};

class TSolveSharedState {
public:
    // Problems being solved and those asked to stop; pendingLock is taken
    // before the spin lock of either set.
    platform::CriticalSection pendingLock;
    std::set<std::int32_t> pendingProblems;
    TRegisterSpinLock pendingSpinLock;
    std::set<std::int32_t> stopRequestedProblems;
    TRegisterSpinLock stopRequestedSpinLock;

    TRunStates runStates;

    // Taken by the painter for its whole paint, by the mouse handler and by
    // every thread that changes the status text or the lists the panel shows.
    platform::CriticalSection statusTextLock;
    // The progress panel's state; guarded by the status-text lock (the
    // painter adds its own lock inside).
    TProgressPanelState progressPanel;
    // The search context that reported last; the preview falls back to it.
    std::atomic<TSearchContext*> peekedSearchContext{nullptr};
    // Set while a defence analysis runs (the panel then shows no percentage).
    std::atomic<int> runningDefenceAnalyses{0};

    // Guards the found-so-far texts; taken after the status-text lock when both are held.
    platform::CriticalSection progressLock{1000};
    std::map<std::int32_t, std::wstring> foundSoFarTexts;
    // Raised while a found move is shown on the board.
    std::atomic<std::uint64_t> boardAnimationCounter{0};
    std::atomic<bool> boardAnimationFlag{false};

    // Busy and paused jobs (BusyIndicator).
    std::atomic<int> busyJobs{0};
    std::atomic<int> pausedJobs{0};
    // Advanced by StopAllSolves: a solve started before reports nothing to the
    // window (its collection or the window is going away).
    std::atomic<std::uint32_t> solveGeneration{0};
    // Raised while a whole-problem solve thread runs (a count of them).
    std::atomic<int> wholeProblemSolves{0};
    // Solves from a position with White to move running at the moment.
    std::atomic<std::int64_t> fromPositionSolves{0};
    // Defence searches (positions with Black to move) running at the moment.
    std::atomic<std::int64_t> defenceSearches{0};
    // Held only to admit one of the two later solves (TLaterSolvePass).
    std::mutex laterSolveAdmission;
    // Set while a free-play move is being chosen; a second start meanwhile does nothing.
    std::atomic<bool> freePlayMoveRunning{false};

    // Progress reports received so far (all of them, before any throttling).
    std::atomic<std::uint64_t> progressReports{0};
    // The heuristics settings accepted with OK in the current solve run; each
    // solve thread empties them at its start.
    THeuristicsSettings solveRunHeuristics;
    // Milliseconds that solves spent waiting for the heuristics dialog, for the solve clocks.
    std::atomic<std::uint64_t> heuristicsDialogPausedMs{0};
};

// The instance the program or the test runs with (installed by its owner).
TSolveSharedState& SolveShared();
// Installs the instance (null: none); returns the one installed before.
TSolveSharedState* InstallSolveShared(TSolveSharedState* shared);

// The problem that the calling thread solves, for the engine's questions asked
// on that thread; null on other threads. A solve thread names it for its run.
const TChessProblem* ProblemOfThisSolveThread();
class TSolveThreadProblem {
public:
    explicit TSolveThreadProblem(const TChessProblem* problem);
    ~TSolveThreadProblem();
    TSolveThreadProblem(const TSolveThreadProblem&) = delete;
    TSolveThreadProblem& operator=(const TSolveThreadProblem&) = delete;

private:
    const TChessProblem* m_previous;
};

// The two later solves that change the displayed position, a defence search
// and a solve from a position, never run at once, nor while a found move is
// shown. Admission waits until neither holds and counts the solve in the same
// step, under one lock, so two starts of the two kinds cannot pass each
// other's test; the pass counts the solve for as long as it lives.
enum class TLaterSolveKind { DefenceSearch, FromPosition };
class TLaterSolvePass {
public:
    TLaterSolvePass(TSolveSharedState& shared, TLaterSolveKind kind);
    ~TLaterSolvePass();
    TLaterSolvePass(const TLaterSolvePass&) = delete;
    TLaterSolvePass& operator=(const TLaterSolvePass&) = delete;

private:
    std::atomic<std::int64_t>& m_count;
};

// Busy jobs: 1 a job starts, 0 it ends, -1 it pauses, 2 a paused job resumes.
void BusyIndicator(int event);
