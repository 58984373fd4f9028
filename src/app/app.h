// The desktop program: start-up, the watch on the open collection's file and
// shut-down around the main window.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/snglinst.h>
#include <wx/weakref.h>

#include "app/default_collection.h"
#include "app/main_frame.h"
#include "app/notice_service.h"
#include "app/signal_close.h"
#include "app/solve_thread_services.h"
#include "app/startup_state.h"
#include "engine/shell/solve.h"

// Reloads the open collection from its file; on failure the old collection
// stays open and the error is shown. UI thread.
void ReloadOpenCollection();
// Polls the open collection's file for changes made by other programs and
// offers the reload (warns instead when the shown problem has unsaved
// changes). Skipped while the engine works. UI thread.
void PollOpenCollectionFile(wxWindow* owner);

class TarnwickApp : public wxApp {
public:
    // The displayed problem and the state the solve threads share with the
    // window are made with the program and installed for the units that
    // reach them; they go after the main window and the solve threads, when
    // the program object is destroyed.
    TarnwickApp();
    ~TarnwickApp() override;
    bool OnInit() override;
    int OnExit() override;

private:
    void OnIdle(wxIdleEvent& event);
    std::unique_ptr<wxSingleInstanceChecker> m_instanceChecker;
    std::unique_ptr<TSolveSharedState> m_solveShared;
    std::unique_ptr<TDisplayedProblem> m_displayed;
    wxWeakRef<MainFrame> m_frame;
    std::unique_ptr<TSignalCloseRequests> m_signalClose;
};

wxDECLARE_APP(TarnwickApp);
