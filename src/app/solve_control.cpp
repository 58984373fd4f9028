#include "app/solve_control.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>
#include <wx/window.h>

#include "app/defence_search_thread.h"
#include "app/displayed_problem.h"
#include "app/free_play_thread.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/position_setting.h"
#include "app/precalc_commands.h"
#include "app/problem_clocks.h"
#include "app/settings.h"
#include "app/solve_from_position.h"
#include "app/solve_reports.h"
#include "app/solve_thread.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/stored_variants.h"
#include "app/ui_dispatch.h"
#include "engine/shell/solve.h"
#include "problems/chess_problem.h"
#include "registers/temporary/solved_register.h"
#include "problems/collection.h"
#include "registers/global/global_register.h"
#include "problems/collection_reader.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// A solve thread, the serial it was started with and whether its body has returned.
struct TSolveThread {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> done;
    std::uint64_t serial = 0;
};
std::mutex g_threadsLock;
std::list<TSolveThread> g_threads;
// The serial of the last thread started; guarded by g_threadsLock.
std::uint64_t g_lastSolveThreadSerial = 0;
std::atomic<std::int64_t> g_startDelayMsForTesting{0};
std::atomic<bool> g_startFailsForTesting{false};
// The looks of the window's wait for an idle engine.
std::atomic<std::uint64_t> g_engineIdleLooks{0};

// Joins the threads whose body has returned.
void JoinFinishedThreads()
{
    std::list<TSolveThread> finished;
    {
        std::lock_guard lock(g_threadsLock);
        for (auto it = g_threads.begin(); it != g_threads.end();) {
            if (it->done->load()) {
                finished.splice(finished.end(), g_threads, it++);
            } else {
                ++it;
            }
        }
    }
    for (TSolveThread& t : finished)
        if (t.thread.joinable())
            t.thread.join();
}

} // namespace

void StartSolveThread(std::function<void()> body, std::optional<platform::ThreadPriority> priority)
{
    JoinFinishedThreads();
    auto done = std::make_shared<std::atomic<bool>>(false);
    const std::chrono::milliseconds delay{g_startDelayMsForTesting.load()};
    std::lock_guard lock(g_threadsLock);
    try {
        if (g_startFailsForTesting.load())
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        // The system's default stack of a thread (8 MiB here) is more than the 2048 bytes per ply that
        // the longest stipulation (599 plies) asks of a solve thread, and never below 1 MiB.
        g_threads.push_back(TSolveThread{std::thread([body = std::move(body), done, delay, priority] {
                                             if (priority)
                                                 platform::SetCurrentThreadPriority(*priority);
                                             // A test's delay before the body, to let a start overtake this thread.
                                             if (delay.count() > 0)
                                                 std::this_thread::sleep_for(delay);
                                             body();
                                             done->store(true);
                                             WakeWindowWait();
                                         }),
                                         done, ++g_lastSolveThreadSerial});
    } catch (const std::system_error& e) {
        // The system's reason alone ("Resource temporarily unavailable") does not say what failed.
        throw std::system_error(e.code(), "the solve thread could not be started");
    }
}

std::uint64_t LastSolveThreadSerial()
{
    std::lock_guard lock(g_threadsLock);
    return g_lastSolveThreadSerial;
}

void SetSolveThreadStartDelayForTesting(std::chrono::milliseconds delay) { g_startDelayMsForTesting.store(delay.count()); }

void SetSolveThreadStartFailureForTesting(bool fail) { g_startFailsForTesting.store(fail); }

std::uint64_t EngineIdleLooksForTesting() { return g_engineIdleLooks.load(); }

bool IsSolveThreadStartedAfterRunning(std::uint64_t serial)
{
    std::lock_guard lock(g_threadsLock);
    for (const TSolveThread& t : g_threads)
        if (t.serial > serial && !t.done->load())
            return true;
    return false;
}

namespace {

// A stop for every thread stands (the user's, the close's, or the engine's own
// once it has what it was asked for): a pause or a resume given before the
// threads have ended would write over it, and the solve would then run on, or
// stay parked, under a stop command still waiting for it.
bool IsStopForAllStanding(const TChessProblem& problem)
{
    const TSchedulerState& state = problem.ReadRun().m_schedulerState;
    return problem.ReadRun().m_userCommands.IsStopRequested() ||
           (state.State() >= SCHEDULER_STOP && state.Owner() == kAllBranches);
}

// The whole solve is paused: its scheduler holds every branch, or the user's
// pause stands in a record that a solve's start has made and whose scheduler
// has not yet taken it (a stop ends the pause).
bool IsWholeSolvePaused(const TChessProblem& problem)
{
    const TSchedulerState& state = problem.ReadRun().m_schedulerState;
    if (IsStopForAllStanding(problem))
        return false;
    return (state.State() == SCHEDULER_PAUSE && state.Owner() == kAllBranches) ||
           problem.ReadRun().m_userCommands.IsPauseRequested();
}

bool IsEngineIdle(TChessProblem& problem)
{
    return problem.ReadRun().m_counters.IsEngineIdle();
}

// Without the window, the wait is woken by the flag's rise; the bound only
// looks again at a problem whose solve record was replaced meanwhile.
constexpr std::uint32_t kEngineIdleBoundMs = 100;

// While the window's thread waits for an engine, the rise of any record's idle
// flag wakes it. A stop given from within the wait (which serves the window)
// waits inside it: the wake stays until the outer one ends.
class TEngineIdleWake {
public:
    TEngineIdleWake()
    {
        if (s_nWaits++ == 0)
            TSolveCounters::SetEngineIdleObserver(&WakeWindowWait);
    }
    ~TEngineIdleWake()
    {
        if (--s_nWaits == 0)
            TSolveCounters::SetEngineIdleObserver(nullptr);
    }
    TEngineIdleWake(const TEngineIdleWake&) = delete;
    TEngineIdleWake& operator=(const TEngineIdleWake&) = delete;

private:
    // The waits under way, on the window's thread only.
    static inline int s_nWaits = 0;
};

// Keeps the window's messages flowing until the engine run of the problem has
// returned, asleep in the toolkit's event wait until a message, a task handed
// to the window or the engine's return wakes it; a wait nested in this one (a
// second stop) returns first, and this one then looks again at once. Without
// an event loop (batch use) the thread sleeps until the flag's rise wakes it.
void WaitForEngineIdle(TChessProblem& problem)
{
    if (IsEngineIdle(problem))
        return;
    if (!wxTheApp || !wxThread::IsMain() || !wxEventLoopBase::GetActive()) {
        while (!problem.WaitUntilEngineIdle(kEngineIdleBoundMs)) {
        }
        return;
    }
    const TEngineIdleWake wake;
    // The flag may have risen before the wake was set: the first look comes before the first sleep.
    (void)ServeWindowUntil([&] {
        ++g_engineIdleLooks;
        return IsEngineIdle(problem);
    });
}

void ClearStatusAndRepaint()
{
    SetStatusText(L"");
    RepaintMainWindow(false);
}

} // namespace

void RequestSchedulerState(TChessProblem& problem, std::uint8_t state, std::int16_t owner)
{
    problem.Run().m_schedulerState.Set(state, owner);
}

void StopSolving()
{
    if (SolveShared().variantPresentation.IsActive())
        StopVariantPresentation();
    if (SolveShared().mainVariantPlay.IsActive() || SolveShared().variantPresentation.IsActive()) {
        SolveShared().mainVariantPlay.End();
        if (DisplayedProblem().variantPresentationCount.load() != 0)
            SolveShared().variantPresentation.Start();
        SetStatusText(L"");
        RequestMenuRefresh();
        RepaintMainWindow(false);
    }
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || !CheckProblemPending(problem->m_nNumber, true)) {
        SolveShared().mainVariantPlay.End();
        return;
    }
    const std::int32_t number = problem->m_nNumber;
    if (IsWholeSolvePaused(*problem))
        BusyIndicator(TBusyEvent::PausedJobResumes);
    problem->Run().m_userCommands.RequestStop();
    problem->Run().m_schedulerState.StopAll();
    // A fixed pause, not a wait: the engine gets 50 ms to end before the window says a register load holds it up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The engine ends its run only once the precalculated data it is loading is in.
    if (GetGlobalRegistersBeingLoadedCount() != 0)
        SetStatusText(L"Global register load pending. Stopping may take a few seconds...");
    RepaintMainWindow(false);
    WaitForEngineIdle(*problem);
    ErasePendingProblem(number);
    SolveShared().mainVariantPlay.End();
    if (IsStopRequested(number))
        SetStatusText(SelectTextByLanguage(L"Zatrzymywanie w toku...", L"Stop pending...", L"Зупинка триває..."));
    RepaintMainWindow(false);
}

void PauseSolving(bool oneThread)
{
    if (SolveShared().mainVariantPlay.PauseIfActive()) {
        RequestMenuRefresh();
        oneThread = false;
    } else if (SolveShared().variantPresentation.PauseIfActive()) {
        RequestMenuRefresh();
        return;
    }
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || !IsCurrentProblemPending() || IsStopForAllStanding(*problem))
        return;
    const bool wasPaused = IsWholeSolvePaused(*problem);
    const bool onlyOne = oneThread && SolveShared().peekedThread.IsOneThreadPeeked();
    if (onlyOne)
        RequestSchedulerState(*problem, SCHEDULER_PAUSE, SolveShared().peekedThread.Branch());
    else
        problem->PauseWholeSolve();
    if (!onlyOne && !wasPaused) {
        SetProblemClocksRunning(problem, false);
        BusyIndicator(TBusyEvent::JobPauses);
    }
    // A fixed pause, not a wait: the workers park at their next poll, and the repaint after 50 ms mostly shows them parked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void ResumeSolving()
{
    if (SolveShared().mainVariantPlay.ResumeIfPaused()) {
        const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
        if (displayed && displayed->m_shPliesLeft != 0) {
            RepaintMainWindow(false);
            StartSolve(false);
            return;
        }
        SolveShared().mainVariantPlay.End();
    } else if (!SolveShared().mainVariantPlay.IsActive() &&
               !SolveShared().variantPresentation.IsActive()) {
        TChessProblem* problem = DisplayedProblem().currentProblem.load();
        if (!problem || !IsCurrentProblemPending() || IsStopForAllStanding(*problem))
            return;
        TSchedulerState& state = problem->Run().m_schedulerState;
        const bool onlyOnePaused = state.State() == SCHEDULER_PAUSE && state.Owner() != kAllBranches;
        problem->ResumeWholeSolve();
        // Anything but a one-thread pause counts as the whole solve resuming: the menu and the start
        // button offer Resume only for a paused solve, so the job counted here is one counted paused.
        if (!onlyOnePaused) {
            SetProblemClocksRunning(problem, true);
            BusyIndicator(TBusyEvent::PausedJobResumes);
        }
        RepaintMainWindow(false);
        RequestMenuRefresh();
        return;
    }
    (void)SolveShared().variantPresentation.ResumeIfPaused();
    RequestMenuRefresh();
    RepaintMainWindow(false);
}

void ReorderFirstMoveAnalysis(std::uint16_t level, std::int16_t owner, std::uint8_t action)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem || !CheckProblemPending(problem->m_nNumber, false))
        return;
    // A skipped or reordered first move leaves an all-solutions analysis
    // incomplete: it must not be stored as if it were whole.
    if (problem->m_byLastSolveMode & SOLVEMODE_ALL_KEYS)
        if (TChessboardRegister<bool>* reg = problem->GetSolvedSubproblemsRegister())
            reg->m_bNoSave = true;
    // Level 599 names the first moves at the problem's stipulated plies (in
    // plies, not moves: see ResolveReorderLevel); a later position's root lies
    // below them and serves the request all the same, as a root serves one of
    // any level.
    problem->Run().m_schedulerState.RequestReorder(owner, ResolveReorderLevel(level, problem->m_shPlies), action);
    ClearStatusAndRepaint();
}

void StopAllSolves()
{
    SolveShared().generation.Advance();
    const bool anyPending = SolveShared().pending.IsAnyPending();
    {
        TCriticalSectionLock lock(g_collectionLock);
        for (auto& [number, problem] : g_openCollection.m_problems)
            if (problem) {
                // A paused solve counts as busy again until it ends, as the stop command has it.
                if (IsWholeSolvePaused(*problem))
                    BusyIndicator(TBusyEvent::PausedJobResumes);
                // Also a solve whose engine has not started yet: it checks this flag first.
                problem->Run().m_userCommands.RequestStop();
                problem->Run().m_schedulerState.StopAll();
            }
    }
    // A fixed pause, not a wait: the stopped solves get 300 ms to end, and are then forgotten without waiting for their threads.
    if (anyPending)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SolveShared().pending.Clear();
}

bool WaitForSolveThreads(std::chrono::milliseconds timeout)
{
    // The threads' reports arrive as window messages, served meanwhile; each thread's end wakes the wait.
    (void)ServeWindowUntil([] { return RunningSolveThreadCount() == 0; }, std::chrono::steady_clock::now() + timeout);
    JoinFinishedThreads();
    std::lock_guard lock(g_threadsLock);
    return g_threads.empty();
}

std::size_t RunningSolveThreadCount()
{
    std::lock_guard lock(g_threadsLock);
    std::size_t running = 0;
    for (const TSolveThread& t : g_threads)
        if (!t.done->load())
            ++running;
    return running;
}

void EndProcessIfSolveThreadsRun(int exitCode)
{
    // No thread starts any more: once none runs, every one left has ended and is joined.
    if (RunningSolveThreadCount() == 0) {
        JoinFinishedThreads();
        return;
    }
    // The C streams are flushed, as the normal end would; nothing is destroyed under the threads.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

// ---------------------------------------------------------------------------
// The start of a solve, which picks the thread.

namespace {

// Starts a solve thread of the problem. A thread the system
// cannot start ends the solve as an error on its thread would: the problem
// leaves the pending sets, the board is no longer busy and the warning box
// says why. False then.
bool StartPendingSolveThread(TChessProblem& problem, std::function<void()> body)
{
    try {
        // Below the window's priority by default, so that the window answers while the engine
        // runs; the engine's own threads start from this one's.
        StartSolveThread(std::move(body), platform::ThreadPriorityFromValue(problem.m_nThreadPriority));
        return true;
    } catch (...) {
        ReportSolveThreadError(problem, SolveErrorText());
        return false;
    }
}

// The show-whole-main-variant play goes on with F5 on the position reached.
void StartNextSolve()
{
    StartSolve(false);
}

// Starts the free-play move thread for the displayed position.
void StartFreePlayMove(TChessProblem& problem, TChessboard& displayed)
{
    const TSolveRequest request{&problem, NewSolveId(), SolveShared().generation.Current()};
    TChessboard* position = &displayed;
    (void)StartPendingSolveThread(problem, [request, position] { FreePlayMoveThread(request, position); });
}

// Leaves the position-setting mode before a solve of the start position;
// false when the position does not validate.
bool LeavePositionSettingMode(TChessProblem& problem)
{
    if (&problem != DisplayedProblem().currentProblem.load() || !IsSettingAtStart())
        return true;
    return TogglePositionSettingMode();
}

// The engine solves with the threads the options give (or the problem's own
// THREADS): a start position built for another count is replaced, and the
// window shows the new one, ready for the solve.
void ApplyRequestedThreadCount(TChessProblem& problem)
{
    const TChessboard* before = problem.GetStartPosition();
    problem.SetThreadCount(problem.m_byRequestedThreads);
    TChessboard* start = problem.GetStartPosition();
    if (start == before)
        return;
    start->m_shPliesLeft = start->m_shPliesAtStart = problem.m_shPlies;
    start->TryValidatePosition(true);
    if (auto* reg = problem.GetSolvedSubproblemsRegister())
        reg->SetProblemPosition(*start, nullptr);
    if (DisplayedProblem().currentProblem.load() == &problem)
        SetDisplayedPosition(start, false);
}

} // namespace

void ReplaceStartPositionForEngine(TChessProblem& problem, BYTE threads)
{
    // The window keeps showing its copy of the start position (the same
    // squares) until the solve reports; the engine's restart callback shows it
    // again after an accepted proposal.
    RunOnUiThread([&problem, threads] { problem.SetThreadCount(threads); });
}

namespace {

// The window painted before the next step (the removal text and the
// register's count shown while the register is cleared); on the window's own
// thread only, elsewhere it is asked to repaint.
void PaintMainWindowAtOnce()
{
    wxWindow* window = MainWindowOrNull();
    if (window == nullptr || !wxThread::IsMain()) {
        InvalidateProgressPanel();
        return;
    }
    window->Refresh(false);
    window->Update();
}

void StartWholeProblemSolve(TChessProblem& problem, bool variant)
{
    MarkCurrentProblemPending(true);
    RepaintMainWindow(false);
    problem.Run().m_userCommands.ClearStop();
    problem.Run().m_userCommands.ClearPause();
    // Bits 0-1 of the solve mode: one solution or all of them.
    problem.m_byLastSolveMode = static_cast<BYTE>((problem.m_byLastSolveMode & ~(SOLVEMODE_STOP_AT_FIRST_KEY | SOLVEMODE_ALL_KEYS)) |
                                                  (variant ? SOLVEMODE_ALL_KEYS : SOLVEMODE_STOP_AT_FIRST_KEY));
    // The solutions wanted, which the engine rebuilds the mode from when it
    // prepares an attempt anew (an accepted thread-count proposal, each
    // regression attempt): all keys stay all keys.
    problem.m_bySolveModeRequest = variant ? 2 : 1;
    problem.m_byRequestedThreads = static_cast<BYTE>(std::min(SolveShared().threadCount.Count(), 255));
    ApplyRequestedThreadCount(problem);
    // A start from the corner of the start button asks the solved-problem record
    // first, and keeps the temporary register for it; the click is used up.
    const bool bAnswerFromRecord = TakeSolveButtonCornerClick();
    if (Settings().clearRegisterOnStartSolving && !bAnswerFromRecord) {
        SetStatusText(SelectTextByLanguage(
            L"Usuwanie danych tymczasowych z pamięci...\n(opcja czyszczenia tych danych przy rozpoczęciu rozwiązywania "
            L"jest włączona)",
            L"Removing temporary data from memory...\n(the option to clear this data on start solving is on)",
            L"Видалення тимчасових даних з пам'яті...\n(опцію очищення цих даних на початку розв'язування увімкнено)"));
        SolveShared().paints.BeginRegisterClearing();
        PaintMainWindowAtOnce();
        problem.GetTemporaryRegister()->Clear(0, false);
        SolveShared().paints.EndRegisterClearing();
        InvalidateProgressPanel();
    }
    TStartPositionPromise startShown = SolveShared().paints.PromiseStartPosition();
    // The start's own fixed pause once the start position is awaited, before the thread starts; not a wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const TSolveRequest request{&problem, NewSolveId(), SolveShared().generation.Current(), bAnswerFromRecord,
                                StartNextSolve, CurrentSolveOptions()};
    BeginStartPositionCopy(problem, request.solveId);
    // The thread holds the only copy of the promise: one that cannot start drops it, and it is awaited no more.
    if (!StartPendingSolveThread(problem, [request, startShown = std::move(startShown)] {
            SolveProblemThread(request, startShown);
        }))
        EndStartPositionCopy(problem, request.solveId, problem.GetStartPosition());
}

} // namespace

void StartSolve(bool variant)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!problem || !displayed)
        return;
    if (IsStopRequested(problem->m_nNumber))
        return;
    if (SolveShared().mainVariantPlay.ResumeIfPaused()) {
        if (displayed->m_shPliesLeft == 0) {
            SolveShared().mainVariantPlay.End();
            (void)SolveShared().variantPresentation.ResumeIfPaused();
            RequestMenuRefresh();
            RepaintMainWindow(false);
            return;
        }
        RepaintMainWindow(false);
    } else if (SolveShared().variantPresentation.ResumeIfPaused()) {
        RequestMenuRefresh();
        RepaintMainWindow(false);
        return;
    }
    if (IsCurrentProblemPending()) {
        ShowMessageBoxByLanguage(MainWindowOrNull(),
                                 SelectTextByLanguage(L"Trwa już rozwiązywanie bieżącego problemu",
                                                      L"Search for solution of the current problem is pending",
                                                      L"Пошук розв'язку поточної задачі вже триває"),
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
        return;
    }
    // The problem of a generation or verification is pending (the box above); a solve of another
    // problem meanwhile is refused with the status text, since the run frees every loaded register,
    // also one the solve would hold; no main-variant play is left waiting for the refused solve.
    if (RefuseWhilePrecalcWorkRuns()) {
        SolveShared().mainVariantPlay.End();
        RequestMenuRefresh();
        return;
    }
    const bool atStart = displayed == ShownStartPosition(problem);
    if (IsPositionSettingMode() && atStart && !LeavePositionSettingMode(*problem))
        return;
    if (problem->GetType() == 4) {
        StartFreePlayMove(*problem, *displayed);
        return;
    }
    if (atStart) {
        StartWholeProblemSolve(*problem, variant);
        return;
    }
    if (displayed->m_shPliesLeft == 0)
        return;
    MarkCurrentProblemPending(true);
    RepaintMainWindow(false);
    problem->Run().m_userCommands.ClearStop();
    problem->Run().m_userCommands.ClearPause();
    // The corner of the start button asks the record of solved sub-problems first.
    const TSolveRequest request{problem, NewSolveId(), SolveShared().generation.Current(),
                                TakeSolveButtonCornerClick(), StartNextSolve, CurrentSolveOptions()};
    if (displayed->m_shPliesLeft & 1) {
        // Bits 0-1 of the solve mode: one solution or all of them.
        problem->m_byLastSolveMode = static_cast<BYTE>(
            (problem->m_byLastSolveMode & ~(SOLVEMODE_STOP_AT_FIRST_KEY | SOLVEMODE_ALL_KEYS)) |
            (variant ? SOLVEMODE_ALL_KEYS : SOLVEMODE_STOP_AT_FIRST_KEY));
        // The displayed position's plies at the start of the search stay (the moves made count from them): the
        // thread solves on its own copy, which it gives the plies left at its start and its plies back at its end.
        (void)StartPendingSolveThread(*problem,
                                      [request, displayed] { SolveFromPositionThread(request, displayed); });
    } else {
        const bool bQuick = !variant;
        // A defence search of another problem may still be running: it gets the processor once first.
        if (SolveShared().board.Running(TCountedSolve::DefenceSearch) != 0)
            std::this_thread::yield();
        (void)StartPendingSolveThread(
            *problem, [request, displayed, bQuick] { DefenceSearchThread(request, displayed, bQuick); });
    }
}
