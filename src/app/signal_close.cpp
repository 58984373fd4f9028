#include "app/signal_close.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/window.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/ui_dispatch.h"
#include "platform/termination_signals.h"

struct TSignalCloseRequests::TShared {
    std::function<wxWindow*()> mainWindow;
    // Set on the UI thread when the requests object goes: a request still
    // queued then finds nobody to serve it.
    bool gone = false;
    // Retries a request that came while a message box was open.
    wxTimer retry;

    void Serve()
    {
        if (gone)
            return;
        // Closing now would delete the window under the box's own loop: the boxes
        // are ended first (nobody is there to answer them), and the close follows
        // once their loops have returned.
        if (IsMessageBoxOpen()) {
            DismissOpenMessageBoxes();
            retry.StartOnce(200);
            return;
        }
        // Any other dialog that runs a loop of its own is cancelled the same way, the newest first.
        for (auto* node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious())
            if (auto* dialog = dynamic_cast<wxDialog*>(node->GetData()); dialog != nullptr && dialog->IsModal()) {
                dialog->EndModal(wxID_CANCEL);
                retry.StartOnce(200);
                return;
            }
        wxWindow* window = mainWindow ? mainWindow() : nullptr;
        if (!window) {
            if (wxTheApp)
                wxTheApp->ExitMainLoop();
            return;
        }
        if (wxTheApp && wxTheApp->IsScheduledForDestruction(window))
            return;
        // A close that may not be refused: a question here would wait for an answer
        // that never comes, and the program must end within a few seconds.
        if (IsCurrentProblemModified())
            AppendGuiLogLine("Unsaved changes of the current problem were not saved (closed by signal)");
        window->Close(true);
    }
};

TSignalCloseRequests::TSignalCloseRequests(std::function<wxWindow*()> mainWindow)
    : m_shared(std::make_shared<TShared>())
{
    m_shared->mainWindow = std::move(mainWindow);
    m_shared->retry.Bind(wxEVT_TIMER, [shared = m_shared.get()](wxTimerEvent&) { shared->Serve(); });
    std::weak_ptr<TShared> weak = m_shared;
    m_watch = std::make_unique<platform::TerminationSignalWatch>([weak](int signalNumber) {
        const std::string text = "Close requested by signal " + std::to_string(signalNumber);
        AppendGuiLogLine("%s", text.c_str());
        // The shared state lives until the watch is gone (this thread has
        // been joined then), so it outlives this call; the queued call keeps
        // its own reference.
        if (auto shared = weak.lock())
            PostToUiThread([shared] { shared->Serve(); });
    });
}

TSignalCloseRequests::~TSignalCloseRequests()
{
    m_watch.reset();
    m_shared->gone = true;
    m_shared->retry.Stop();
}

bool TSignalCloseRequests::IsWatching() const { return m_watch && m_watch->IsInstalled(); }
