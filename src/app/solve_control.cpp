#include "app/solve_control.h"

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/problem_clocks.h"
#include "app/settings.h"
#include "app/solve_reports.h"
#include "app/status_text.h"
#include "app/stored_variants.h"
#include "app/ui_dispatch.h"
#include "engine/runner/solve_settings.h"
#include "engine/runner/solve_entry.h"
#include "problems/chess_problem.h"
#include "registers/temporary/solved_register.h"
#include "problems/collection.h"
#include "registers/global/global_register.h"
#include "problems/collection_reader.h"
#include "registers/temporary/aggregated_register.h"

std::atomic<int>& BusyJobCount()
{
    static std::atomic<int> value{0};
    return value;
}

std::atomic<int>& PausedJobCount()
{
    static std::atomic<int> value{0};
    return value;
}

std::atomic<int>& WholeProblemSolveRunning()
{
    static std::atomic<int> value{0};
    return value;
}

std::atomic<std::uint32_t>& SolveGeneration()
{
    static std::atomic<std::uint32_t> value{0};
    return value;
}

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

namespace {
thread_local const TChessProblem* t_solvingProblem = nullptr;
} // namespace

const TChessProblem* ProblemOfThisSolveThread() { return t_solvingProblem; }

TSolveThreadProblem::TSolveThreadProblem(const TChessProblem* problem) : m_previous(t_solvingProblem)
{
    t_solvingProblem = problem;
}

TSolveThreadProblem::~TSolveThreadProblem() { t_solvingProblem = m_previous; }

void StartSolveThread(std::function<void()> body)
{
    JoinFinishedThreads();
    auto done = std::make_shared<std::atomic<bool>>(false);
    const std::chrono::milliseconds delay{g_startDelayMsForTesting.load()};
    std::lock_guard lock(g_threadsLock);
    g_threads.push_back(TSolveThread{std::thread([body = std::move(body), done, delay] {
                                         if (delay.count() > 0)
                                             std::this_thread::sleep_for(delay);
                                         body();
                                         done->store(true);
                                     }),
                                     done, ++g_lastSolveThreadSerial});
}

std::uint64_t LastSolveThreadSerial()
{
    std::lock_guard lock(g_threadsLock);
    return g_lastSolveThreadSerial;
}

void SetSolveThreadStartDelayForTesting(std::chrono::milliseconds delay) { g_startDelayMsForTesting.store(delay.count()); }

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
    return std::atomic_ref<const BYTE>(problem.ReadRun().m_bUserStop).load() != 0 ||
           (state.State() >= SCHEDULER_STOP && state.Owner() == kAllBranches);
}

bool IsEngineIdle(TChessProblem& problem)
{
    return problem.ReadRun().m_bEngineIdle.load() != 0;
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
    if (RunStates().variantPresentationState != 0)
        StopVariantPresentation();
    if (RunStates().mainVariantPlayState != 0 || RunStates().variantPresentationState != 0) {
        RunStates().mainVariantPlayState = 0;
        if (VariantPresentationCount().load() != 0)
            RunStates().variantPresentationState = 1;
        SetStatusText(L"");
        RequestMenuRefresh();
        RepaintMainWindow(false);
    }
    TChessProblem* problem = CurrentProblem().load();
    if (!problem || !CheckProblemPending(problem->m_nNumber, true)) {
        RunStates().mainVariantPlayState = 0;
        return;
    }
    const std::int32_t number = problem->m_nNumber;
    if (problem->Run().m_schedulerState.State() == SCHEDULER_PAUSE && problem->Run().m_schedulerState.Owner() == kAllBranches)
        BusyIndicator(2);
    std::atomic_ref<BYTE>(problem->Run().m_bUserStop).store(1);
    problem->Run().m_schedulerState.StopAll();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // The engine ends its run only once the precalculated data it is loading is in.
    if (GetGlobalRegistersBeingLoadedCount() != 0)
        SetStatusText(L"Global register load pending. Stopping may take a few seconds...");
    RepaintMainWindow(false);
    wxWindow* window = MainWindowOrNull();
    while (!IsEngineIdle(*problem)) {
        PumpWindowMessages(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ErasePendingProblem(number);
    RunStates().mainVariantPlayState = 0;
    if (IsStopRequested(number))
        SetStatusText(SelectTextByLanguage(L"Zatrzymywanie w toku...", L"Stop pending...", L"Зупинка триває..."));
    RepaintMainWindow(false);
}

void PauseSolving(bool oneThread)
{
    if (RunStates().mainVariantPlayState != 0) {
        RunStates().mainVariantPlayState = 2;
        RequestMenuRefresh();
        oneThread = false;
    } else if (RunStates().variantPresentationState != 0) {
        RunStates().variantPresentationState = 2;
        RequestMenuRefresh();
        return;
    }
    TChessProblem* problem = CurrentProblem().load();
    if (!problem || !IsCurrentProblemPending() || IsStopForAllStanding(*problem))
        return;
    TSchedulerState& state = problem->Run().m_schedulerState;
    const bool wasPaused = state.State() == SCHEDULER_PAUSE && state.Owner() == kAllBranches;
    const int peeked = RunStates().peekedThreadIndex.load();
    const bool onlyOne = oneThread && peeked != -1;
    RequestSchedulerState(*problem, SCHEDULER_PAUSE, onlyOne ? RunStates().peekedThreadBranch.load() : kAllBranches);
    if (!onlyOne && !wasPaused) {
        SetProblemClocksRunning(problem, false);
        BusyIndicator(-1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    RepaintMainWindow(false);
    RequestMenuRefresh();
}

void ResumeSolving()
{
    if (RunStates().mainVariantPlayState == 2) {
        RunStates().mainVariantPlayState = 1;
        const TChessboard* displayed = DisplayedPosition().load();
        if (displayed && displayed->m_shPliesLeft != 0) {
            RepaintMainWindow(false);
            StartSolve(false);
            return;
        }
        RunStates().mainVariantPlayState = 0;
    } else if (RunStates().mainVariantPlayState == 0 && RunStates().variantPresentationState == 0) {
        TChessProblem* problem = CurrentProblem().load();
        if (!problem || !IsCurrentProblemPending() || IsStopForAllStanding(*problem))
            return;
        TSchedulerState& state = problem->Run().m_schedulerState;
        const bool onlyOnePaused = state.State() == SCHEDULER_PAUSE && state.Owner() != kAllBranches;
        state.SetNormal();
        if (!onlyOnePaused) {
            SetProblemClocksRunning(problem, true);
            BusyIndicator(2);
        }
        RepaintMainWindow(false);
        RequestMenuRefresh();
        return;
    }
    if (RunStates().variantPresentationState == 2)
        RunStates().variantPresentationState = 1;
    RequestMenuRefresh();
    RepaintMainWindow(false);
}

void ReorderFirstMoveAnalysis(std::uint16_t level, std::int16_t owner, std::uint8_t action)
{
    TChessProblem* problem = CurrentProblem().load();
    if (!problem || !CheckProblemPending(problem->m_nNumber, false))
        return;
    // A skipped or reordered first move leaves an all-solutions analysis
    // incomplete: it must not be stored as if it were whole.
    if (problem->m_byLastSolveMode & SOLVEMODE_ALL_KEYS)
        if (TChessboardRegister<bool>* reg = problem->GetSolvedSubproblemsRegister())
            reg->m_bNoSave = true;
    problem->Run().m_schedulerState.RequestReorder(owner, ResolveReorderLevel(level, problem->m_shPlies), action);
    ClearStatusAndRepaint();
}

void StopAllSolves()
{
    ++SolveGeneration();
    bool anyPending = false;
    {
        TReadSpinLockGuard guard(PendingProblemsSpinLock());
        anyPending = !PendingProblems().empty();
    }
    {
        TCriticalSectionLock lock(g_collectionLock);
        for (auto& [number, problem] : g_openCollection.m_problems)
            if (problem) {
                // Also a solve whose engine has not started yet: it checks this flag first.
                std::atomic_ref<BYTE>(problem->Run().m_bUserStop).store(1);
                problem->Run().m_schedulerState.StopAll();
            }
    }
    if (anyPending)
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    TCriticalSectionLock lock(PendingProblemsLock());
    TWriteSpinLockGuard guard(PendingProblemsSpinLock());
    PendingProblems().clear();
}

bool WaitForSolveThreads(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    wxWindow* window = MainWindowOrNull();
    while (RunningSolveThreadCount() != 0 && std::chrono::steady_clock::now() < deadline) {
        PumpWindowMessages(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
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

void BusyIndicator(int event)
{
    // The main window's icon follows the counts on its busy timer.
    if (event == 2) {
        --PausedJobCount();
        event = 1;
    } else if (event == -1) {
        ++PausedJobCount();
        event = 0;
    }
    if (event > 0)
        ++BusyJobCount();
    else
        --BusyJobCount();
}
