// Generation, verification and files scan commands, each returning when its
// run has ended: a generation (composite or not) on the UI thread, each
// verification on a thread of its own while the UI thread serves the window.
#include "app/precalc_commands.h"

#include <wx/app.h>
#include <wx/defs.h>
#include <wx/evtloop.h>
#include <wx/thread.h>
#include <wx/string.h>
#include <wx/window.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/clipboard.h"
#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/heuristics_request.h"
#include "app/language_texts.h"
#include "app/position_utilities.h"
#include "app/precalc_files_status.h"
#include "app/problem_clocks.h"
#include "app/progress_callback.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/ui_dispatch.h"
#include "engine/shell/precalc.h"
#include "engine/shell/solve.h"
#include "engine/shell/positions.h"
#include "board/fen_placement.h"
#include "platform/system_info.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/scheduler_state.h"
#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/position_type.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/register_environment.h"

namespace {

std::atomic<bool> g_running{false};
// The problem a generation or verification runs as a solve of, while it is marked: the run polls
// its scheduler state, through which the stop and pause commands of that problem reach it.
std::atomic<TChessProblem*> g_runProblem{nullptr};
std::mutex g_workerLock;
platform::ThreadHandle g_worker;

// The scheduler state of the run's problem, null while no run marks one.
TSchedulerState* RunsSchedulerState()
{
    TChessProblem* problem = g_runProblem.load();
    return problem ? &problem->Run().m_schedulerState : nullptr;
}

// A stop of the run's problem ends the run.
bool IsPrecalcStopRequested()
{
    const TSchedulerState* state = RunsSchedulerState();
    return state && state->State() >= SCHEDULER_STOP;
}

// Any other state but the normal one (a pause, of every thread or of one, or a reorder request,
// which no run serves) holds the run until the state is normal again or a stop comes.
bool IsPrecalcPauseRequested()
{
    const TSchedulerState* state = RunsSchedulerState();
    return state && state->State() != SCHEDULER_NORMAL && state->State() < SCHEDULER_STOP;
}

// The run's problem stopped for every thread, as the stop command stops a solve: a problem paused
// for all first counts its job running again, so that no job stays counted paused.
void StopTheRunsProblem()
{
    TSchedulerState* state = RunsSchedulerState();
    if (!state)
        return;
    if (state->State() == SCHEDULER_PAUSE && state->Owner() == kAllBranches)
        BusyIndicator(TBusyEvent::PausedJobResumes);
    state->StopAll();
}
// Down from the start of a verification until its parallel pass begins, then up.
std::atomic<bool> g_verifyPassRunning{false};

const wchar_t* const kRunningText = L"A generation or verification of precalculated data is running";

std::wstring WideFromUtf8(const std::string& text) { return wxString::FromUTF8(text).ToStdWstring(); }

void PostStatus(const std::wstring& text)
{
    PostToUiThread([text] {
        SetStatusText(text);
        RepaintMainWindow(false);
    });
}

// Every progress report takes the status text, also right after a command
// refused while the work runs.
void PostProgressStatus(const std::wstring& text)
{
    PostStatus(text);
}

// True once the main window is closing (or gone): a run on the UI thread then stops and asks nothing more.
bool IsMainWindowClosing()
{
    wxWindow* window = MainWindowOrNull();
    return !window || window->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(window));
}

// A box of the worker, owned by the main window, shown on the UI thread; its answer (wxCANCEL when the
// window is gone or closing: the run is stopping then, and a box owned by a closed window runs a loop of
// its own, in which the window could be deleted under it).
int AskOnUiThread(const std::wstring& text, TCaption caption, long style)
{
    try {
        return RunOnUiThread([&] {
            return IsMainWindowClosing() ? static_cast<int>(wxCANCEL)
                                         : ShowMessageBoxByLanguage(MainWindowOrNull(), text, caption, style);
        });
    } catch (...) {
        return wxCANCEL;
    }
}

void InformOnUiThread(const std::wstring& text) { AskOnUiThread(text, TCaption::Information, wxOK | wxICON_INFORMATION); }

// The fix questions of a verification are captioned with this word in every language.
const wchar_t* const kFixQuestionCaption = L"Question";

int AskFixOnUiThread(const std::wstring& text, long style)
{
    try {
        return RunOnUiThread([&] {
            return IsMainWindowClosing() ? static_cast<int>(wxCANCEL)
                                         : ShowMessageBox(MainWindowOrNull(), text, kFixQuestionCaption, style);
        });
    } catch (...) {
        return wxCANCEL;
    }
}

// A verification's pass runs on at most as many threads as there are physical cores.
int VerificationThreads() { return std::clamp(static_cast<int>(platform::GetProcessorCount(false)), 1, 64); }

bool IsCompositeTypeName(const std::string& name) { return name.find('+') != std::string::npos; }

// The type a verification of the displayed position works on; none (and the status text says why) when
// no position is shown or its type is composite, whose data the verification cannot check. A type that
// has no data (bare kings, more men than any data holds) is verified all the same: the run tells that
// there is no information about it.
std::optional<std::string> TypeOfDisplayed()
{
    const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!displayed) {
        SetStatusText(L"No position");
        return std::nullopt;
    }
    std::string name = GetRegisterTypeNameOfPosition(*displayed);
    if (IsCompositeTypeName(name)) {
        SetStatusText(L"Only standard position types of at most five men besides the kings can be generated");
        return std::nullopt;
    }
    return name;
}

// The displayed problem's temporary register during a generation or a verification.
constexpr DWORD kRunTempRegisterBuckets = 0x4000;

// Before a generation or a verification asks its questions (UI thread): every
// loaded register goes, and the displayed problem's temporary register shrinks
// to kRunTempRegisterBuckets buckets (keeping what fits), so that the run has
// the memory.
void FreeMemoryForRun()
{
    TGlobalRegisterManager::Instance().Reset(false);
    if (TChessProblem* problem = DisplayedProblem().currentProblem.load())
        if (TAggregatedTemporaryChessboardRegister* reg = problem->GetTemporaryRegister())
            reg->ResizeBuckets(kRunTempRegisterBuckets, true);
}

// The settings of a run: the precalculated-data quota raised to 90 % of the
// physical memory, and the settings that slow a run down switched off with
// the user's consent; the previous values come back at its end.
// The temporary register's share of the physical memory during a run, at most.
constexpr std::uint8_t kRunTempRegisterRatio = 3;

// The displayed problem's temporary register takes the limits of the current ratio (UI thread).
void ApplyTempRegisterLimits()
{
    if (TChessProblem* problem = DisplayedProblem().currentProblem.load())
        if (TAggregatedTemporaryChessboardRegister* reg = problem->GetTemporaryRegister())
            reg->SetMemoryLimits();
}

struct TRunSettings {
    bool bPackedOff = false;
    bool bDiskOff = false;
    // A verification leaves the displayed problem's temporary register at the
    // reduced limits until they are next set; a generation puts them back.
    bool bKeepReducedTempLimits = false;
    TGlobalRegisterSettings saved;
    std::uint8_t savedRatio = 0;
    std::uint32_t savedTempLimitMB = 0;

    // UI thread, before the run.
    void Apply()
    {
        saved = GetGlobalRegisterSettings();
        TGlobalRegisterSettings settings = saved;
        settings.nMemoryQuota = platform::TotalPhysicalMemory() / 10 * 9;
        if (bPackedOff)
            settings.byUseDataPackedForRandomAccess = 0;
        if (bDiskOff)
            settings.bForceDiskAccess = false;
        SetGlobalRegisterSettings(settings);
        savedRatio = Settings().maxMemRatioForTempReg;
        savedTempLimitMB = Settings().tempRegisterMemoryLimitMB;
        EditSettings().maxMemRatioForTempReg = std::min(Settings().maxMemRatioForTempReg, kRunTempRegisterRatio);
        EditSettings().tempRegisterMemoryLimitMB =
            static_cast<std::uint32_t>((platform::TotalPhysicalMemory() >> 20) * Settings().maxMemRatioForTempReg /
                                       100);
        SetTempRegisterRatio(Settings().maxMemRatioForTempReg);
        ApplyTempRegisterLimits();
    }
    // Any thread: the register settings come back at once, the window's and the register's limits on the UI thread.
    void Restore() const
    {
        TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
        settings.nMemoryQuota = saved.nMemoryQuota;
        settings.byUseDataPackedForRandomAccess = saved.byUseDataPackedForRandomAccess;
        settings.bForceDiskAccess = saved.bForceDiskAccess;
        SetGlobalRegisterSettings(settings);
        SetTempRegisterRatio(savedRatio);
        // The window's settings belong to the UI thread; there they come back at once, so that a files
        // scan's next verification finds them as the user left them.
        auto restoreWindowSettings = [ratio = savedRatio, limit = savedTempLimitMB, bKeep = bKeepReducedTempLimits] {
            EditSettings().maxMemRatioForTempReg = ratio;
            EditSettings().tempRegisterMemoryLimitMB = limit;
            if (!bKeep)
                ApplyTempRegisterLimits();
        };
        if (IsUiThread())
            restoreWindowSettings();
        else
            PostToUiThread(restoreWindowSettings);
    }
    static void SetTempRegisterRatio(std::uint8_t ratio)
    {
        TRegisterSettings settings = GetRegisterSettings();
        settings.nMaxMemRatioForTempReg = ratio;
        SetRegisterSettings(settings);
    }
};

int AskQuestion(const std::wstring& text, long style)
{
    return ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Question, style);
}

// A question about a setting that slows the run down: No ends the command
// (false), Cancel switches the setting off for the run, Yes keeps it.
bool AskAboutSetting(const std::wstring& text, bool& bSwitchOff)
{
    const int answer = AskQuestion(text, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    bSwitchOff = answer == wxCANCEL;
    return answer != wxNO;
}

const wchar_t* const kPackedQuestion =
    L"Option to use compressed data \"random access\" (ini: UseDataPackedForRandomAccess) is on - it slows down data "
    L"generation process.\nDo you want to continue?\n\nNOTE: Select CANCEL, to continue with changed setting to force "
    L"unpack data to memory (for better performance)";
const wchar_t* const kPackedQuestionPolish =
    L"Włączona jest opcja korzystania z danych spakowanych \"random access\" (ini: UseDataPackedForRandomAccess), "
    L"która spowalnia proces generowania danych.\nCzy chcesz kontynuować?\n\nUWAGA: Wybierz CANCEL, aby kontynuować "
    L"ze zmienionym ustawieniem wymuszającym rozpakowanie plików do pamięci";
const wchar_t* const kDiskQuestionOfGeneration =
    L"There is an option on to use data from disk (ini: GlobalRegisterForceDiskAccess) that significatly slows down "
    L"data generation.\nDo you want to continue?\n\nSelect CANCEL to continue with adjusted value of the parameter "
    L"(to load data into memory)";
const wchar_t* const kDiskQuestionOfGenerationPolish =
    L"Włączona jest opcja korzystania z danych z dysku (ini: GlobalRegisterForceDiskAccess), która ZNACZNIE "
    L"spowalnia proces generowania danych.\nCzy chcesz kontynuować?\n\nWybierz CANCEL, aby kontynuować ze zmienioną "
    L"wartością parametru (ładowanie danych do pamięci)";
const wchar_t* const kDiskQuestionOfVerification =
    L"Option to use data from disk (ini: GlobalRegisterForceDiskAccess) without loading to memory is on - it "
    L"SIGNIFICANTLY slows down data generation process.\nDo you want to continue?\n\nNOTE: Select CANCEL to continue "
    L"wit changed setting (load data to memory for much better performance)";
const wchar_t* const kDiskQuestionOfVerificationPolish =
    L"Włączona jest opcja korzystania z danych z dysku (ini: GlobalRegisterForceDiskAccess) bez ładowania ich do "
    L"pamięci - ZNACZNIE spowalnia to proces generowania danych.\nCzy chcesz kontynuować?\n\nUWAGA: Wybierz CANCEL, "
    L"aby kontynuować ze zmienionym ustawieniem (ładowanie danych do pamięci dla znacznie lepszej wydajności)";
const wchar_t* const kDiskQuestionOfVerificationUkrainian =
    L"Увімкнено опцію використання даних з диска (ini: GlobalRegisterForceDiskAccess) без завантаження в пам'ять - "
    L"це ЗНАЧНО сповільнює процес генерування даних.\nПродовжити?\n\nПРИМІТКА: виберіть CANCEL, щоб продовжити зі "
    L"зміненим параметром (завантаження даних у пам'ять для значно кращої продуктивності)";
const wchar_t* const kPackedQuestionOfVerificationUkrainian =
    L"Увімкнено опцію використання стиснених даних \"random access\" (ini: UseDataPackedForRandomAccess) - вона "
    L"сповільнює процес генерування даних.\nПродовжити?\n\nПРИМІТКА: виберіть CANCEL, щоб продовжити зі зміненим "
    L"параметром, який примусово розпаковує дані в пам'ять (для кращої продуктивності)";

// The questions asked before a generation or verification (UI thread): false ends the command.
bool AskAboutSlowSettings(bool bGeneration, TRunSettings& run)
{
    // The generation's texts exist in Polish and English (Ukrainian users read the English one), the
    // verification's in all three languages.
    if (Settings().useDataPackedForRandomAccess != 0 &&
        !AskAboutSetting(SelectTextByLanguage(kPackedQuestionPolish, kPackedQuestion,
                                              bGeneration ? kPackedQuestion : kPackedQuestionOfVerificationUkrainian),
                         run.bPackedOff))
        return false;
    if (Settings().globalRegisterForceDiskAccess &&
        !AskAboutSetting(bGeneration ? SelectTextByLanguage(kDiskQuestionOfGenerationPolish,
                                                            kDiskQuestionOfGeneration, kDiskQuestionOfGeneration)
                                     : SelectTextByLanguage(kDiskQuestionOfVerificationPolish,
                                                            kDiskQuestionOfVerification,
                                                            kDiskQuestionOfVerificationUkrainian),
                         run.bDiskOff))
        return false;
    if (!Settings().precalcPath.empty()) {
        const std::wstring text =
            SelectTextByLanguage(L"Włączona jest dodatkowa PrecalcPath = ", L"There is an additional PrecalcPath = ",
                                 L"Існує додатковий PrecalcPath = ") +
            Settings().precalcPath +
            SelectTextByLanguage(L"\nCzy chcesz kontynuować?", L"\nDo you want to continue?", L"\nПродовжити?");
        if (AskQuestion(text, wxYES_NO | wxICON_QUESTION) != wxYES)
            return false;
    }
    return true;
}

// One generation or verification at a time, begun by its command on the UI
// thread, which returns only once the run has ended: the run's settings are
// applied (a files scan has none of its own: each of its verifications
// applies its own); `End` (at the latest the destructor) puts the settings
// back and lets the next run start. A stop or pause left by an earlier run is
// forgotten by the marks of the run's problem, which set its scheduler to normal.
class TPrecalcRun {
public:
    explicit TPrecalcRun(std::optional<TRunSettings> settings) : m_settings(std::move(settings))
    {
        bool bExpected = false;
        m_bRunning = g_running.compare_exchange_strong(bExpected, true);
        if (!m_bRunning) {
            SetStatusText(kRunningText);
            return;
        }
        if (m_settings)
            m_settings->Apply();
        // The stop and pause commands are enabled for the run.
        RequestMenuRefresh();
    }
    ~TPrecalcRun() { End(); }
    TPrecalcRun(const TPrecalcRun&) = delete;
    TPrecalcRun& operator=(const TPrecalcRun&) = delete;

    bool IsRunning() const { return m_bRunning; }
    void End()
    {
        if (!m_bRunning)
            return;
        m_bRunning = false;
        if (m_settings)
            m_settings->Restore();
        g_running = false;
        RequestMenuRefresh();
    }

private:
    std::optional<TRunSettings> m_settings;
    bool m_bRunning = false;
};

// How long the UI thread waits for a worker between its serves of the window.
std::uint32_t WorkerWaitMs() { return g_verifyPassRunning.load() ? 1 : 0; }

// The UI thread serves the window (its status, paints, boxes the worker asks
// for, the stop and pause commands) until the worker has `ended`; a window
// closing meanwhile stops the work. Until a verification's parallel pass
// begins it sleeps in the event wait, which a window event, a task posted by
// the worker and the worker's end break, so that it does not spin; from the
// pass on it serves the window between waits of 1 ms on the thread.
void ServeTheWindowUntilTheWorkerEnds(const platform::ThreadHandle& thread, const std::atomic<bool>& ended)
{
    while (!ended.load()) {
        if (IsMainWindowClosing())
            StopTheRunsProblem();
        if (WorkerWaitMs() == 0) {
            // Without an event loop there is no window to serve: only the thread to wait for.
            if (!WaitForWindowMessages())
                platform::WaitForThread(thread);
            continue;
        }
        PumpWindowMessages(MainWindowOrNull());
        platform::WaitForThread(thread, WorkerWaitMs());
    }
}

// The event loop the window is served in during a run: the running one, or,
// for a command called outside any, one of its own, without which the tasks
// a worker posts to the UI thread (its boxes, which it waits for) would never run.
class TServingLoop {
public:
    TServingLoop()
    {
        if (!wxTheApp || !wxThread::IsMain() || wxEventLoopBase::GetActive())
            return;
        m_loop = std::make_unique<wxGUIEventLoop>();
        m_active = std::make_unique<wxEventLoopActivator>(m_loop.get());
    }
    TServingLoop(const TServingLoop&) = delete;
    TServingLoop& operator=(const TServingLoop&) = delete;

private:
    std::unique_ptr<wxGUIEventLoop> m_loop;
    std::unique_ptr<wxEventLoopActivator> m_active;
};

// The stack of a verification's own thread (its pass runs on threads of its own).
constexpr std::size_t kVerificationThreadStack = std::size_t{1} << 20;

// Runs the work on a thread of its own while the UI thread serves the window,
// returning once the work has ended (passing on its exception).
void RunServingTheWindow(const std::function<void()>& work)
{
    const TServingLoop loop;
    std::exception_ptr failure;
    std::atomic<bool> ended{false};
    g_verifyPassRunning = false;
    platform::ThreadHandle thread = platform::StartThread(
        [&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            ended = true;
            WakeWindowWait();
        },
        kVerificationThreadStack);
    if (!thread)
        throw std::runtime_error("no worker thread");
    {
        std::lock_guard lock(g_workerLock);
        g_worker = thread;
    }
    ServeTheWindowUntilTheWorkerEnds(thread, ended);
    platform::WaitForThread(thread);
    if (failure)
        std::rethrow_exception(failure);
}

// A level of a generation on the UI thread: about once a second the window's
// pending events are served; a window closed meanwhile stops the generation.
void ServeTheWindowDuringAGeneration()
{
    PumpWindowMessages(MainWindowOrNull());
    if (IsMainWindowClosing())
        StopTheRunsProblem();
}

std::uint64_t TempRegisterEntries()
{
    return SolveShared().status.Lock()->m_nTempRegisterEntries;
}

// A failed composite generation that has a box: its caption is the failure's own.
void ReportFailedCompositeGeneration(const TGenerationOutcome& outcome)
{
    if (outcome.message.empty() || outcome.failure == TGenerationFailure::StatusOnly)
        return;
    try {
        RunOnUiThread([&] {
            return ShowMessageBox(MainWindowOrNull(), WideFromUtf8(outcome.message),
                                  SelectTextByLanguage(L"Błąd generowania danych",
                                                       L"An error occurred during data generation",
                                                       L"An error occurred during data generation"),
                                  wxOK | wxICON_INFORMATION);
        });
    } catch (...) {
    }
}

// A generation's progress report in the status text, which ends with the report.
// It comes on a level's thread, where there are no window messages to pump (the
// UI thread serves the window itself), or on the UI thread in a composite generation.
// It reaches the status text only while the run goes on: the run's result is
// set on the UI thread itself, ahead of reports still waiting there, which
// would cover it.
void PrecalcProgressCallback(int moves, double percent, bool bBlack, int bound)
{
    PostToUiThread([text = PrecalcProgressText(moves, percent, bBlack, bound, TempRegisterEntries(),
                                               GetGlobalRegisterMemoryInUse())] {
        if (!IsPrecalcWorkRunning())
            return;
        SetStatusText(text);
        RepaintMainWindow(false);
    });
}

// The question about a data file found at the start of a generation (the
// English text differs between the plain and the composite generation).
int AskAboutSavedData(const wchar_t* english, int moves, long buttons)
{
    return AskOnUiThread(
        SelectTextByLanguage(L"Plik już istnieje i zawiera maksymalnie #", english, L"Файл уже існує і містить до #") +
            std::to_wstring(moves) +
            SelectTextByLanguage(
                L".\nAby kontynuować wypełnianie danych od następnego poziomu, wybierz 'Tak' lub, aby wypełniać "
                L"zawartość od bieżącego #n wybierz 'Nie'.",
                L".\nTo continue filling in the data from the next level, select 'Yes' or to fill in the "
                L"contents from the current #n select 'No'.",
                L".\nЩоб продовжити заповнення даних з наступного рівня, виберіть «Так» або для заповнення "
                L"вмісту з поточного #n виберіть «Ні»."),
        TCaption::Question, buttons | wxICON_QUESTION);
}

// The displayed problem's stipulation shows the plies of the level run (UI
// thread; nothing when another problem is shown by then), until the run ends.
void ShowLevelPlies(TChessProblem* problem, WORD plies)
{
    PostToUiThread([problem, plies] {
        if (DisplayedProblem().currentProblem.load() != problem)
            return;
        problem->m_shPlies = problem->m_shStartPlies = plies;
        RepaintMainWindow(false);
    });
}

// The stipulation a generation found on its problem. The run shows each level's plies there;
// when it ends the problem gets its own back (after the levels' posts, which come first), lest
// it count as changed and a save store the last level's plies as its stipulation.
struct TKeptStipulation {
    TChessProblem* problem = nullptr;
    WORD plies = 0;
    WORD startPlies = 0;
};

TKeptStipulation KeepStipulation(TChessProblem* problem)
{
    return problem ? TKeptStipulation{problem, problem->m_shPlies, problem->m_shStartPlies} : TKeptStipulation{};
}

void RestoreStipulation(const TKeptStipulation& kept)
{
    PostToUiThread([kept] {
        bool bFound = false;
        {
            TCriticalSectionLock lock(g_collectionLock);
            for (const auto& [number, problem] : g_openCollection.m_problems)
                bFound = bFound || problem == kept.problem;
        }
        if (!bFound)
            return;
        kept.problem->m_shPlies = kept.plies;
        kept.problem->m_shStartPlies = kept.startPlies;
        RepaintMainWindow(false);
    });
}

// The generation runs as a one-solution request of the problem once its
// working buffer passed the memory check (the field is the UI thread's).
void MarkOneSolutionRequest(TChessProblem* problem)
{
    PostToUiThread([problem] {
        if (DisplayedProblem().currentProblem.load() == problem)
            problem->m_bySolveModeRequest = 1;
    });
}

// While a generation or a verification runs, the displayed problem is marked
// pending as during a solve, its scheduler put back to normal; the generation
// and verification commands also turn the busy indicator on and run the
// problem's clock (a files scan does not). Made on the UI thread before the
// run starts (so that a solve asked for at once finds the problem pending) and
// undone before the run's result is shown, whatever the run's end.
class TPrecalcCommandMarks {
public:
    explicit TPrecalcCommandMarks(bool bCommand)
        : TPrecalcCommandMarks(DisplayedProblem().currentProblem.load(),
                                    DisplayedProblem().currentProblemNumber.load(), bCommand)
    {
    }
    TPrecalcCommandMarks(TChessProblem* problem, std::int32_t number, bool bCommand)
        : m_problem(problem), m_number(number), m_bCommand(bCommand), m_clock(bCommand ? NewSolveId() : 0)
    {
        if (m_problem)
            MarkProblemPending(true, m_number);
        if (m_bCommand) {
            BusyIndicator(TBusyEvent::JobStarts);
            ResetProblemClock(m_clock, m_problem);
            SetProblemClockRunning(m_clock, true);
        }
        // A pause or stop left by an earlier run does not hold this one (nor a files scan's next type):
        // neither its scheduler state nor, for a command, the user's stop request, which would keep the
        // pause command off the problem.
        if (m_problem) {
            m_problem->Run().m_schedulerState.SetNormal();
            m_problem->Run().m_userCommands.ClearPause();
            if (m_bCommand)
                m_problem->Run().m_userCommands.ClearStop();
        }
        // From now on the run polls this problem's scheduler state: the stop and pause commands
        // reach the run only through this problem, as they reach its solve.
        g_runProblem = m_problem;
    }
    ~TPrecalcCommandMarks()
    {
        // A run that ends with its problem paused for all (a pause given once the run's work had ended,
        // while its last box was up) counts the paused job running again and leaves the problem
        // stopped, as the stop of a paused solve does: no job is left paused, and no later stop of
        // every solve counts it again.
        TSchedulerState* state = m_problem ? &m_problem->Run().m_schedulerState : nullptr;
        if (state && state->State() == SCHEDULER_PAUSE && state->Owner() == kAllBranches) {
            BusyIndicator(TBusyEvent::PausedJobResumes);
            state->StopAll();
        }
        g_runProblem = nullptr;
        if (m_bCommand) {
            ForgetProblemClock(m_clock);
            BusyIndicator(TBusyEvent::JobEnds);
        }
        if (m_problem)
            MarkProblemPending(false, m_number);
        PostToUiThread([] { RepaintMainWindow(true); });
    }
    TPrecalcCommandMarks(const TPrecalcCommandMarks&) = delete;
    TPrecalcCommandMarks& operator=(const TPrecalcCommandMarks&) = delete;

private:
    TChessProblem* m_problem;
    std::int32_t m_number;
    bool m_bCommand;
    std::uint64_t m_clock;
};

// What a generation or a verification holds from before its questions to the end of its run:
// the problem's marks, then the type's data file as in use (given back first).
class TPrecalcRunHold {
public:
    TPrecalcRunHold(std::string name, bool bCommand) : m_marks(bCommand), m_name(std::move(name))
    {
        TGlobalRegisterManager::Instance().AddFileUser(m_name, true);
    }
    ~TPrecalcRunHold() { TGlobalRegisterManager::Instance().AddFileUser(m_name, false); }
    TPrecalcRunHold(const TPrecalcRunHold&) = delete;
    TPrecalcRunHold& operator=(const TPrecalcRunHold&) = delete;

private:
    TPrecalcCommandMarks m_marks;
    std::string m_name;
};

// The marks of a generation command and its type's file user, made on the UI thread before the
// questions and ended by the run (emptied there, whichever copy of the handle lives on).
using TGenerationMarks = std::shared_ptr<std::optional<TPrecalcRunHold>>;

// Marks the displayed problem for a generation of the type about to start (UI thread).
TGenerationMarks MarkGenerationOf(const std::string& typeName)
{
    auto marks = std::make_shared<std::optional<TPrecalcRunHold>>();
    marks->emplace(typeName, true);
    return marks;
}

// The generation's question about a saved level found at its start.
TStoredDataAnswer AskAboutSavedLevel(const wchar_t* english, int moves)
{
    const int answer = AskAboutSavedData(english, moves, wxYES_NO | wxCANCEL);
    return answer == wxYES ? TStoredDataAnswer::ContinueAfter
           : answer == wxNO ? TStoredDataAnswer::Repeat
                            : TStoredDataAnswer::Cancel;
}

// Generates the precalculated data of one position type that is not
// composite, on the UI thread, which serves the window while each level's
// threads work; returns once the generation has ended and been told. Its
// command's marks and file user (`marks`) end before the result is told.
void GenerateTypeData(const std::string& name, TChessProblem* problem, TPrecalcRun& run, TGenerationMarks marks)
{
    const TKeptStipulation kept = KeepStipulation(problem);
    TGenerationOptions options;
    // The solve's own threading: its threads per level over its levels (the generation takes at most 64).
    options.threads = std::clamp(
        static_cast<int>(TotalThreadsForLevels(static_cast<unsigned>(std::max(1, SolveShared().threadCount.Count())),
                                               Settings().multithreadingLevels, platform::GetProcessorCount(false, true))),
        1, 64);
    options.threadPriority = platform::ThreadPriorityFromValue(problem->m_nThreadPriority);
    options.isStopped = IsPrecalcStopRequested;
    options.isPaused = IsPrecalcPauseRequested;
    options.idle = ServeTheWindowDuringAGeneration;
    options.progress = PrecalcProgressCallback;
    options.levelPlies = [problem](WORD plies) { ShowLevelPlies(problem, plies); };
    options.bufferChecked = [problem] { MarkOneSolutionRequest(problem); };
    options.askAboutSavedLevel = [](int moves) {
        return AskAboutSavedLevel(L"File already exists and contains up to #", moves);
    };
    TGenerationOutcome outcome;
    try {
        const TServingLoop loop;
        outcome = GeneratePrecalcData(name, options);
    } catch (...) {
        // A fault that left the generation: told by the status alone.
        outcome.result = TGenerationResult::Failed;
        outcome.failure = TGenerationFailure::StatusOnly;
    }
    marks->reset();
    RestoreStipulation(kept);
    run.End();
    // A window closed during the run stopped it: nobody is left to tell.
    if (!IsMainWindowClosing())
        ReportGenerationOutcome(outcome, true);
}

// What a composite generation works on: its own problem holding a copy of the
// displayed position (the generation moves its men), and the type's register.
struct TCompositeJob {
    // The displayed problem: at the end its start position takes the last
    // placement tested; its stipulation comes back (`kept`).
    TChessProblem* target = nullptr;
    TKeptStipulation kept;
    std::shared_ptr<TSearchContext> context; // the copy's, when its problem gives it none (outlives it)
    std::shared_ptr<TChessProblem> problem;
    std::shared_ptr<TGlobalRegister> reg;
    TFixedSquareSet capturable;
};

// A composite generation's progress report, on the window's thread: the status
// text, and with a thread count of one the window's pending events served (on
// more threads the window is served only while the run is paused).
void ShowCompositeProgress(int moves, double percent, bool bBlack, int bound)
{
    PrecalcProgressCallback(moves, percent, bBlack, bound);
    if (SolveShared().threadCount.Count() == 1)
        ServeTheWindowDuringAGeneration();
}

// A composite generation on the window's thread, which serves the window only
// in the progress reports (with a thread count of one) and while the run is
// paused; the run's outcome, told by the command.
TGenerationOutcome GenerateComposite(const TCompositeJob& job, TGenerationMarks marks)
{
    TCompositeGenerationOptions options;
    options.bToolMode = true;
    options.bufferChecked = [target = job.target] { MarkOneSolutionRequest(target); };
    options.isStopped = IsPrecalcStopRequested;
    options.isPaused = IsPrecalcPauseRequested;
    options.idle = ServeTheWindowDuringAGeneration;
    options.progress = ShowCompositeProgress;
    options.askAboutStoredData = [](int largest) {
        return AskAboutSavedLevel(L"The file already exists and contains up to #", largest);
    };
    const TGenerationOutcome outcome = GenerateCompositePrecalcData(*job.reg, *job.problem, job.capturable, options);
    marks->reset();
    // The run works on its own copy of the displayed problem, since the window
    // paints the start position while it is served; what the run left there is handed over now.
    try {
        RunOnUiThread([&job] {
            TChessProblem* target = job.target;
            if (DisplayedProblem().currentProblem.load() != target || !target->GetStartPosition())
                return 0;
            TChessboard& start = *target->GetStartPosition();
            TSearchContext* const context = start.m_pSearchContext;
            start = *job.problem->GetStartPosition();
            start.m_pProblem = target;
            start.m_pSearchContext = context;
            start.m_pParent = nullptr;
            RepaintMainWindow(true);
            return 0;
        });
    } catch (...) {
        // The window is gone: nothing to hand over.
    }
    return outcome;
}

// Prepares a composite generation of the displayed problem's prepared start position on the UI thread;
// false (the status text says why) when it cannot run.
bool PrepareCompositeJob(TCompositeJob& job)
{
    TChessProblem* current = DisplayedProblem().currentProblem.load();
    if (!current || !current->GetStartPosition())
        return false;
    job.target = current;
    job.kept = KeepStipulation(current);
    job.problem = std::make_shared<TChessProblem>();
    TChessboard& start = *job.problem->m_pStartPosition;
    TSearchContext* const context = start.m_pSearchContext;
    start = *current->GetStartPosition();
    start.m_pProblem = job.problem.get();
    start.m_pSearchContext = context;
    start.m_pParent = nullptr;
    // The single-queen pattern's mode, which makes the key composite, lives in the context the run keeps.
    if (!start.m_pSearchContext) {
        job.context = std::make_shared<TSearchContext>(&start);
        start.m_pSearchContext = job.context.get();
    }
    // The copy's record runs in the displayed problem's later-position mode, its context bound to it.
    StartSolveRecord(*job.problem, {.bLaterPosition = current->Run().Mode().m_bHasMoveHistory != 0}, {start.m_pSearchContext});
    // The copy is prepared as the start position was, so that it names the same type.
    TSquareList65 fixed;
    TSquareList65 capturable;
    PrepareGenerationStart(start, fixed, capturable);
    // The answer names the type: without the short analysis the mobile black pawns carry no bounds.
    bool bNoShortAnalysis = true;
    if (HasUnfixedBlackPawn(start, fixed))
        bNoShortAnalysis =
            AskQuestion(SelectTextByLanguage(L"Czy przeprowadzić skróconą analizę dla niezablokowanych cz.pionków?",
                                             L"Should short analysis for unblocked black pawns be used?",
                                             L"Should short analysis for unblocked black pawns be used?"),
                        wxYES_NO | wxICON_QUESTION) != wxYES;
    std::unique_ptr<TGlobalRegister> reg = MakeCompositeRegisterOfPosition(start, job.capturable, bNoShortAnalysis);
    if (!reg) {
        SetStatusText(L"Failure");
        return false;
    }
    job.reg = std::move(reg);
    return true;
}

// What the user chose before a verification.
struct TVerifyChoice {
    TFixMode mode = TFixMode::Off;
    bool bPartial = false;
    bool bSecondPass = false;
    bool bScan = false; // a files scan: no question, no fix, no error box
};


// The reason a verification ended early, in the window's language: a type without data, a stop; any
// other reason (a failed recomputation) in the words it came with.
std::wstring VerificationReasonText(const TVerificationOutcome& outcome)
{
    if (outcome.message == kNoInformationText)
        return SelectTextByLanguage(L"Brak informacji o pozycjach tego typu",
                                    L"No information about positions of this type",
                                    L"Немає інформації про позиції цього типу");
    if (outcome.bCancelled)
        return SelectTextByLanguage(L"Anulowane przez użytkownika", L"Cancelled by user", L"Скасовано користувачем");
    return WideFromUtf8(outcome.message);
}

// Whether the verification came to its pass: one refused before it (no data, an unusable second pass) counted nothing.
bool RanItsPass(const TVerificationOutcome& outcome)
{
    return !outcome.bNotRun && outcome.message != kNoInformationText;
}

// A verification's outcome, and whether its problem was left stopped (which ends a files scan).
struct TTypeVerification {
    TVerificationOutcome outcome;
    bool bProblemStopped = false;
};

// Verifies the precalculated data of one position type as the user chose;
// without a `hold` of its command it takes its own.
TTypeVerification VerifyTypeData(const std::string& name, const TVerifyChoice& choice,
                                 std::shared_ptr<TPrecalcRunHold> hold = nullptr)
{
    if (!hold)
        hold = std::make_shared<TPrecalcRunHold>(name, !choice.bScan);
    TVerificationOptions options;
    options.threads = VerificationThreads();
    options.fixMode = choice.bScan ? TFixMode::Off : choice.mode;
    options.bPartial = choice.bPartial;
    options.bSecondPass = choice.bSecondPass;
    options.isStopped = IsPrecalcStopRequested;
    options.isPaused = IsPrecalcPauseRequested;
    options.status = [](const std::string& text) { PostProgressStatus(WideFromUtf8(text)); };
    options.passBegins = [] {
        g_verifyPassRunning = true;
        WakeWindowWait();
    };
    if (!choice.bScan) {
        options.askTryFix = [] {
            return AskFixOnUiThread(SelectTextByLanguage(L"Wykryto błąd. Spróbować naprawić?",
                                                         L"Error encountered. Try fix?",
                                                         L"Виявлено помилку. Спробувати виправити?"),
                                    wxYES_NO | wxICON_QUESTION) == wxYES;
        };
        options.askSecondPass = [](const std::filesystem::path& firstLog) {
            return AskOnUiThread(SelectTextByLanguage(L"Niepusty plik logu ", L"Unempty log file ",
                                                      L"Непорожній файл журналу ") +
                                     firstLog.wstring() +
                                     SelectTextByLanguage(
                                         L" już istnieje\nZastosować do danych poprawki drugiego przebiegu?",
                                         L" already exists\nApply second-pass fixes to data?",
                                         L" вже існує\nЗастосувати до даних виправлення другого проходу?"),
                                 TCaption::Question, wxYES_NO) == wxYES;
        };
        options.inform = [](const std::string& text) { InformOnUiThread(WideFromUtf8(text)); };
        options.showMaxMate = [](WORD n) {
            InformOnUiThread(SelectTextByLanguage(L"Maks. mat w częściowo wygenerowanym pliku to #",
                                                  L"Max. mate in the partially generated file is #",
                                                  L"Макс. мат у частково згенерованому файлі: #") +
                             std::to_wstring(n));
        };
    }
    const TVerificationOutcome outcome = VerifyPrecalcData(name, options);
    // A pass cut short by a stop or by a failure stops the problem (a files scan ends there); outside
    // a scan every run that came to its pass leaves its problem stopped. A run that ended before its
    // pass leaves the state as it was.
    if (RanItsPass(outcome) && (outcome.bCancelled || !outcome.message.empty() || !choice.bScan))
        StopTheRunsProblem();
    // A reply reached a type without data: its placement goes to the clipboard, and the user is told.
    if (!outcome.missingRegisterPlacement.empty()) {
        PostToUiThread([placement = outcome.missingRegisterPlacement] { CopyTextToClipboard(placement); });
        PostMessageBox(WideFromUtf8(outcome.message), L"Info", wxOK | wxICON_INFORMATION);
    }
    if (!choice.bScan && !outcome.message.empty()) {
        if (outcome.message == kNoInformationText || outcome.bNotRun)
            InformOnUiThread(VerificationReasonText(outcome));
        else
            AskOnUiThread(SelectTextByLanguage(L"Sprawdzanie nie powiodło się z następującego powodu:\n",
                                               L"Check failed because of the following reason:\n",
                                               L"Перевірка не вдалася з такої причини:\n") +
                              VerificationReasonText(outcome),
                          TCaption::Error, wxOK | wxICON_INFORMATION);
    }
    // The status follows the box of a failed check; a run that ends before its pass (no data, an unusable
    // second pass) leaves it as it was.
    if (RanItsPass(outcome))
        PostStatus(WideFromUtf8(outcome.StatusText()));
    const bool bProblemStopped = IsPrecalcStopRequested();
    hold.reset();
    return {outcome, bProblemStopped};
}

// Whether the type's data is present: its register is found and given back at once.
bool IsTypePresent(const std::string& name)
{
    TChessboard sample;
    if (!MaterialSamplePosition(name, sample))
        return false;
    TGlobalRegister* reg = GetGlobalRegisterByMaterial(sample);
    if (!reg)
        return false;
    MarkGlobalRegisterUsed(reg, false);
    TGlobalRegisterManager::Instance().ReleaseRegister(reg, false);
    return true;
}

// The displayed position becomes the type's sample position (UI thread), so
// that after a scan it shows the last type verified.
void DisplaySampleOfType(const std::string& name)
{
    TChessboard sample;
    if (!MaterialSamplePosition(name, sample))
        return;
    try {
        RunOnUiThread([&] {
            TChessboard* displayed = DisplayedProblem().displayedPosition.load();
            if (!displayed)
                return 0;
            TChessboard placed = *displayed;
            std::copy(std::begin(sample.m_aBoard), std::end(sample.m_aBoard), std::begin(placed.m_aBoard));
            if (placed.TryValidatePosition(true))
                *displayed = placed;
            RepaintMainWindow(true);
            return 0;
        });
    } catch (...) {
        // The window is gone: nothing to show.
    }
}

// UI thread, before a verification: a displayed position with fewer than 5
// plies left gets 13 left and 13 at the start, and keeps them after the run.
void GiveDisplayedPositionVerificationPlies()
{
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (displayed && displayed->m_shPliesLeft < 5)
        displayed->m_shPliesLeft = displayed->m_shPliesAtStart = 13;
}

// One type's verification of a files scan or of its command: the work runs on
// a thread of its own while the UI thread serves the window.
TTypeVerification VerifyTypeServingTheWindow(const std::string& name, const TVerifyChoice& choice,
                                             std::shared_ptr<TPrecalcRunHold> hold = nullptr)
{
    TTypeVerification verification;
    RunServingTheWindow([&] { verification = VerifyTypeData(name, choice, std::move(hold)); });
    return verification;
}

// The files scan runs on the UI thread: its boxes are modal there, and only
// each type's verification runs on a thread of its own.
void ScanFiles(bool bVerify, const std::optional<std::string>& resumeName)
{
    TPrecalcScanHooks hooks;
    hooks.box = [](const std::wstring& text, long style) {
        // A closing window ends the scan as a No would.
        if (IsMainWindowClosing())
            return static_cast<int>(wxNO);
        return ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Information, style);
    };
    hooks.isPresent = IsTypePresent;
    hooks.log = [](const std::string& line) { AppendGuiLogLine("%s", line.c_str()); };
    hooks.verify = [](const std::string& name, bool& bStopped) {
        TVerifyChoice choice;
        choice.bScan = true;
        DisplaySampleOfType(name);
        // A scan's verification gives the displayed position its plies as the command's does.
        GiveDisplayedPositionVerificationPlies();
        // Every verification starts with the memory of the registers and of the temporary register freed.
        FreeMemoryForRun();
        RequestMenuRefresh();
        // The settings that slow a verification down are off for this verification alone, as if its
        // questions had been answered Cancel: the scan looks for the types' data with them as they stand.
        TRunSettings settings;
        settings.bPackedOff = Settings().useDataPackedForRandomAccess != 0;
        settings.bDiskOff = Settings().globalRegisterForceDiskAccess;
        settings.bKeepReducedTempLimits = true;
        settings.Apply();
        TTypeVerification verification;
        try {
            verification = VerifyTypeServingTheWindow(name, choice);
        } catch (...) {
            settings.Restore();
            throw;
        }
        settings.Restore();
        RequestMenuRefresh();
        // Only a stopped problem ends the scan: the stop command, or a check that failed in its pass;
        // a type that ends before its pass (no data) lets the scan go on.
        bStopped = verification.bProblemStopped;
        if (!bStopped)
            TGlobalRegisterManager::Instance().Reset(false);
        return LastVerificationFaultCount();
    };
    ScanPrecalcFiles(bVerify, resumeName, hooks);
}

} // namespace

void ReportGenerationOutcome(const TGenerationOutcome& outcome, bool bOfferRemoval)
{
    switch (outcome.result) {
    case TGenerationResult::Done:
        // A failed compression is told as the data is finished, before the run's result.
        if (!outcome.message.empty())
            PostToUiThread([] {
                ShowMessageBoxByLanguage(nullptr,
                                         SelectTextByLanguage(L"Wystąpił błąd podczas kompresowania danych.",
                                                              L"An error occurred during data compression",
                                                              L"An error occurred during data compression"),
                                         TCaption::Information, wxOK | wxICON_INFORMATION);
            });
        // The result is a box; the status line is emptied.
        PostToUiThread([] {
            SetStatusText(L"");
            RepaintMainWindow(true);
            ShowMessageBoxByLanguage(MainWindowOrNull(), SelectTextByLanguage(L"Sukces", L"Success", L"Успіх"),
                                     TCaption::Information, wxOK | wxICON_INFORMATION);
        });
        break;
    case TGenerationResult::Failed:
        PostStatus(L"Failure");
        if (bOfferRemoval)
            ReportFailedGeneration(outcome);
        else
            ReportFailedCompositeGeneration(outcome);
        break;
    case TGenerationResult::Cancelled:
        PostStatus(L"Cancelled");
        if (!outcome.message.empty())
            InformOnUiThread(WideFromUtf8(outcome.message));
        break;
    }
}

bool IsPrecalcWorkRunning() { return g_running.load(); }

// A failed generation: a failed level is told in a box, which from its second
// level on offers to remove the partial files (the data file and a 2-bit
// form's value file; they go only after Yes); a one-byte level that cannot
// be saved in an error box without an owner; the rest by the status alone.
void ReportFailedGeneration(const TGenerationOutcome& outcome)
{
    // A working buffer the memory cannot hold fails without a box (the log says why).
    if (outcome.message.empty() || outcome.failure == TGenerationFailure::StatusOnly)
        return;
    const std::wstring text = WideFromUtf8(outcome.message);
    if (outcome.failure == TGenerationFailure::SaveError) {
        try {
            RunOnUiThread([&] { return ShowMessageBoxByLanguage(nullptr, text, TCaption::Error, wxOK | wxICON_ERROR); });
        } catch (...) {
        }
        return;
    }
    if (outcome.failure != TGenerationFailure::LevelFailed || outcome.levels < 2 || outcome.dataFile.empty()) {
        InformOnUiThread(text);
        return;
    }
    const std::wstring question =
        text + SelectTextByLanguage(L"\nCzy usunąć częściowo wygenerowany/e plik(i)?",
                                    L"\nShould partially generated file(s) be removed from disk?",
                                    L"\nShould partially generated file(s) be removed from disk?");
    if (AskOnUiThread(question, TCaption::Question, wxYES_NO | wxICON_QUESTION) != wxYES)
        return;
    std::error_code ec;
    std::filesystem::remove(outcome.dataFile, ec);
    if (outcome.bTwoBit)
        std::filesystem::remove(WithSuffix(outcome.dataFile, kValueFileSuffix), ec);
}

bool RefuseWhilePrecalcWorkRuns()
{
    if (!IsPrecalcWorkRunning())
        return false;
    SetStatusText(kRunningText);
    RepaintMainWindow(false);
    return true;
}

namespace {

// A refusal of the generation command: a box under the information caption, with no icon.
void InformRefusal(const std::wstring& text)
{
    ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Information, wxOK);
}

std::wstring SeveralPromotionPawnsText()
{
    return SelectTextByLanguage(L"Obsługiwane są tylko pozycje z co najwyżej jednym pionkiem na polu promocji",
                                L"Only positions with maximum one pawn on promotion field are supported",
                                L"Підтримуються лише позиції з не більше ніж одним пішаком на полі перетворення");
}

std::wstring UnhandledMaterialText()
{
    return SelectTextByLanguage(
        L"Obsługiwane są tylko pozycje zawierające od 3 do 6 bierek (oraz pozycje zgodne z SH_SINGLEQUEENMATE)",
        L"Only positions with from 3 up to 6 pieces are handled (and positions consistent with SH_SINGLEQUEENMATE)",
        L"Обробляються лише позиції з 3-6 фігурами (а також позиції, сумісні з SH_SINGLEQUEENMATE)");
}

// What a generation of the displayed position's type works on.
enum class TGenerationKind { Refused, Standard, Composite, PromotionSquarePawn };

// The displayed position with one pawn on its promotion square: the name of
// its type (the men it holds, its key never 0), or the box that says why it
// has none.
TGenerationKind ChoosePromotionSquarePawnGeneration(const TChessboard& displayed, std::string& name)
{
    // The check recounts the men of the position it is given: it works on a copy.
    TChessboard copy(nullptr);
    copy = displayed;
    copy.m_pSearchContext = nullptr;
    unsigned long long key = 0;
    try {
        key = CheckEditedPositionSquares(copy);
    } catch (const ChessException& fault) {
        InformRefusal(WideFromUtf8(fault.m_strMessage));
        return TGenerationKind::Refused;
    }
    if (key == 0) {
        InformRefusal(UnhandledMaterialText());
        return TGenerationKind::Refused;
    }
    name = GetPositionTypeName(copy);
    return TGenerationKind::PromotionSquarePawn;
}

// The type the generation of the start position makes: the name of its
// prepared form, tried on a copy with a search context of its own, so that
// the start position stays as it is until the questions are answered.
std::string TypeOfPreparedStart(const TChessboard& start)
{
    TChessboard copy(nullptr);
    copy = start;
    copy.m_pParent = nullptr;
    const auto context = std::make_unique<TSearchContext>(&copy);
    copy.m_pSearchContext = context.get();
    return GenerationTypeName(copy);
}

// The kind of generation the displayed problem's start position asks for,
// with the name of its type; Refused when it has none (a box or the status
// text says why).
TGenerationKind ChooseGeneration(std::string& name)
{
    const TChessProblem* problem = DisplayedProblem().currentProblem.load();
    const TChessboard* start = problem ? problem->GetStartPosition() : nullptr;
    if (!start) {
        SetStatusText(L"No position");
        return TGenerationKind::Refused;
    }
    const BYTE pawn = FindPromotionSquarePawn(*start);
    if (pawn == kSeveralPromotionSquarePawns) {
        InformRefusal(SeveralPromotionPawnsText());
        return TGenerationKind::Refused;
    }
    if (pawn != kNoPromotionSquarePawn)
        return ChoosePromotionSquarePawnGeneration(*start, name);
    name = TypeOfPreparedStart(*start);
    if (IsCompositeTypeName(name))
        return TGenerationKind::Composite;
    if (name.empty() || name.size() > 5 || KeyOfTypeName(name) == 0) {
        InformRefusal(UnhandledMaterialText());
        return TGenerationKind::Refused;
    }
    return TGenerationKind::Standard;
}

// A position with one pawn on its promotion square has no data to generate:
// the run marks the problem and holds its type's data file as in use as a
// generation does, releases the loaded data, takes the special heuristics off
// the problem's start position, and fails.
void RunUnsupportedGeneration(const std::string& typeName)
{
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    {
        const TPrecalcRunHold hold(typeName, true);
        TGlobalRegisterManager::Instance().Reset(false);
        if (TChessboard* start = problem->GetStartPosition()) {
            start->m_dwSpecialHeuristics = 0;
            start->m_dwHeurParams = ComputeHeurParams(*start);
        }
    }
    SetStatusText(L"Failure");
    RepaintMainWindow(true);
}

// A generation asks the user about heuristics as a solve does, and reports no search progress to
// the panel (its positions are no solve's).
void InstallGenerationCallbacks(TChessProblem& problem)
{
    // The problem's record starts as a solve's does, one that asks for its heuristics.
    StartSolveRecord(problem, {.callbacks = {.askHeuristics = &AskHeuristicsDuringSolve}});
    ClearShellProgressCallback();
}

// A run frees every loaded register, also those a solve or another run holds: while either goes on,
// a generation, verification or files scan is refused with the status text.
bool RefuseWhileSolving()
{
    if (RefuseWhilePrecalcWorkRuns())
        return true;
    if (!IsAnySolvePending())
        return false;
    SetStatusText(SelectTextByLanguage(L"Trwa rozwiązywanie.", L"Solving is pending.", L"Триває розв'язування."));
    RepaintMainWindow(false);
    return true;
}

// A composite generation: prepared (its question first), then run, both on the
// UI thread; the command returns once it has ended and been told.
void GenerateCompositeType(const TRunSettings& settings, TGenerationMarks marks)
{
    TCompositeJob job;
    if (!PrepareCompositeJob(job)) {
        marks->reset();
        return;
    }
    TPrecalcRun run(settings);
    if (!run.IsRunning()) {
        marks->reset();
        return;
    }
    SetStatusText(L"Generating " + WideFromUtf8(job.reg->GetTypeName()));
    TGenerationOutcome outcome;
    bool bFaulted = false;
    try {
        const TServingLoop loop;
        outcome = GenerateComposite(job, marks);
    } catch (...) {
        bFaulted = true;
    }
    marks->reset();
    RestoreStipulation(job.kept);
    run.End();
    if (bFaulted) {
        SetStatusText(L"Failure");
        return;
    }
    // A failed run keeps its data file: the report says what went wrong.
    if (!IsMainWindowClosing())
        ReportGenerationOutcome(outcome, false);
}

} // namespace

void GeneratePrecalcCommand()
{
    if (RefuseWhileSolving())
        return;
    std::string name;
    const TGenerationKind kind = ChooseGeneration(name);
    if (kind == TGenerationKind::Refused)
        return;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();
    if (!problem)
        return;
    InstallGenerationCallbacks(*problem);
    if (kind == TGenerationKind::PromotionSquarePawn) {
        RunUnsupportedGeneration(name);
        return;
    }
    // The problem is marked as being solved and its type's file as in use before the questions
    // (the run's, whose No ends both).
    auto marks = MarkGenerationOf(name);
    // A type whose data is missing is told by the level that first reads it, which fails with its name.
    FreeMemoryForRun();
    TRunSettings settings;
    if (!AskAboutSlowSettings(true, settings)) {
        marks->reset();
        SetStatusText(L"Cancelled");
        RepaintMainWindow(false);
        return;
    }
    // The start position itself is prepared now, and left so afterwards.
    name = GenerationTypeName(*problem->GetStartPosition());
    if (IsCompositeTypeName(name)) {
        GenerateCompositeType(settings, std::move(marks));
        return;
    }
    if (name.empty() || name.size() > 5 || KeyOfTypeName(name) == 0) {
        marks->reset();
        SetStatusText(L"Failure");
        return;
    }
    TPrecalcRun run(settings);
    if (!run.IsRunning()) {
        marks->reset();
        return;
    }
    SetStatusText(L"Generating " + WideFromUtf8(name));
    GenerateTypeData(name, problem, run, std::move(marks));
}

void VerifyPrecalcCommand(bool bPartial)
{
    if (RefuseWhileSolving())
        return;
    const std::optional<std::string> type = TypeOfDisplayed();
    if (!type)
        return;
    const std::string& name = *type;
    // The problem's marks and the type's file user come before the questions; a No to one ends them.
    auto hold = std::make_shared<TPrecalcRunHold>(name, true);
    FreeMemoryForRun();
    TRunSettings settings;
    settings.bKeepReducedTempLimits = true;
    if (!AskAboutSlowSettings(false, settings))
        return;
    TVerifyChoice choice;
    choice.bPartial = bPartial;
    const int answer = ShowMessageBox(
        MainWindowOrNull(),
        SelectTextByLanguage(L"Czy program ma próbować naprawić dane w przypadku wykrycia błędu?\n\nUwaga: wybierz "
                             L"CANCEL, aby zapytać później",
                             L"Should program try to fix data, in case an error is encountered?\n\nNote: select "
                             L"CANCEL to ask later",
                             L"Чи має програма спробувати виправити дані, якщо буде виявлено помилку?\n\nПримітка: "
                             L"виберіть CANCEL, щоб запитати пізніше"),
        kFixQuestionCaption, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    choice.mode = answer == wxYES ? TFixMode::On : answer == wxNO ? TFixMode::Off : TFixMode::Undecided;
    GiveDisplayedPositionVerificationPlies();
    // The command returns once the verification has ended; the UI thread serves the window meanwhile, and
    // a second run is refused, since one nested in this command would free the registers under it.
    TPrecalcRun run(settings);
    if (!run.IsRunning())
        return;
    try {
        VerifyTypeServingTheWindow(name, choice, std::move(hold));
    } catch (...) {
        SetStatusText(L"Failure");
    }
}

void VerifyPrecalcFilesCommand(bool bResumeFromDisplayed)
{
    if (RefuseWhileSolving())
        return;
    bool bVerify = true;
    std::optional<std::string> resumeName;
    if (bResumeFromDisplayed) {
        const TChessboard* displayed = DisplayedProblem().displayedPosition.load();
        if (displayed)
            resumeName = GetRegisterTypeNameOfPosition(*displayed);
    } else {
        bVerify = AskQuestion(SelectTextByLanguage(L"Czy sprawdzić poprawność danych?\n\n(znacznie spowolni to "
                                                   L"działanie - w razie wykrycia błędu zostaną utworzone logi błędów)",
                                                   L"Should correctness of data be verified?\n\n(it would slow down "
                                                   L"significantly - in case of error detection, error logs will be "
                                                   L"created)",
                                                   L"Чи перевіряти правильність даних?\n\n(це значно сповільнить "
                                                   L"роботу - у разі виявлення помилки буде створено журнали помилок)"),
                              wxYES_NO | wxICON_QUESTION) == wxYES;
    }
    // A scan asks nothing about the settings that slow a verification down: each of its verifications
    // switches them off for its own time.
    TPrecalcRun run(std::nullopt);
    if (!run.IsRunning())
        return;
    // A stop the user gave an earlier solve of the problem does not keep the pause command off the
    // scan's verifications (each one's marks leave it: a stop during the scan ends the scan).
    if (TChessProblem* problem = DisplayedProblem().currentProblem.load())
        problem->Run().m_userCommands.ClearStop();
    try {
        ScanFiles(bVerify, resumeName);
    } catch (...) {
        SetStatusText(L"Failure");
    }
}

std::uint32_t PrecalcVerificationWaitMs() { return WorkerWaitMs(); }

void StopPrecalcWork() { StopTheRunsProblem(); }

bool IsPrecalcWorkPaused() { return IsPrecalcPauseRequested(); }

void WaitForPrecalcWork()
{
    platform::ThreadHandle worker;
    {
        std::lock_guard lock(g_workerLock);
        worker = g_worker;
    }
    if (worker)
        platform::WaitForThread(worker);
}

unsigned TotalThreadsForLevels(unsigned threadsPerLevel, int levels, std::uint64_t physicalCores)
{
    if (levels <= 1 || threadsPerLevel >= physicalCores)
        return threadsPerLevel;
    const auto spread = static_cast<std::uint64_t>(std::pow(static_cast<double>(threadsPerLevel), levels));
    return static_cast<unsigned>(std::min(physicalCores, spread));
}

std::wstring FormatPrecalcMemory(std::uint64_t bytes)
{
    const std::uint64_t mb = bytes >> 20;
    wchar_t text[32];
    if (mb < 1000)
        std::swprintf(text, 32, L"%dMB", static_cast<int>(mb));
    else
        std::swprintf(text, 32, L"%0.1fGB", static_cast<double>(mb) / 1024.0);
    return text;
}

std::wstring PrecalcProgressText(int moves, double percent, bool bBlack, int bound, std::uint64_t tempRegisterEntries,
                                 std::uint64_t globalRegisterBytes)
{
    // An entry of the temporary register takes 96 bytes at a fill of 0.73.
    const auto tempBytes = static_cast<std::uint64_t>(static_cast<double>(tempRegisterEntries) * 96.0 *
                                                      1.36986301369863);
    std::wstring text = L"TR=" + FormatPrecalcMemory(tempBytes);
    if (globalRegisterBytes != 0)
        text += L" GR=" + FormatPrecalcMemory(globalRegisterBytes);
    wchar_t report[96];
    if (bound & kNoMateBound)
        std::swprintf(report, 96, L" Searching for #%d%ls: %0.2f%%", moves, bBlack ? L" (b)" : L"", percent);
    else
        std::swprintf(report, 96, L" Searching for #%d%ls (of at least #%d) : %0.2f%%", moves, bBlack ? L" (b)" : L"",
                      bound & 0xFFFF, percent);
    return text + report;
}
