// What the solve threads, the start-up's loader and the user-interface thread
// share about the runs under way for as long as the program runs, one record
// per concern: the runs that play moves on the board (the solve-and-show-main-
// variant run, a variant presentation), the regression test, the displayed
// problem's busy mark, the thread the progress panel peeks at, the thread
// count chosen for new solves, the start-up's progress, and the handshakes
// between painting and the threads. Any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/change_wait.h"

// The state of a run that plays moves on the board.
enum class TRunState : std::uint8_t { None, Running, Paused };

// The solve-and-show-main-variant run or a variant presentation.
class TBoardPlayRun {
public:
    TRunState State() const { return m_state.load(); }
    // Running or paused.
    bool IsActive() const { return State() != TRunState::None; }
    bool IsRunning() const { return State() == TRunState::Running; }
    bool IsPaused() const { return State() == TRunState::Paused; }
    // The run starts, or goes on from a pause.
    void Start() { Store(TRunState::Running); }
    void End() { Store(TRunState::None); }
    // Pauses the run when one is running or paused, in one step, so that a run
    // ended meanwhile stays ended; false when none was.
    bool PauseIfActive();
    // A paused run goes on, in one step; false when it was not paused.
    bool ResumeIfPaused();
    // Returns once the run is no longer paused or bStillWaiting() fails, asleep
    // meanwhile: woken by every change of the run's state and by Notify, which
    // whoever changes what bStillWaiting tests calls; no timer wakes it.
    template <class StillWaiting>
    void WaitWhilePaused(StillWaiting&& bStillWaiting) const
    {
        // The bound only keeps the system's wait finite; each wake tests again.
        constexpr std::uint32_t kHourMs = 3'600'000;
        while (!platform::WaitForChange(&m_state, kHourMs, [&] { return IsPaused() && bStillWaiting(); })) {
        }
    }
    // Wakes WaitWhilePaused to look at what its caller tests besides the state.
    void Notify() const { platform::NotifyChange(&m_state); }

private:
    void Store(TRunState state)
    {
        m_state = state;
        Notify();
    }

    std::atomic<TRunState> m_state{TRunState::None};
};

// The regression test: whether it runs (a stop lowers it, its thread ends after
// the problem under way), whether its thread is still at work, and whether
// the solves it starts make the mirror pass.
class TRegressionRun {
public:
    bool IsActive() const { return m_active.load(); }
    void Begin() { m_active = true; }
    void Stop() { m_active = false; }
    bool IsThreadBusy() const { return m_threadBusy.load(); }
    // The run or its thread is still at work: nothing else may start meanwhile.
    bool IsActiveOrThreadBusy() const { return IsActive() || IsThreadBusy(); }
    // The run's thread starts its work; answers the mark it found, which
    // RestoreThreadBusy puts back when the thread ends (and wakes the window's
    // wait for that, the close's).
    bool MarkThreadBusy() { return m_threadBusy.exchange(true); }
    void RestoreThreadBusy(bool busyBefore);
    void SetMirrorPass(bool on) { m_mirrorPass = on; }
    // The pass under way is the mirror pass (also after the run was stopped).
    bool IsMirrorPass() const { return m_mirrorPass.load(); }
    // The run goes on and makes its mirror pass: the solves it starts ask for it.
    bool IsMirrorPassRunning() const { return IsActive() && IsMirrorPass(); }

private:
    std::atomic<bool> m_active{false};
    std::atomic<bool> m_threadBusy{false};
    std::atomic<bool> m_mirrorPass{false};
};

// Raised while a solve works on the displayed problem or is about to change
// its displayed position; the painter leaves the position details out then.
// A solve that shows its move hands the mark to the move's animation, which
// lowers it once the move stands.
class TDisplayedProblemBusy {
public:
    void Raise() { m_busy = true; }
    void Lower() { m_busy = false; }
    void Set(bool busy) { m_busy = busy; }
    bool IsRaised() const { return m_busy.load(); }

private:
    std::atomic<bool> m_busy{false};
};

// The engine thread whose progress the panel shows, and that thread's branch
// id at its last report (pausing one thread pauses that branch).
class TPeekedThread {
public:
    static constexpr int kAllThreads = -1;
    int Index() const { return m_index.load(); }
    bool IsOneThreadPeeked() const { return Index() != kAllThreads; }
    void PeekAll() { m_index = kAllThreads; }
    // Steps to the next of `total` threads (towards `total` when bUp), from
    // all to the first one met and past the last one to all again; made in
    // one step from the index it replaces, so a solve's PeekAll meanwhile is
    // stepped from, not overwritten.
    void Step(bool bUp, int total);
    std::int16_t Branch() const { return m_branch.load(); }
    void NoteBranch(std::int16_t branch) { m_branch = branch; }

private:
    std::atomic<int> m_index{kAllThreads};
    std::atomic<std::int16_t> m_branch{0};
};

// The engine threads for the first move and the multithreading levels of the
// next solve.
class TThreadCountChoice {
public:
    int Count() const { return m_count.load(); }
    void Choose(int count) { m_count = count; }

private:
    std::atomic<int> m_count{1};
};

// The start-up's progress: the problems its first collection load has read,
// and whether that load is done (the painter draws the start-up picture until then).
class TStartUpProgress {
public:
    void NoteProblemsLoaded(int count) { m_problemsLoaded = count; }
    int ProblemsLoaded() const { return m_problemsLoaded.load(); }
    void MarkShellInitialised() { m_shellInitialised = true; }
    // A new main window starts over (the tests open one window after another).
    void ForgetShellInitialised() { m_shellInitialised = false; }
    bool IsShellInitialised() const { return m_shellInitialised.load(); }

private:
    std::atomic<int> m_problemsLoaded{0};
    std::atomic<bool> m_shellInitialised{false};
};

class TPaintHandshakes;

// A whole-problem solve's promise to show its start position: made by the
// solve's start, kept by its thread once it shows the start position. Copies
// share the one promise, and it is kept at the latest when its last copy goes
// (a thread that could not be started, or that ended on an error before), so
// that no path leaves it awaited. No paint waits for it: while it is awaited
// a paint draws the starting problem as it stands (pending, the window's copy
// of its start position on the board). Default-made, it promises nothing.
class TStartPositionPromise {
public:
    TStartPositionPromise() = default;
    void Keep();

private:
    friend class TPaintHandshakes;
    class TPending;
    explicit TStartPositionPromise(std::shared_ptr<TPending> pending) : m_pending(std::move(pending)) {}
    std::shared_ptr<TPending> m_pending;
};

// The handshakes between painting and the threads: the start-up waits for the
// end of a paint and of a complete paint of the board; a solve start's promise
// of its start position is awaited until its thread shows it; a paint shows the
// temporary register's count while a start clears the register, though the
// problem is already pending.
class TPaintHandshakes {
public:
    void ExpectPaint() { m_paintEnded = false; }
    void NotePaintEnded() { NotePaint(m_paintEnded); }
    bool HasPaintEnded() const { return m_paintEnded.load(); }
    void ExpectFullPaint() { m_fullPaintEnded = false; }
    void NoteFullPaintEnded() { NotePaint(m_fullPaintEnded); }
    bool HasFullPaintEnded() const { return m_fullPaintEnded.load(); }
    // Returns once bDone() holds; bDone is tested at once and again at each
    // paint's end and at each WakePaintWaiters (the start-up's close flag).
    void WaitForPaints(const std::function<bool()>& bDone) const;
    // Wakes WaitForPaints to test again what its caller tests besides the paints.
    void WakePaintWaiters() const;

    // A start position is awaited from a solve's start until its promise is kept.
    TStartPositionPromise PromiseStartPosition();
    bool IsStartPositionAwaited() const;

    void BeginRegisterClearing() { m_registerClearing = true; }
    void EndRegisterClearing() { m_registerClearing = false; }
    bool IsRegisterClearing() const { return m_registerClearing.load(); }

private:
    void NotePaint(std::atomic<bool>& ended);
    std::atomic<bool> m_paintEnded{false};
    std::atomic<bool> m_fullPaintEnded{false};
    std::atomic<bool> m_registerClearing{false};
    // A paint's end and a wake take it once, so a waiter between its test and its sleep is not missed.
    mutable std::mutex m_paintWaitLock;
    mutable std::condition_variable m_paintWake;

    friend class TStartPositionPromise::TPending;
    void NoteStartPositionShown();
    mutable std::mutex m_startLock;
    int m_startPositionsAwaited = 0; // promises not yet kept, under m_startLock
};
