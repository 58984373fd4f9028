// The program's main window: a fixed-size frame whose client area is painted
// by the board painter, with the menus, the accelerators, the tooltips over
// the painted areas, the status timer, the notification-area icon and the
// start-up sequence that loads the first collection.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include <wx/font.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include "app/board_painter.h"
#include "app/displayed_problem.h"
#include "app/find_dialog.h"
#include "app/main_window_services.h"
#include "app/main_window_state.h"
#include "app/menu_state.h"
#include "app/solve_thread_services.h"

class wxCheckBox;
class TKeyboardTarget;
class TTrayIcon;

// Window messages of the main window that other threads post or send.
wxDECLARE_EVENT(EVT_SHELL_CREATE_TOOLTIPS, wxCommandEvent);
wxDECLARE_EVENT(EVT_SHELL_TOGGLE_PROGRESS_PANEL, wxCommandEvent);

class MainFrame : public wxFrame, public TMainWindowServices {
public:
    // The window, sized 640 x 557 (client area) and not yet shown. The start-up
    // sequence loads the collection named (empty: the default one). The window
    // shows the displayed problem given, which outlives it.
    MainFrame(std::wstring collectionPath, TDisplayedProblem& displayed);
    ~MainFrame() override;

    // Starts the start-up thread (collection, menus, tooltips).
    void StartStartup();
    // True once the start-up thread has finished all its steps.
    bool IsStartupFinished() const { return m_startupFinished; }

    // Paints the client area into a device context, as the paint handler does.
    void RenderClientArea(wxDC& dc);
    const TMainWindowLayout& Layout() const override { return m_layout; }
    // The window's own view: its board's view and its layout, fresh with each window.
    TMainWindowView& View() override { return m_view; }
    // The window's menus and named tooltips.
    TShellMenuState& Menus() override { return m_menus; }
    TFindMemory& FindMemory() override { return m_findMemory; }
    TDisplayedProblem& Displayed() override { return m_displayed; }

    // Builds and attaches the menus and the accelerators at start-up.
    void CreateMenus();
    // Keeps the window 640 pixels wide whatever the menu labels' language.
    void FitMenuBarToWidth(wxMenuBar* bar);
    // The width the menu bar asks for with its labels in the font.
    int MenuBarNaturalWidth(wxMenuBar* bar, const wxFont& font);
    // Creates the tooltips over the painted areas and the remaining-moves check box.
    void CreateTooltips();
    // Sizes the window for the normal or the enlarged progress panel.
    bool ResizeForProgressPanel(bool toggle) override;
    // What the outer sizes of the progress panel's forms gain for the window's
    // frame: 2b - 5 for a left border of b pixels other than 5, else 0.
    int FrameSizeCorrection() const;
    // Sets the window to the normal form's outer size, 640 x 557, corrected for the frame.
    void AdjustWindowForFrame();
    // Sets the window to the outer size 640 x height, corrected for the frame (the client size
    // while the window is not shown yet), and repaints it.
    void SetFormSize(int height);
    // The user is moving or sizing the window; a move through the window manager counts until the
    // left button is released.
    bool IsBeingMovedByUser();
    // The screen point lies on the window's frame: its title bar or border, not the menu bar or the client area.
    bool IsOnWindowFrame(const wxPoint& screenPoint) const;
    // Sets the window to the progress panel's width, keeping its height.
    void SetProgressPanelWidth();
    // Minimises the window to the notification area (or just minimises it
    // when the desktop has none).
    void HideWindowToTray();
    // Shows the engine jobs' icons: the large and the small one of the window,
    // the notification area's; runs the busy timer while the small one is animated.
    void ShowBusyIcons();
    // Runs a menu or accelerator command as the menus do.
    void RunCommand(int id);
    // The accelerators work only while no inline editor is open.
    void SyncAcceleratorsWithEditors();
    // The keys come back to the window when no inline editor holds them.
    void ReclaimKeyboardFocus();

private:
    void StartupThread();
    // On the start-up thread: looks until done holds, yielding the processor between the looks;
    // false when the window closes first.
    bool WaitFor(const std::function<bool()>& done);
    // The same for what a paint's end brings about (woken by it).
    bool WaitForPaint(const std::function<bool()>& done);
    // Raises the close flag and wakes the start-up thread's waits to see it.
    void NoteClosing();
    void ShowScalingWarningIfNeeded();
    void UpdateHoveredTooltip(int x, int y);
    void ApplyTooltipTexts();
    // Drops the tip shown: a tip left set while the pointer was away (in a
    // menu, over a dialog) would pop up wherever the pointer comes back.
    void ForgetShownTooltip();

    void OnPaint(wxPaintEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnIconize(wxIconizeEvent& event);
    void OnStatusTimer(wxTimerEvent& event);
    void OnClockTimer(wxTimerEvent& event);
    void OnBusyTimer(wxTimerEvent& event);
    // The closing steps once closing is agreed: solves stopped and their
    // threads waited for, the start-up thread served, the window destroyed.
    void CloseNow();
    void OnMouseMove(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMiddleUp(wxMouseEvent& event);
    void OnCommand(wxCommandEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnCreateTooltips(wxCommandEvent& event);
    void OnToggleProgressPanel(wxCommandEvent& event);
    void OnRemainingPliesCheckBox(wxCommandEvent& event);
    void OnActivate(wxActivateEvent& event);

    std::wstring m_collectionPath;
    TDisplayedProblem& m_displayed;
    TMainWindowLayout m_layout;
    TMainWindowView m_view;
    TShellMenuState m_menus;
    TFindMemory m_findMemory;
    wxTimer m_statusTimer;
    wxTimer m_clockTimer;
    wxTimer m_busyTimer;
    // The icons the window shows (none yet: 0).
    TBusyIcons m_shownIcons{0, 0, 0, false};
    wxFont m_menuFont; // the menu bar's own font, before any fitting
    // Room a menu title takes beside its text (the toolkit's item padding).
    static constexpr int kMenuItemPadding = 16;
    bool m_closeConfirmed = false;
    bool m_firstStatusTickDone = false;
    bool m_mouseMoveBusy = false;
    bool m_handCursorShown = false;
    bool m_scalingWarningShown = false;
    bool m_acceleratorsOn = false;
    int m_shownTip = -1;
    std::wstring m_shownListTip; // the moves-list tooltip shown, if any
    std::map<int, std::unique_ptr<wxMenu>> m_popups;
    wxCheckBox* m_remainingPlies = nullptr;
    TKeyboardTarget* m_keyboardTarget = nullptr;
    std::unique_ptr<TTrayIcon> m_trayIcon;
    std::thread m_startupThread;
    std::atomic<bool> m_startupFinished{false};
    std::atomic<bool> m_startupThreadDone{true};
    std::atomic<bool> m_closing{false};
};
