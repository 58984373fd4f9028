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
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "app/progress_panel_state.h"
#include "app/run_states.h"
#include "platform/critical_section.h"
#include "problems/problem_analysis.h"
#include "problems/solve_run.h"
#include "registers/temporary/spin_lock.h"
#include "resources/ids.h"

class TChessProblem;
struct TSearchContext;

// The heuristics settings accepted with OK in the current solve run; each
// solve thread forgets them at its start. Read and written while the
// heuristics dialog is claimed (app/heuristics_request.cpp).
class TSolveRunHeuristics {
public:
    void Forget() { m_settings.Clear(); }
    bool IsChosen() const { return m_settings.IsValid(); }
    // Puts the chosen settings into a position of the run's problem.
    void ApplyTo(TChessboard& position) const;
    // Keeps the settings of the position whose dialog was accepted.
    void CaptureFrom(const TChessboard& position, BYTE bLaterPosition);
    // Takes settings chosen elsewhere as the run's.
    void Adopt(const THeuristicsSettings& settings) { m_settings = settings; }
    bool RelaxesHeuristics() const { return m_settings.bRelaxHeuristics != 0; }
    bool AllowsSecondPass() const { return m_settings.bAllowSecondPass != 0; }

private:
    THeuristicsSettings m_settings;
};

// Milliseconds that solves spent waiting for the heuristics dialog, for the
// solve clocks; a whole-problem solve starts the tally again. Any thread.
class THeuristicsDialogPauses {
public:
    void Restart() { m_totalMs = 0; }
    void Add(std::uint64_t ms) { m_totalMs += ms; }
    std::uint64_t TotalMs() const { return m_totalMs.load(); }
    // The tally itself, handed to the engine, which lengthens a solve's time
    // limit by what it reads there while the solve runs.
    std::atomic<std::uint64_t>* TallyForEngine() { return &m_totalMs; }

private:
    std::atomic<std::uint64_t> m_totalMs{0};
};

// The found-so-far texts by problem number and the progress lock that guards
// them; the lock also guards the progress reports' own records (the thread
// numbers, the last report's time, the moves found so far). Taken after the
// status-text lock when both are held. Any thread, under the lock.
class TFoundSoFarTexts {
public:
    // The progress lock, for the callers that hold it over their own records too.
    platform::CriticalSection& Lock() { return m_lock; }
    // A problem's text, empty if it has none (lock held).
    std::wstring TextOf(std::int32_t problemNumber) const
    {
        const auto found = m_texts.find(problemNumber);
        return found == m_texts.end() ? std::wstring() : found->second;
    }
    // A problem's text to be written, empty where it had none (lock held).
    std::wstring& TextToWrite(std::int32_t problemNumber) { return m_texts[problemNumber]; }

private:
    platform::CriticalSection m_lock{1000};
    std::map<std::int32_t, std::wstring> m_texts;
};

// The solves that change the displayed position, a defence search and a
// solve from a position, never run at once, nor while a counted found move is
// shown (not the key a solve shows at its end, which holds the board alone).
enum class TLaterSolveKind { DefenceSearch, FromPosition };
// The kinds of solve thread that the gate counts while they run.
enum class TCountedSolve { WholeProblem, DefenceSearch, FromPosition };

// Who works on the displayed board: the solves counted while they run, the
// found moves being shown and the paints under way. Admission to a later
// solve waits until no solve of the other kind runs and no counted move is shown,
// and counts the solve in the same step, under the lock that also counts a
// shown move, so two starts cannot pass each other's test. Any thread.
class TBoardGate {
public:
    // Waits for admission and counts the solve; LeaveLaterSolve uncounts it.
    void AdmitLaterSolve(TLaterSolveKind kind);
    void LeaveLaterSolve(TLaterSolveKind kind);
    void BeginWholeProblemSolve() { ++m_wholeProblemSolves; }
    void EndWholeProblemSolve();
    std::int64_t Running(TCountedSolve kind) const;
    // A solve of any kind runs or a found move is shown.
    bool IsAnySolveOrShownMoveRunning() const;

    // A found move is shown from EnterBoardAnimation to LeaveBoardAnimation (on every exit), counted among
    // the shown moves that a later solve's admission and the waits for the solves' end look at. The key
    // that a solve shows at its end is not counted: it holds the board alone, from RaiseMoveFlag to
    // LowerMoveFlag (on every exit). Either way the move is being played until MovePlayed (the board
    // stands still for the closing pause); meanwhile the board's drags and right-click menu do nothing.
    void EnterBoardAnimation();
    void LeaveBoardAnimation();
    void RaiseMoveFlag() { m_movePlaying = true; }
    void MovePlayed() { m_movePlaying = false; }
    // MovePlayed from any thread: the window's thread, which may wait for the move to stand, is woken.
    void LowerMoveFlag();
    bool IsMoveShown() const { return m_shownMoves.load() != 0; }
    bool IsMoveBeingPlayed() const { return m_movePlaying.load(); }

    void BeginPaint();
    void EndPaint();
    int PaintsUnderWay() const { return m_paintsUnderWay.load(); }
    // Returns once no paint is under way (the solve threads, before they change the displayed position).
    void WaitForNoPaint() const;

private:
    // Whether the solve may be admitted now: no solve of the other kind runs and no move is shown (admission lock held).
    bool MayAdmitLaterSolve(TLaterSolveKind kind);
    std::atomic<std::int64_t>& CountOf(TLaterSolveKind kind);

    // Admission waits on m_admitted, woken when a later solve leaves or a shown move ends.
    std::mutex m_admission;
    std::condition_variable m_admitted;
    // The end of the last paint under way wakes m_paintsEnded.
    mutable std::mutex m_paints;
    mutable std::condition_variable m_paintsEnded;
    std::atomic<std::int64_t> m_wholeProblemSolves{0};
    std::atomic<std::int64_t> m_fromPositionSolves{0};
    std::atomic<std::int64_t> m_defenceSearches{0};
    std::atomic<std::uint64_t> m_shownMoves{0};
    std::atomic<bool> m_movePlaying{false};
    std::atomic<int> m_paintsUnderWay{0};
};

// The numbers of the problems being solved and of those of them asked to
// stop. Every change is made under the pending lock and the writer side of
// the set's spin lock; a lookup takes the reader side. Any thread.
class TPendingProblems {
public:
    // Adds the problem (on), or removes it from both sets.
    void Mark(std::int32_t number, bool on);
    // Removes it from the problems being solved only.
    void Erase(std::int32_t number);
    // No problem is being solved any more (those asked to stop stay asked).
    void Clear();
    bool IsAnyPending() const;
    std::size_t Count() const;
    // Whether the problem is being solved; when it is and bRequestStop is set, it is asked to stop.
    bool Check(std::int32_t number, bool bRequestStop);
    bool IsStopRequested(std::int32_t number) const;
    std::vector<std::int32_t> Pending() const;
    std::vector<std::int32_t> StopRequested() const;

private:
    mutable platform::CriticalSection m_lock;
    std::set<std::int32_t> m_pending;
    mutable TRegisterSpinLock m_pendingSpinLock;
    std::set<std::int32_t> m_stopRequested;
    mutable TRegisterSpinLock m_stopRequestedSpinLock;
};

// The search context that reported last; the progress panel's preview falls
// back to it. Any thread.
class TPeekedSearchContext {
public:
    TSearchContext* Get() const { return m_context.load(); }
    void Set(TSearchContext* context) { m_context = context; }
    // A worker's context goes away: the replacement is shown in its place when
    // it was the one shown. Answers the context shown before.
    TSearchContext* ReplaceIfShown(TSearchContext* worker, TSearchContext* replacement)
    {
        TSearchContext* shown = worker;
        m_context.compare_exchange_strong(shown, replacement);
        return shown;
    }

private:
    std::atomic<TSearchContext*> m_context{nullptr};
};

// What befalls an engine job, as the window's busy icon counts it.
enum class TBusyEvent : std::uint8_t { JobStarts, JobEnds, JobPauses, PausedJobResumes };

// The window's two icons and the notification area's while engine jobs run:
// idle, the large idle icon and the small one; from the first job on, the
// large busy icon, the small one animated on the busy timer; when the last
// running job ends, the paused pair if a job is paused, else the idle pair.
struct TBusyIcons {
    int large = res::ICON_MAIN;
    int small = res::ICON_SMALL;
    int tray = res::ICON_SMALL;
    bool animating = false;
};

// The engine jobs running and paused, which the window's busy icons follow
// (BusyIndicator). Any thread.
class TBusyJobs {
public:
    // Counts the event; the icons change when the first job starts or the
    // last running one ends, and the observer is told then.
    void Note(TBusyEvent event);
    // The busy timer's tick: the small icon shows the animation's next frame.
    // False when no animation runs (nothing changed).
    bool AdvanceAnimation();
    TBusyIcons Icons() const;
    int Busy() const { return m_busy.load(); }
    int Paused() const { return m_paused.load(); }
    // No job counted and the idle icons (between the tests of a test program).
    void Forget();
    // Called on the thread that changed the icons, after the change (null: none).
    void SetIconsObserver(void (*observer)()) { m_observer = observer; }

private:
    // Under the lock.
    void Count(TBusyEvent event);
    void JobRuns();
    void JobStops();
    // Never held while a window is touched (the window reads the icons and sets
    // them itself), so the user-interface thread takes it without serving messages.
    mutable std::mutex m_lock;
    std::atomic<int> m_busy{0};
    std::atomic<int> m_paused{0};
    // Counts the animation's frames; never reset, so an animation goes on from
    // the frame where the last one stopped.
    std::uint32_t m_frame = 0;
    TBusyIcons m_icons;
    std::atomic<void (*)()> m_observer{nullptr};
};

// Advanced by StopAllSolves: a solve started in an earlier generation reports
// nothing to the window (its collection or the window is going away). Any thread.
class TSolveGeneration {
public:
    std::uint32_t Current() const { return m_generation.load(); }
    // Moves on under its lock, then, once that is let go, wakes every wait on
    // the generation (a shown move's pause, a report box's wait).
    void Advance();
    bool IsCurrent(std::uint32_t generation) const { return m_generation.load() == generation; }
    // Sleeps for the pause, ended early by the generation's advance past `generation`;
    // true when the whole pause passed.
    bool PauseWhileCurrent(std::uint32_t generation, std::chrono::milliseconds pause) const;

private:
    friend class TReportBoxWait;
    std::atomic<std::uint32_t> m_generation{0};
    mutable std::mutex m_advanceLock;
    mutable std::condition_variable m_advanced;
};

// A solve thread's wait for the report box it had the user-interface thread
// show: it ends when the box is closed, or when what the caller tests for a
// stop holds (the solve generation's advance). It sleeps on the generation's
// own condition, which the box's close wakes too. Any thread.
class TReportBoxWait {
public:
    explicit TReportBoxWait(TSolveGeneration& solves) : m_solves(solves) {}
    // The box was closed, or its posted call was dropped unrun.
    void Close();
    // Returns once the box is closed or bStopped() holds; bStopped is tested
    // at once and again at each close or advance, under the generation's lock
    // that both take, so none between a test and the sleep is missed.
    void Wait(const std::function<bool()>& bStopped);

private:
    TSolveGeneration& m_solves;
    // Under the generation's lock.
    bool m_closed = false;
};

// Raised while a free-play move is being chosen; a second start meanwhile does nothing.
class TFreePlayMoveFlag {
public:
    // False when a free-play move is being chosen already.
    bool TryBegin() { return !m_running.exchange(true); }
    void End() { m_running = false; }

private:
    std::atomic<bool> m_running{false};
};

// Progress reports received so far (all of them, before any throttling).
class TProgressReportCount {
public:
    void Note() { ++m_count; }
    std::uint64_t Count() const { return m_count.load(); }

private:
    std::atomic<std::uint64_t> m_count{0};
};

class TSolveSharedState {
public:
    TPendingProblems pending;

    // The runs under way and the handshakes with painting (app/run_states.h).
    TBoardPlayRun mainVariantPlay;
    TBoardPlayRun variantPresentation;
    TRegressionRun regression;
    TDisplayedProblemBusy displayedProblemBusy;
    TPeekedThread peekedThread;
    TThreadCountChoice threadCount;
    TStartUpProgress startUp;
    TPaintHandshakes paints;

    // The progress panel's state behind the status-text lock (the painter
    // adds its own lock inside).
    TStatusPanel status;
    TPeekedSearchContext peekedSearchContext;

    TFoundSoFarTexts foundSoFar;

    TBusyJobs jobs;
    TSolveGeneration generation;
    // The solves, shown moves and paints at work on the displayed board.
    TBoardGate board;
    TFreePlayMoveFlag freePlayMove;
    TProgressReportCount progressReports;
    TSolveRunHeuristics solveRunHeuristics;
    THeuristicsDialogPauses heuristicsDialogPauses;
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

// A later solve's hold on the displayed position, for as long as it lives:
// the problem is marked busy, the solve is admitted and counted by the gate,
// and no paint is under way when the constructor returns. The busy mark is
// the solve's to lower (it may hand it on to the next solve); the count ends
// with the lease.
class TDisplayedPositionLease {
public:
    TDisplayedPositionLease(TSolveSharedState& shared, TLaterSolveKind kind);
    ~TDisplayedPositionLease();
    TDisplayedPositionLease(const TDisplayedPositionLease&) = delete;
    TDisplayedPositionLease& operator=(const TDisplayedPositionLease&) = delete;

private:
    TBoardGate& m_gate;
    TLaterSolveKind m_kind;
};

// The busy jobs count the event.
void BusyIndicator(TBusyEvent event);
