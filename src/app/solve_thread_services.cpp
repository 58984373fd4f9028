/*
 * Backs the state that solve threads and the window share, reached through one installed pointer,
 * with separate locks for the busy counts, the pending sets, the board gate and the generation. A
 * solve that changes the displayed position makes a lease, which marks the problem busy, waits at
 * the gate for admission, then waits out the paints. Lowering a count or advancing the generation
 * happens under the lock that its waiters test under, and the wake follows once that lock is
 * released. Engine jobs pass through the busy counter, which picks the icons and then calls the
 * observer outside its lock.
 */
#include "app/solve_thread_services.h"

#include <mutex>

#include "app/ui_dispatch.h"
#include "engine/shell/solve.h"
#include "platform/invariant_check.h"

namespace {
TSolveSharedState* g_shared = nullptr;

// Each thread has its own copy, so it needs no lock and stays null on a thread that never made a
// TSolveThreadProblem.
thread_local const TChessProblem* t_solvingProblem = nullptr;
} // namespace

const TChessProblem* ProblemOfThisSolveThread() { return t_solvingProblem; }

void TReportBoxWait::Close()
{
    {
        const std::lock_guard lock(m_solves.m_advanceLock);
        m_closed = true;
    }
    // Wakes all, not one: other boxes and shown-move pauses sleep on the same condition, and a
    // single wake could go to a waiter whose own test still fails.
    m_solves.m_advanced.notify_all();
}

void TReportBoxWait::Wait(const std::function<bool()>& bStopped)
{
    std::unique_lock lock(m_solves.m_advanceLock);
    // bStopped runs with m_advanceLock held, so it must not call Advance or Close, which take the
    // same non-recursive mutex. It is not called once the box is closed.
    m_solves.m_advanced.wait(lock, [&] { return m_closed || bStopped(); });
}

// The earlier value is saved before the body overwrites it, so scopes nest: with A named outside
// and B inside, the thread solves A again when the inner scope ends.
TSolveThreadProblem::TSolveThreadProblem(const TChessProblem* problem) : m_previous(t_solvingProblem)
{
    t_solvingProblem = problem;
}

TSolveThreadProblem::~TSolveThreadProblem() { t_solvingProblem = m_previous; }

void TBusyJobs::Note(TBusyEvent event)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Count(event);
    }
    // Called after the lock is released, since an observer that reads Icons() takes the same
    // mutex. The pointer is loaded once, so clearing the observer meanwhile cannot make it null
    // between the test and the call.
    if (void (*observer)() = m_observer.load())
        observer();
}

void TBusyJobs::Count(TBusyEvent event)
{
    switch (event) {
    case TBusyEvent::PausedJobResumes:
        --m_paused;
        JobRuns();
        return;
    case TBusyEvent::JobStarts:
        JobRuns();
        return;
    case TBusyEvent::JobPauses:
        // Counted before JobStops, which reads m_paused to choose the icons: when a single running
        // job pauses, paused becomes 1, busy goes from 1 to 0 and the paused pair appears. The
        // other order would show the idle pair.
        ++m_paused;
        JobStops();
        return;
    case TBusyEvent::JobEnds:
        JobStops();
        return;
    }
    TQ_CHECK(false);
}

// The first running job: the large busy icon, and the small one animated from the next tick.
void TBusyJobs::JobRuns()
{
    if (++m_busy != 1)
        return;
    m_icons.large = res::ICON_LARGE_BUSY;
    m_icons.tray = res::ICON_LARGE_BUSY;
    m_icons.animating = true;
}

// The last running job ended or paused: the paused pair while a job is paused, else the idle pair.
void TBusyJobs::JobStops()
{
    // The old value is compared: with two jobs it reads 2, the count becomes 1 and the icons stay
    // as they are.
    if (m_busy-- != 1)
        return;
    m_icons.animating = false;
    const bool paused = m_paused.load() != 0;
    // The paused small icon is the animation's second frame, standing still.
    m_icons.small = paused ? res::ICON_BUSY_FIRST + 1 : res::ICON_SMALL;
    m_icons.large = paused ? res::ICON_LARGE_PAUSED : res::ICON_MAIN;
    m_icons.tray = m_icons.small;
}

bool TBusyJobs::AdvanceAnimation()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_icons.animating)
        return false;
    // The remainder keeps the number within the ICON_BUSY_COUNT consecutive icons, starting again
    // at ICON_BUSY_FIRST after the last.
    m_icons.small = res::ICON_BUSY_FIRST + static_cast<int>(m_frame % res::ICON_BUSY_COUNT);
    m_icons.tray = m_icons.small;
    ++m_frame;
    return true;
}

TBusyIcons TBusyJobs::Icons() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_icons;
}

// The frame counter and the observer are kept, and the observer is not called.
void TBusyJobs::Forget()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_busy = 0;
    m_paused = 0;
    m_icons = TBusyIcons{};
}

// The window's icons follow the counts (the window installs the observer).
void BusyIndicator(TBusyEvent event) { SolveShared().jobs.Note(event); }

TSolveSharedState& SolveShared()
{
    TQ_CHECK(g_shared != nullptr);
    return *g_shared;
}

// The swap takes no lock, so it belongs where no other thread is calling SolveShared(). Ownership
// stays with the caller, who can put the returned instance back later.
TSolveSharedState* InstallSolveShared(TSolveSharedState* shared)
{
    TSolveSharedState* before = g_shared;
    g_shared = shared;
    return before;
}

namespace {

// Inserting a number already there or erasing an absent one changes nothing, so callers need not
// test first.
void WriteSetOfNumbers(std::set<std::int32_t>& set, TRegisterSpinLock& lock, std::int32_t number, bool insert)
{
    TWriteSpinLockGuard guard(lock);
    if (insert)
        set.insert(number);
    else
        set.erase(number);
}

bool SetContains(const std::set<std::int32_t>& set, TRegisterSpinLock& lock, std::int32_t number)
{
    TReadSpinLockGuard guard(lock);
    return set.count(number) != 0;
}

std::vector<std::int32_t> NumbersOf(const std::set<std::int32_t>& set, TRegisterSpinLock& lock)
{
    TReadSpinLockGuard guard(lock);
    return {set.begin(), set.end()};
}

} // namespace

void TPendingProblems::Mark(std::int32_t number, bool on)
{
    {
        TCriticalSectionLock lock(m_lock);
        WriteSetOfNumbers(m_pending, m_pendingSpinLock, number, on);
        // Dropped under the same hold of the lock, so a later solve of the same number does not
        // begin with an old stop request. Erase and Clear leave that request standing.
        if (!on)
            WriteSetOfNumbers(m_stopRequested, m_stopRequestedSpinLock, number, false);
    }
}

void TPendingProblems::Erase(std::int32_t number)
{
    {
        TCriticalSectionLock lock(m_lock);
        WriteSetOfNumbers(m_pending, m_pendingSpinLock, number, false);
    }
}

void TPendingProblems::Clear()
{
    {
        TCriticalSectionLock lock(m_lock);
        TWriteSpinLockGuard guard(m_pendingSpinLock);
        m_pending.clear();
    }
}

bool TPendingProblems::IsAnyPending() const { return Count() != 0; }

std::size_t TPendingProblems::Count() const
{
    TCriticalSectionLock lock(m_lock);
    TReadSpinLockGuard guard(m_pendingSpinLock);
    return m_pending.size();
}

bool TPendingProblems::Check(std::int32_t number, bool bRequestStop)
{
    // One hold covers the test and the request, so the problem cannot leave the pending set in
    // between and a stop is recorded only for a number that is pending.
    TCriticalSectionLock lock(m_lock);
    if (!SetContains(m_pending, m_pendingSpinLock, number))
        return false;
    if (bRequestStop)
        WriteSetOfNumbers(m_stopRequested, m_stopRequestedSpinLock, number, true);
    return true;
}

bool TPendingProblems::IsStopRequested(std::int32_t number) const
{
    TCriticalSectionLock lock(m_lock);
    return SetContains(m_stopRequested, m_stopRequestedSpinLock, number);
}

std::vector<std::int32_t> TPendingProblems::Pending() const
{
    TCriticalSectionLock lock(m_lock);
    return NumbersOf(m_pending, m_pendingSpinLock);
}

std::vector<std::int32_t> TPendingProblems::StopRequested() const
{
    TCriticalSectionLock lock(m_lock);
    return NumbersOf(m_stopRequested, m_stopRequestedSpinLock);
}

std::atomic<std::int64_t>& TBoardGate::CountOf(TLaterSolveKind kind)
{
    return kind == TLaterSolveKind::DefenceSearch ? m_defenceSearches : m_fromPositionSolves;
}

// Solves of the same kind do not exclude each other: with one defence search running and no move
// shown, a second defence search is admitted while a solve from a position waits.
bool TBoardGate::MayAdmitLaterSolve(TLaterSolveKind kind)
{
    const TLaterSolveKind other =
        kind == TLaterSolveKind::DefenceSearch ? TLaterSolveKind::FromPosition : TLaterSolveKind::DefenceSearch;
    return CountOf(other).load() == 0 && m_shownMoves.load() == 0;
}

void TBoardGate::AdmitLaterSolve(TLaterSolveKind kind)
{
    std::unique_lock admission(m_admission);
    m_admitted.wait(admission, [&] { return MayAdmitLaterSolve(kind); });
    ++CountOf(kind);
}

void TBoardGate::LeaveLaterSolve(TLaterSolveKind kind)
{
    std::int64_t before = 0;
    {
        const std::lock_guard admission(m_admission);
        before = CountOf(kind)--;
    }
    m_admitted.notify_all();
    // Tested last, on the value before the decrement, when the lock is free and the waiters have
    // been woken.
    TQ_CHECK(before > 0);
}

// Admission does not look at this count, so lowering it needs neither the lock nor a wake.
void TBoardGate::EndWholeProblemSolve()
{
    --m_wholeProblemSolves;
}

std::int64_t TBoardGate::Running(TCountedSolve kind) const
{
    switch (kind) {
    case TCountedSolve::WholeProblem:
        return m_wholeProblemSolves.load();
    case TCountedSolve::DefenceSearch:
        return m_defenceSearches.load();
    case TCountedSolve::FromPosition:
        return m_fromPositionSolves.load();
    }
    TQ_CHECK(false);
    return 0;
}

bool TBoardGate::IsAnySolveOrShownMoveRunning() const
{
    return m_wholeProblemSolves.load() != 0 || m_defenceSearches.load() != 0 || m_fromPositionSolves.load() != 0 ||
           m_shownMoves.load() != 0;
}

void TBoardGate::EnterBoardAnimation()
{
    // The flag before the count: whoever sees the move counted sees it being played too, until its step
    // lowers the flag.
    RaiseMoveFlag();
    {
        const std::lock_guard<std::mutex> admission(m_admission);
        ++m_shownMoves;
    }
}

void TBoardGate::LeaveBoardAnimation()
{
    // Covers an exit that never reached MovePlayed; it changes nothing when the flag is already
    // down.
    m_movePlaying = false;
    std::uint64_t before = 0;
    {
        const std::lock_guard admission(m_admission);
        before = m_shownMoves--;
    }
    m_admitted.notify_all();
    // The window's thread may wait for the move to stand (navigation).
    WakeWindowWait();
    TQ_CHECK(before > 0);
}

void TBoardGate::LowerMoveFlag()
{
    m_movePlaying = false;
    // The window's thread may wait for the move to stand (navigation).
    WakeWindowWait();
}

void TBoardGate::BeginPaint()
{
    const std::lock_guard paints(m_paints);
    ++m_paintsUnderWay;
}

void TBoardGate::EndPaint()
{
    {
        const std::lock_guard paints(m_paints);
        --m_paintsUnderWay;
    }
    m_paintsEnded.notify_all();
}

void TBoardGate::WaitForNoPaint() const
{
    std::unique_lock paints(m_paints);
    m_paintsEnded.wait(paints, [this] { return m_paintsUnderWay.load() == 0; });
}

void TSolveGeneration::Advance()
{
    {
        const std::lock_guard lock(m_advanceLock);
        // The counter is atomic for readers that take no lock. The lock is for the sleepers:
        // without it, an advance between a sleeper's test and its sleep would go unnoticed.
        ++m_generation;
    }
    m_advanced.notify_all();
}

bool TSolveGeneration::PauseWhileCurrent(std::uint32_t generation, std::chrono::milliseconds pause) const
{
    std::unique_lock lock(m_advanceLock);
    // wait_for returns the test's last value, true once the generation has moved on, hence the
    // negation. With generation 4 and a pause of 500 ms, an advance to 5 after 200 ms gives false
    // at once, and no advance gives true after 500 ms. A generation already past gives false
    // without sleeping.
    return !m_advanced.wait_for(lock, pause, [&] { return !IsCurrent(generation); });
}

TDisplayedPositionLease::TDisplayedPositionLease(TSolveSharedState& shared, TLaterSolveKind kind)
    : m_gate(shared.board), m_kind(kind)
{
    shared.displayedProblemBusy.Raise();
    m_gate.AdmitLaterSolve(kind);
    // Comes after admission, which may take long: paints can begin during that wait, so an earlier
    // test would prove nothing by now.
    m_gate.WaitForNoPaint();
}

TDisplayedPositionLease::~TDisplayedPositionLease() { m_gate.LeaveLaterSolve(m_kind); }

void TSolveRunHeuristics::ApplyTo(TChessboard& position) const { ApplyToPosition(m_settings, position); }

void TSolveRunHeuristics::CaptureFrom(const TChessboard& position, BYTE bLaterPosition)
{
    CaptureFromPosition(m_settings, position, bLaterPosition);
}
