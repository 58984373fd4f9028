// Generation and verification commands on a worker thread.
#include "app/precalc_commands.h"

#include <wx/defs.h>
#include <wx/string.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/status_text.h"
#include "app/ui_dispatch.h"
#include "engine/precalc/generation.h"
#include "engine/precalc/verification.h"
#include "platform/thread.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "engine/search/global_register_entries.h"

namespace {

std::atomic<bool> g_running{false};
std::atomic<bool> g_stopRequested{false};
std::mutex g_workerLock;
platform::ThreadHandle g_worker;

std::wstring Wide(const std::string& text) { return wxString::FromUTF8(text).ToStdWstring(); }

void PostStatus(const std::wstring& text)
{
    PostToUiThread([text] { SetStatusText(text); });
}

void PostBox(const std::wstring& text, TCaption caption)
{
    PostToUiThread([text, caption] { ShowMessageBoxByLanguage(MainWindowOrNull(), text, caption, wxOK); });
}

bool AskOnUiThread(const std::wstring& text, long style, int& answer)
{
    try {
        answer = RunOnUiThread([&] { return ShowMessageBoxByLanguage(MainWindowOrNull(), text, TCaption::Question, style); });
        return true;
    } catch (...) {
        return false;
    }
}

int WorkerThreads() { return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 64); }

// The type of the displayed position; empty (and the status text says why) when it has none that can be worked on.
std::string TypeOfDisplayed()
{
    const TChessboard* displayed = DisplayedPosition.load();
    if (!displayed) {
        SetStatusText(L"No position");
        return {};
    }
    const std::string name = GetRegisterTypeNameOfPosition(*displayed);
    if (name.empty() || name.size() > 5 || KeyOfTypeName(name) == 0) {
        SetStatusText(L"Only standard position types of at most five men besides the kings can be generated");
        return {};
    }
    return name;
}

// Starts the work on the worker thread; false (the status text says why) while another run goes on.
bool StartWork(std::function<void()> work)
{
    bool bExpected = false;
    if (!g_running.compare_exchange_strong(bExpected, true)) {
        SetStatusText(L"A generation or verification of precalculated data is running");
        return false;
    }
    g_stopRequested = false;
    std::lock_guard lock(g_workerLock);
    g_worker = platform::StartThread(
        [work = std::move(work)] {
            work();
            g_running = false;
        },
        platform::StackSizeForPlies(kMaxPlies));
    if (!g_worker) {
        g_running = false;
        SetStatusText(L"Failure");
        return false;
    }
    return true;
}

void Generate(const std::string& name)
{
    TGlobalRegisterManager::Instance().AddFileUser(name, true);
    TGenerationOptions options;
    options.threads = WorkerThreads();
    options.isStopped = [] { return g_stopRequested.load(); };
    options.progress = [](int moves, double percent, bool bBlack, int expected) {
        PostStatus(L"#" + std::to_wstring(moves) + (bBlack ? L" (Black)" : L"") + L": " +
                   std::to_wstring(static_cast<int>(percent)) + L"% (expected #" + std::to_wstring(expected) + L")");
    };
    options.continueAfterSavedLevel = [](int moves) {
        int answer = wxNO;
        AskOnUiThread(SelectTextByLanguage(L"Plik już istnieje i zawiera maksymalnie #", L"File already exists and contains up to #",
                                           L"Файл уже існує і містить до #") +
                          std::to_wstring(moves) +
                          L".\nTo continue filling in the data from the next level, select 'Yes' or to fill in the "
                          L"contents from the current #n select 'No'.",
                      wxYES_NO, answer);
        return answer == wxYES;
    };
    const TGenerationOutcome outcome = GeneratePrecalcData(name, options);
    TGlobalRegisterManager::Instance().AddFileUser(name, false);
    switch (outcome.result) {
    case TGenerationResult::Done:
        PostStatus(L"Success");
        break;
    case TGenerationResult::Failed:
        PostStatus(L"Failure");
        PostBox(Wide(outcome.message), TCaption::Information);
        break;
    case TGenerationResult::Cancelled:
        PostStatus(L"Cancelled");
        if (!outcome.message.empty())
            PostBox(Wide(outcome.message), TCaption::Information);
        break;
    }
}

void Verify(const std::string& name, TFixMode mode)
{
    TGlobalRegisterManager::Instance().AddFileUser(name, true);
    TVerificationOptions options;
    options.threads = WorkerThreads();
    options.fixMode = mode;
    options.isStopped = [] { return g_stopRequested.load(); };
    options.askTryFix = [] {
        int answer = wxNO;
        AskOnUiThread(L"Error encountered. Try fix?", wxYES_NO | wxICON_QUESTION, answer);
        return answer == wxYES;
    };
    const TVerificationOutcome outcome = VerifyPrecalcData(name, options);
    TGlobalRegisterManager::Instance().AddFileUser(name, false);
    PostStatus(Wide(outcome.StatusText()));
    if (!outcome.message.empty())
        PostBox(L"Check failed because of the following reason:\n" + Wide(outcome.message), TCaption::Error);
}

} // namespace

bool IsPrecalcWorkRunning() { return g_running.load(); }

void GeneratePrecalcCommand()
{
    if (IsPrecalcWorkRunning()) {
        SetStatusText(L"A generation or verification of precalculated data is running");
        return;
    }
    const std::string name = TypeOfDisplayed();
    if (!name.empty() && StartWork([name] { Generate(name); }))
        SetStatusText(L"Generating " + Wide(name));
}

void VerifyPrecalcCommand(bool bPartial)
{
    if (IsPrecalcWorkRunning()) {
        SetStatusText(L"A generation or verification of precalculated data is running");
        return;
    }
    const std::string name = TypeOfDisplayed();
    if (name.empty())
        return;
    const int answer = ShowMessageBoxByLanguage(
        MainWindowOrNull(), L"Should program try to fix data, in case an error is encountered?\n\nNote: select CANCEL to ask later",
        TCaption::Question, wxYES_NO | wxCANCEL | wxICON_QUESTION);
    const TFixMode mode = answer == wxYES ? TFixMode::On : answer == wxNO ? TFixMode::Off : TFixMode::Undecided;
    // A partially generated type is verified the same way: its missing mates show as faults.
    (void)bPartial;
    if (StartWork([name, mode] { Verify(name, mode); }))
        SetStatusText(L"Verifying " + Wide(name));
}

void StopPrecalcWork() { g_stopRequested = true; }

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
