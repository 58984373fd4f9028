#include "app/app.h"
#include "app/solver_services.h"

#include <cmath>
#include <cstdlib>
#include <system_error>

#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>

#include "app/collection_commands.h"
#include "app/displayed_problem.h"
#include "app/find_dialog.h"
#include "app/gui_log.h"
#include "app/register_event_receiver.h"
#include "app/language_texts.h"
#include "app/main_frame.h"
#include "app/main_window_state.h"
#include "app/notice_service.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/positions_of_type.h"
#include "app/solve_control.h"
#include "app/solve_thread_services.h"
#include "registers/global/global_register_environment.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "engine/shell/progress.h"
#include "engine/shell/solve.h"
#include "platform/process.h"
#include "platform/program_folder.h"
#include "platform/system_info.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "registers/global/global_register.h"
#include "tablebase/lichess_cache.h"
#include "tablebase/tablebase_requests.h"

namespace {

// The name of the single-instance lock (a named mutex on Windows; a lock file
// in the user's home elsewhere, where the "Local\" namespace means nothing).
#ifdef __WXMSW__
constexpr const wchar_t* kInstanceLockName = L"Local\\VurozazuRuvazoveByHollinvar";
#else
constexpr const wchar_t* kInstanceLockName = L"VurozazuRuvazoveByHollinvar";
#endif

// Nice value of the "below normal" priority class.
constexpr int kBelowNormalNice = 5;

// No reload replaces the collection under a solve thread, a found move being shown (a defence search
// shows its move after its problem is no longer pending) or a regression test.
bool EngineBusy()
{
    return IsAnySolvePending() || SolveShared().board.IsAnySolveOrShownMoveRunning() ||
           SolveShared().regression.IsActiveOrThreadBusy();
}

void WarnAboutSecondInstance()
{
    // Kept as a byte, as LoadOptions keeps it.
    if (static_cast<std::uint8_t>(ReadIntSetting(SettingKey("WarnAboutSecondInstanceOfProgram"))) <= 1)
        return;
    // The settings are not loaded yet: without a language in the file the
    // note is Polish.
    SetLanguageId(ReadIntSetting(SettingKey("LanguageId"), 0));
    ShowMessageBoxByLanguage(
        nullptr,
        SelectTextByLanguage(
            L"Uwaga:\nPonieważ nie jest to pierwsza działająca obecnie instancja programu, zostanie ona otwarta w "
            L"trybie tylko do odczytu plików .lichess (baza nie będzie uaktualniona o pozycje pobrane w trakcie "
            L"działania tej instancji; p.też Opcje)\n\nPonadto należy zachować ostrożność podczas zapisywania pliku "
            L"problemów (.cp) - choć instancje programu wykrywają zmiany spoza programu",
            L"Note:\nProgram will be opened in read-only mode for .lichess files.\n\nAlso particular care should be "
            L"taken while saving problem files (.cp) - although program instances warn and suggest "
            L"sychronization/reload",
            L"Примітка:\nПрограма буде відкрита в режимі лише для читання для файлів .lichess.\n\nТакож слід бути "
            L"особливо обережними під час збереження проблемних файлів (.cp) - хоча екземпляри програми "
            L"попереджають і пропонують синхронізацію/перезавантаження"),
        TCaption::Information, wxOK | wxICON_INFORMATION);
}

} // namespace

void ReloadOpenCollection()
{
    // The problems go away below: their solves end first.
    if (!StopSolvesBeforeCollectionChange(false))
        return;
    SetStatusText(SelectTextByLanguage(L"Otwieranie pliku...", L"Opening file...", L"Відкриття файлу..."));
    RepaintMainWindow(false);

    TProblemFile holder;
    std::wstring path;
    TChessProblem* previousProblem = DisplayedProblem().currentProblem.load();
    TChessboard* previousPosition = DisplayedProblem().displayedPosition.load();
    {
        TCriticalSectionLock lock(g_collectionLock);
        path = g_openCollection.m_path;
        holder = std::move(g_openCollection);
    }
    ClearDisplayedProblem();
    DisplayedProblem().redoLists.clear();
    holder.CloseChangeNotification();
    ClearFindResults();

    std::wstring error;
    try {
        TProblemFile loaded;
        LoadCollectionInto(loaded, path);
        if (loaded.m_problems.empty())
            throw std::string("File cannot be empty.");
        {
            TCriticalSectionLock lock(g_collectionLock);
            g_openCollection = std::move(loaded);
        }
        TChessProblem* first = nullptr;
        {
            TCriticalSectionLock lock(g_collectionLock);
            first = g_openCollection.m_problems.begin()->second;
        }
        SetCurrentProblem(first);
        PushNavigationHistory(first->GetNumber());
        RememberCurrentProblemState();
        SetDisplayedPosition(first->GetStartPosition());
        SetStatusText(GetFileSummaryText());
        RepaintMainWindow(false);
    } catch (...) {
        error = CurrentExceptionText();
    }
    if (error.empty())
        return;
    {
        TCriticalSectionLock lock(g_collectionLock);
        g_openCollection = std::move(holder);
        g_openCollection.ArmChangeNotification();
    }
    // The old problems are back: show the one shown before, marked as
    // modified so that its file is not taken for up to date. The history
    // cleared for the reload stays empty: the failure records no visit.
    SetCurrentProblem(previousProblem);
    if (previousProblem)
        SetDisplayedPosition(previousPosition);
    DisplayedProblem().remembered.description += L" ";
    ShowMessageBox(MainWindowOrNull(), error,
                   SelectTextByLanguage(L"Wystąpił błąd", L"An error occurred", L"Сталась помилка"),
                   wxOK | wxICON_WARNING);
    SetStatusText(L"");
    RepaintMainWindow(false);
}

void PollOpenCollectionFile(wxWindow* owner)
{
    if (EngineBusy())
        return;
    // A closed window waits for deletion in an idle pass; a box owned by it
    // would run its own loop, in which the window could be deleted under it.
    if (owner && wxTheApp && wxTheApp->IsScheduledForDestruction(owner))
        return;
    // The question runs a loop of its own, whose idle time comes here again: a
    // change meanwhile is not asked about a second time while the first stands.
    static bool s_bAsking = false;
    if (s_bAsking)
        return;
    bool changed = false;
    {
        TCriticalSectionLock lock(g_collectionLock);
        changed = g_openCollection.PollFileChanged();
    }
    if (!changed)
        return;
    s_bAsking = true;
    struct TAsked {
        ~TAsked() { s_bAsking = false; }
    } asked;
    if (IsCurrentProblemModified()) {
        ShowMessageBoxByLanguage(
            owner,
            SelectTextByLanguage(
                L"Plik został zmodyfikowany przez zewnętrzną aplikację\n\nZalecane jest jego ponowne otwarcie\n\n"
                L"Niezapisane zmiany zostaną utracone.\nJeśli chcesz je zachować, zalecane jest zapisane do innego "
                L"pliku (Plik... Zapisz jako)",
                L"The opened file has been changed by an external application.\n\nIt is strongly recommended to "
                L"reopen it (close and open it again)\n\nAny unsaved changes will be lost.\nIf you want to save "
                L"them, it is recommended to save to another file (File... Save As).",
                L"Відкритий файл було змінено зовнішньою програмою.\n\nНастійно рекомендуємо відкрити його повторно "
                L"(закрити і знову відкрити)\n\nУсі незбережені зміни буде втрачено.\nЯкщо ви хочете зберегти їх, "
                L"рекомендується зберегти в інший файл (Файл... Зберегти як)."),
            TCaption::Information, wxOK | wxICON_WARNING);
        return;
    }
    const int answer = ShowMessageBoxByLanguage(
        owner,
        SelectTextByLanguage(L"Plik został zmodyfikowany przez zewnętrzną aplikację\n\nZalecane jest jego ponowne "
                             L"otwarcie\n\nCzy chcesz go teraz otworzyć ponownie?",
                             L"The opened file has been changed by an external application.\n\nIt is strongly "
                             L"recommended to reopen it (close and open it again)\n\nDo you want to reload the file?",
                             L"Відкритий файл було змінено зовнішньою програмою.\n\nНастійно рекомендуємо відкрити "
                             L"його повторно (закрити і знову відкрити)\n\nПерезавантажити файл?"),
        TCaption::Question, wxYES_NO | wxICON_QUESTION);
    if (answer == wxYES)
        ReloadOpenCollection();
}

TarnwickApp::TarnwickApp()
    : m_solveShared(std::make_unique<TSolveSharedState>()), m_displayed(std::make_unique<TDisplayedProblem>())
{
    InstallSolveShared(m_solveShared.get());
    InstallDisplayedProblem(m_displayed.get());
}

TarnwickApp::~TarnwickApp()
{
    InstallDisplayedProblem(nullptr);
    InstallSolveShared(nullptr);
}

bool TarnwickApp::OnInit()
{
    InstallNodeServicesOnce();
    TGlobalRegisterManager::Instance();
    m_instanceChecker = std::make_unique<wxSingleInstanceChecker>();
    bool created = false;
    {
        // A lock file that cannot be made only costs the second-instance
        // warning: the toolkit's own error box about it would say nothing
        // a user could act on.
        wxLogNull quiet;
        created = m_instanceChecker->Create(wxString(kInstanceLockName),
                                            wxString(platform::InstanceLockFolder().wstring()));
    }
    if (created && m_instanceChecker->IsAnotherRunning()) {
        SecondInstance() = true;
        WarnAboutSecondInstance();
    }
    // A second instance reads the cached tablebase answers but never adds to them.
    SetLichessFilesReadOnly(SecondInstance());
    SetLichessMessageReceiver([](const TLichessMessage& message) {
        PostToUiThread([message] {
            // A write failure has no owner window; the file's read errors and warnings belong to the main window.
            wxWindow* owner = message.kind == TLichessMessageKind::WriteError ? nullptr : wxTheApp->GetTopWindow();
            ShowMessageBox(owner, NarrowToWide(message.text), NarrowToWide(message.caption), wxOK | wxICON_INFORMATION);
        });
    });
    // Before any window and before the settings are loaded; its request is bounded by short time-outs.
    FetchVendorNotices();
    platform::SetProcessNice(kBelowNormalNice);
    if (argc > 1)
        CommandLineCollection() = argv[1].ToStdWstring();

    LoadOptions();
    // The solve's own default, so that the threads icon shows what a solve uses.
    const TDefaultThreading threading = DefaultSolveThreading(Settings().multithreadingLevels);
    SolveShared().threadCount.Choose(threading.threads);
    EditSettings().multithreadingLevels = static_cast<std::uint8_t>(threading.levels);
    PublishSettingsToEngine();
    InstallSolverPrompts();
    InstallSolverTablebase();

    const std::string programPath = wxStandardPaths::Get().GetExecutablePath().ToStdString(wxConvUTF8);
    AppendGuiLogLine("Program opened (%s)", programPath.c_str());
    SetRegisterEventCallback(ReceiveRegisterEvent);
    InstallGlobalRegisterUserInterface();
    // What the collection reader tells goes to the program's log, not to a console it may not have.
    SetCollectionReadLog([](const std::string& line) { AppendGuiLogLine("%s", line.c_str()); });
    SetSchedulerWorkerDoneHook(SchedulerWorkerDoneHook);
    std::srand(static_cast<unsigned>(platform::GetTickCount64()));

    if (!LoadBitmaps())
        ShowMessageBox(nullptr, L"Error loading bitmaps.", kStartupErrorCaption, wxOK | wxICON_WARNING);

    m_frame = new MainFrame(CommandLineCollection(), *m_displayed);
    m_frame->Show();
    m_frame->AdjustWindowForFrame();
    m_frame->StartStartup();
    m_signalClose = std::make_unique<TSignalCloseRequests>([this]() -> wxWindow* { return m_frame.get(); });
    Bind(wxEVT_IDLE, &TarnwickApp::OnIdle, this);
    return true;
}

void TarnwickApp::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!m_frame || !IsMainLoopRunning())
        return;
    m_frame->SyncAcceleratorsWithEditors();
    if (m_frame->IsActive())
        m_frame->ReclaimKeyboardFocus();
    PollOpenCollectionFile(m_frame);
}

int TarnwickApp::OnExit()
{
    const std::string programPath = wxStandardPaths::Get().GetExecutablePath().ToStdString(wxConvUTF8);
    AppendGuiLogLine("Program close (%s)", programPath.c_str());
    SetRegisterEventCallback({});
    SetGlobalRegisterUserInterface({});
    m_signalClose.reset();
    // The request threads end before the tablebase client and answers go.
    StopTablebaseRequests();
    SetLichessMessageReceiver({});
    // Solve threads the close left running use the registers and the problems: the process ends here under them.
    EndProcessIfSolveThreadsRun(0);
    TGlobalRegisterManager::Instance().Reset(false);
    m_instanceChecker.reset();
    return wxApp::OnExit();
}
