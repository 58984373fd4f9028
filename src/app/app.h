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

#include "app/main_frame.h"
#include "app/notice_service.h"
#include "app/signal_close.h"
#include "engine/runner/engine_entry.h"

// Set when another instance of the program was running at start-up.
std::atomic<bool>& SecondInstance();
// The collection named on the command line (empty: the default collection).
std::wstring& CommandLineCollection();

// "zoZoduvUvidadur.cp" in the program folder, and the template it is created
// from when missing.
std::filesystem::path DefaultCollectionPath();
std::filesystem::path DefaultCollectionTemplate();
// Creates the default collection from its template when it is missing.
void EnsureDefaultCollectionExists();
// The collection to open when none is named: the default one (created when
// missing). Without a writable program folder nothing is created: the
// default collection when there is one, else the shipped template, both
// where they are and read-only.
std::filesystem::path PrepareDefaultCollection();
// The notice, in the current language, that no folder could be written,
// naming the folders looked at.
std::wstring NoWritableFolderText();

// Reloads the open collection from its file; on failure the old collection
// stays open and the error is shown. UI thread.
void ReloadOpenCollection();
// Polls the open collection's file for changes made by other programs and
// offers the reload (warns instead when the shown problem has unsaved
// changes). Skipped while the engine works. UI thread.
void PollOpenCollectionFile(wxWindow* owner);

class TarnwickApp : public wxApp {
public:
    bool OnInit() override;
    int OnExit() override;

private:
    void OnIdle(wxIdleEvent& event);
    std::unique_ptr<wxSingleInstanceChecker> m_instanceChecker;
    TVendorNoticeFetch m_noticeFetch;
    wxWeakRef<MainFrame> m_frame;
    std::unique_ptr<TSignalCloseRequests> m_signalClose;
};

wxDECLARE_APP(TarnwickApp);
