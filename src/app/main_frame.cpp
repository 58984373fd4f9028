#include "app/main_frame.h"

#include <chrono>
#include <thread>
#include <utility>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include "app/default_collection.h"
#include "app/startup_state.h"
#include "app/board_gestures.h"
#include "app/inline_editors.h"
#include "app/keyboard_target.h"
#include "app/stored_variants.h"
#include "app/collection_commands.h"
#include "app/command_table.h"
#include "app/navigation.h"
#include "app/position_utilities.h"
#include "app/problem_clocks.h"
#include "app/solve_control.h"
#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/progress_panel.h"
#include "app/settings.h"
#include "app/shell_bitmaps.h"
#include "app/solve_thread_services.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/tray_icon.h"
#include "app/ui_dispatch.h"
#include "app/undo_redo.h"
#include "board/chessboard.h"
#include "platform/program_folder.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "tablebase/lichess_cache.h"
#include "tablebase/tablebase_requests.h"
#include "resources/ids.h"
#include "resources/menus.h"
#include "engine/shell/solve.h"

wxDEFINE_EVENT(EVT_SHELL_CREATE_TOOLTIPS, wxCommandEvent);
wxDEFINE_EVENT(EVT_SHELL_TOGGLE_PROGRESS_PANEL, wxCommandEvent);

namespace {

constexpr const wchar_t* kProgramTitle = L"Tarnwick - Quillmere";

// The rectangle of each named tip in the recorded layout.
wxRect TipArea(const TMainWindowLayout& layout, TTip tip)
{
    switch (tip) {
    case TTip::Stipulation: return layout.stipulation;
    case TTip::Undo: return layout.undo;
    case TTip::Redo: return layout.redo;
    case TTip::Save: return layout.save;
    case TTip::PositionSetting: return layout.hand;
    case TTip::ThreadCount: return layout.threads;
    case TTip::Options: return layout.options;
    case TTip::Description: return layout.description;
    case TTip::Tag: return layout.tag;
    case TTip::ProgressPanel: return layout.progressPanel;
    case TTip::ProblemNumber: return layout.problemNumber;
    case TTip::RegisterCount: return layout.registerCounts;
    case TTip::StartStop: return layout.startStop;
    case TTip::PreviousProblem: return layout.previousProblem;
    case TTip::NextProblem: return layout.nextProblem;
    case TTip::MainVariantMark: return layout.mainVariantMark;
    case TTip::ThreadView: return layout.peekedThread;
    default: return wxRect();
    }
}

// Makes the collection's first problem current and shows its start position.
void ShowFirstProblem()
{
    TChessProblem* first = nullptr;
    {
        TCriticalSectionLock lock(g_collectionLock);
        if (!g_openCollection.m_problems.empty())
            first = g_openCollection.m_problems.begin()->second;
    }
    SetCurrentProblem(first);
    if (!first)
        return;
    // Start-up records its first problem, where open and new leave the history empty: history back returns to it.
    PushNavigationHistory(first->GetNumber());
    RememberCurrentProblemState();
    SetDisplayedPosition(first->GetStartPosition());
    // The reader has checked the position already; a start position the solve
    // would refuse is still shown, and the solve says why.
    try {
        SetDepthAndValidateStart(*first->GetStartPosition(), static_cast<WORD>(first->m_shPlies), false, nullptr);
    } catch (...) {
    }
}

// A menu bar font changed and the window's width waits for its layout.
bool g_widthAwaitsMenuLayout = false;

// The engine jobs changed the window's icons (on any thread): the window shows them.
void PostBusyIconsToWindow()
{
    PostToUiThread([] {
        if (auto* frame = dynamic_cast<MainFrame*>(MainWindowOrNull()))
            frame->ShowBusyIcons();
    });
}

} // namespace

MainFrame::MainFrame(std::wstring collectionPath, TDisplayedProblem& displayed)
    // No maximised size of 652 x 651 is set: the toolkit has no such request, and without a maximise box only the window manager maximises.
    : wxFrame(nullptr, wxID_ANY, wxString(kProgramTitle), wxDefaultPosition, wxDefaultSize,
              wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX),
      m_collectionPath(std::move(collectionPath)), m_displayed(displayed), m_statusTimer(this, res::TIMER_STATUS),
      m_clockTimer(this, res::TIMER_PROBLEM_CLOCKS), m_busyTimer(this, res::TIMER_BUSY_ICON)
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetClientSize(kClientWidth, kClientHeight);
    InitNamedTips(m_menus);

    Bind(wxEVT_PAINT, &MainFrame::OnPaint, this);
    // The toolkit lays a menu bar in a new font out later and sizes the window
    // to it then: the first size that then differs from the panel's width is
    // set back to it.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (g_widthAwaitsMenuLayout && IsShown() && GetSize().x != kClientWidth + FrameSizeCorrection()) {
            g_widthAwaitsMenuLayout = false;
            CallAfter([this] { SetProgressPanelWidth(); });
        }
    });
    Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
    Bind(wxEVT_ICONIZE, &MainFrame::OnIconize, this);
    Bind(wxEVT_TIMER, &MainFrame::OnStatusTimer, this, res::TIMER_STATUS);
    Bind(wxEVT_TIMER, &MainFrame::OnClockTimer, this, res::TIMER_PROBLEM_CLOCKS);
    m_clockTimer.Start(1000);
    // The busy timer runs while the small icon is animated (ShowBusyIcons).
    Bind(wxEVT_TIMER, &MainFrame::OnBusyTimer, this, res::TIMER_BUSY_ICON);
    Bind(wxEVT_MOTION, &MainFrame::OnMouseMove, this);
    Bind(wxEVT_LEFT_DOWN, &MainFrame::OnLeftDown, this);
    Bind(wxEVT_MOVE_START, [this](wxMoveEvent& event) {
        event.Skip();
        m_view.window.inSizeMoveLoop = true;
    });
    Bind(wxEVT_MOVE_END, [this](wxMoveEvent& event) {
        event.Skip();
        m_view.window.inSizeMoveLoop = false;
    });
    // The toolkit sends the move start and end on Windows only; elsewhere the window manager moves the
    // window while the user holds the left button on its frame, so a move with the button down starts one.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        if (wxGetMouseState().LeftIsDown())
            m_view.window.inSizeMoveLoop = true;
    });
    Bind(wxEVT_LEFT_UP, &MainFrame::OnLeftUp, this);
    Bind(wxEVT_RIGHT_DOWN, &MainFrame::OnRightDown, this);
    Bind(wxEVT_MIDDLE_UP, &MainFrame::OnMiddleUp, this);
    Bind(wxEVT_MENU, &MainFrame::OnCommand, this);
    // A double click of the left button starts no drag: the toolkit sends it as an event of its
    // own, which the window leaves alone. Events the window does not bind get the toolkit's
    // default handling, with no step of the window's before it.
    Bind(wxEVT_CHAR_HOOK, &MainFrame::OnCharHook, this);
    Bind(EVT_SHELL_CREATE_TOOLTIPS, &MainFrame::OnCreateTooltips, this);
    Bind(EVT_SHELL_TOGGLE_PROGRESS_PANEL, &MainFrame::OnToggleProgressPanel, this);
    Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
        event.Skip();
        ForgetShownTooltip();
    });
    Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
        event.Skip();
        ForgetShownTooltip();
    });
    // The frame would stretch a lone child over its whole client area: its
    // controls keep the places and sizes given to them.
    SetAutoLayout(true);
    m_keyboardTarget = new TKeyboardTarget(this);

    SetProgressPanelWindow(this);
    TDisplayHooks hooks;
    hooks.refreshMenuState = [this] { RefreshMenuStateNow(m_menus); };
    hooks.invalidateMainWindow = [this](bool) { Refresh(false); };
    hooks.invalidateRect = [this](int x, int y, int w, int h, bool) { RefreshRect(wxRect(x, y, w, h), false); };
    hooks.isBoardFlipped = [this] { return m_view.board.boardFlipped; };
    hooks.isPositionSettingMode = [this] { return m_view.board.positionSettingMode; };
    hooks.setPositionSettingMode = [this](bool on) { m_view.board.positionSettingMode = on; };
    hooks.highlightedSquare = [this] { return static_cast<int>(m_view.board.highlightedSquare); };
    hooks.setHighlightedSquare = [this](int square) {
        m_view.board.highlightedSquare = static_cast<std::int8_t>(square);
    };
    hooks.showMovesMadeTab = [this] { m_view.window.rightPanelTab = 0; };
    hooks.closeVariantCombo = [] { CloseVariantCombo(); };
    hooks.resetVariantSelection = [] { ResetVariantMarkerCycle(); };
    hooks.takeSolveButtonCornerClick = [this] { return std::exchange(m_view.solveButtonCornerClicked, false); };
    hooks.reapplyProgressPanelSize = [this] { ResizeForProgressPanel(false); };
    hooks.displayMainVariant = [](bool bClearStatus) { DisplayMainVariant(false, true, false, bClearStatus); };
    hooks.clearLichessAnswers = [] { ClearLichessAnswers(); };
    hooks.loadLichessAnswers = [](const TChessboard& start) { LoadLichessAnswersFile(start, true); };
    hooks.startTablebaseQuery = [](const TChessboard& position) {
        StartOnlineTablebaseQuery(position, TSolveSettings::Current(), OnTablebaseAnswer);
    };
    SetDisplayHooks(std::move(hooks));
    SetMainWindowOwner(this);
    SolveShared().jobs.SetIconsObserver(&PostBusyIconsToWindow);
    ShowBusyIcons();
}

MainFrame::~MainFrame()
{
    // The start-up thread may be waiting for a step on this thread.
    NoteClosing();
    // Only without the close (which waits for the thread first): the window being destroyed serves none of
    // its own events any more, only the start-up thread's queued steps; the thread's end wakes the wait.
    ServeQueuedTasksUntil([this] { return !m_startupThread.joinable() || m_startupThreadDone.load(); });
    if (m_startupThread.joinable())
        m_startupThread.join();
    SetDisplayHooks({});
    SolveShared().jobs.SetIconsObserver(nullptr);
    SetMainWindowOwner(nullptr);
    SetProgressPanelWindow(nullptr);
    if (m_trayIcon)
        m_trayIcon->RemoveIcon();
}

void MainFrame::StartStartup()
{
    m_statusTimer.Start(250);
    m_startupThreadDone = false;
    m_startupThread = std::thread([this] {
        try {
            StartupThread();
        } catch (...) {
            // The application went away before a step on its thread could
            // run (std::future_error): there is nothing left to start.
        }
        m_startupThreadDone = true;
        WakeWindowWait();
    });
}

bool MainFrame::WaitFor(const std::function<bool()>& done)
{
    // Looks again and again, yielding the processor between the looks: the window manager tells
    // nobody when the user stops moving the window.
    while (!done()) {
        if (m_closing)
            return false;
        std::this_thread::yield();
    }
    return true;
}

bool MainFrame::WaitForPaint(const std::function<bool()>& done)
{
    // Woken by each paint's end and by the close (which wakes the paints' waiters after raising its flag).
    bool bDone = false;
    SolveShared().paints.WaitForPaints([&] { return (bDone = done()) || m_closing.load(); });
    return bDone;
}

void MainFrame::NoteClosing()
{
    m_closing = true;
    SolveShared().paints.WakePaintWaiters();
}

void MainFrame::StartupThread()
{
    const auto started = std::chrono::steady_clock::now();
    const bool commandLine = !m_collectionPath.empty();
    TProblemFile loaded;
    std::wstring error;
    try {
        std::wstring path = m_collectionPath;
        if (!commandLine)
            path = PrepareDefaultCollection().wstring();
        LoadCollectionInto(loaded, path);
    } catch (...) {
        error = CurrentExceptionText();
    }
    if (!error.empty()) {
        loaded.DeleteAllProblems();
        ShowMessageBox(this, error, kStartupErrorCaption, wxOK | wxICON_WARNING);
    }
    SolveShared().startUp.NoteProblemsLoaded(static_cast<int>(loaded.m_problems.size()));
    if (m_closing)
        return;

    // The collection and the menus belong to the user-interface thread.
    RunOnUiThread([this, &loaded] {
        std::wstring path;
        {
            TCriticalSectionLock lock(g_collectionLock);
            g_openCollection = std::move(loaded);
            path = g_openCollection.m_path;
        }
        SetMainWindowTitle(path);
        ShowFirstProblem();
        if (m_displayed.currentProblem.load()) {
            std::wstring status;
            if (SecondInstance() && Settings().warnAboutSecondInstanceOfProgram == 1)
                status = SelectTextByLanguage(L"UWAGA: Nie jest to pierwsza działająca instacja programu.\n",
                                              L"WARNING: This is not the first instance of the program running.\n",
                                              L"ПРИМІТКА: Це не перша установка програми.\n");
            std::size_t count = 0;
            {
                TCriticalSectionLock lock(g_collectionLock);
                count = g_openCollection.m_problems.size();
            }
            status += SelectTextByLanguage(L"Ilość problemów szachowych w pliku: ",
                                           L"Number of chess problems in this file: ",
                                           L"Кількість шахових задач у файлі: ");
            status += std::to_wstring(count);
            AppendOpenFileHint(status, count);
            ::SetStatusText(status);
        }
        m_statusTimer.Stop();
        if (!m_displayed.currentProblem.load()) {
            TChessProblem* problem = NewTwoKingsProblem(1);
            {
                TCriticalSectionLock lock(g_collectionLock);
                g_openCollection.CloseChangeNotification();
                g_openCollection.m_path.clear();
                g_openCollection.m_problems[problem->GetNumber()] = problem;
            }
            SetCurrentProblem(problem);
            SetDisplayedPosition(problem->GetStartPosition());
            RememberCurrentProblemState();
        }
        m_view.board.positionSettingMode = false;
        SolveShared().startUp.MarkShellInitialised();
        CreateMenus();
        Refresh(false);
    });

    // The start-up's fixed pause (at least 1 s from its start without a command line, 1 ms sleeps), cut short by a close.
    if (!commandLine)
        while (!m_closing && std::chrono::steady_clock::now() - started < std::chrono::milliseconds(1000))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (m_closing)
        return;

    RunOnUiThread([this] {
        m_menus.ready = true;
        m_view.board.positionSettingMode = false;
    });
    // The window's size is set next: not while the user moves it.
    if (!WaitFor([this] { return !RunOnUiThread([this] { return IsBeingMovedByUser(); }); }))
        return;
    SolveShared().paints.ExpectPaint();
    RunOnUiThread([this] {
        AdjustWindowForFrame();
        RefreshMenuStateNow(m_menus);
        FitMenuBarToWidth(GetMenuBar());
    });
    if (!WaitForPaint([] { return SolveShared().paints.HasPaintEnded(); }))
        return;
    // 640 x 557 is the normal form's outer size: the window came up smaller
    // when its outer size is below it, corrected for the frame (a window whose
    // frame is thinner than the one those sizes assume, or has none, would
    // otherwise always count as smaller and lose its normal form).
    const bool cameUpSmaller = RunOnUiThread([this] {
        const int correction = FrameSizeCorrection();
        return GetSize().x < kClientWidth + correction || GetSize().y < kClientHeight + correction;
    });
    if (cameUpSmaller)
        QueueEvent(new wxCommandEvent(EVT_SHELL_TOGGLE_PROGRESS_PANEL));

    SolveShared().paints.ExpectFullPaint();
    RunOnUiThread([this] { Refresh(false); });
    if (!WaitForPaint([] { return SolveShared().paints.HasFullPaintEnded(); }))
        return;
    RunOnUiThread([this] { CreateTooltips(); });

    RunOnUiThread([this] {
        if (Settings().showMainVariant)
            DisplayMainVariant(false, true, false, false);
        if (!m_view.window.panelEnlarged)
            ResizeForProgressPanel(true);
    });
    m_startupFinished = true;
}

void MainFrame::SyncAcceleratorsWithEditors()
{
    if (!m_menus.menus.menuBar)
        return;
    const bool editorOpen =
        IsDescriptionEditorOpen() || IsCommentEditorOpen() || IsTagComboOpen() || IsVariantComboOpen();
    if (editorOpen == !m_acceleratorsOn)
        return;
    m_acceleratorsOn = !editorOpen;
    SetAcceleratorTable(m_acceleratorsOn ? res::CreateMainAcceleratorTable() : wxAcceleratorTable());
}

void MainFrame::ReclaimKeyboardFocus()
{
    if (m_keyboardTarget && !IsDescriptionEditorOpen() && !IsCommentEditorOpen() && !IsTagComboOpen() &&
        !IsVariantComboOpen() && !IsProblemComboOpen())
        m_keyboardTarget->ReclaimFocus();
}

void MainFrame::OnActivate(wxActivateEvent& event)
{
    event.Skip();
    if (event.GetActive())
        CallAfter([this] { ReclaimKeyboardFocus(); });
    else
        ForgetShownTooltip();
}

void MainFrame::ForgetShownTooltip()
{
    if (m_shownTip < 0 && m_shownListTip.empty())
        return;
    m_shownTip = -1;
    m_shownListTip.clear();
    UnsetToolTip();
}

void MainFrame::OnCharHook(wxKeyEvent& event)
{
    // Enter and Escape end the inline editors; the key goes on as usual.
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) {
        HandleComboEnterKey();
        CloseDescriptionEditor(false);
        CloseCommentEditor(false);
    } else if (event.GetKeyCode() == WXK_ESCAPE) {
        CloseDescriptionEditor(true);
        CloseCommentEditor(true);
        if (IsProblemComboOpen()) {
            CloseProblemCombo();
            m_displayed.previewActive = 0;
            SetDisplayedPosition(m_displayed.displayedPosition.load());
        }
        CloseTagCombo();
        CloseVariantCombo();
    }
    event.Skip();
}

void MainFrame::CreateMenus()
{
    SetAcceleratorTable(res::CreateMainAcceleratorTable());
    m_acceleratorsOn = true;
    wxMenuBar* bar = res::CreateMainMenuBar([](int id) { return ShellBitmap(id); });
    if (Settings().customizedVersion && wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT))
        bar->GetMenu(res::kHelpMenuPosition)->Append(res::CMD_BONUS, res::ToMenuLabel(res::kBonusItemText));
    PopulateAffinitySubmenu(bar);
    for (int id : {res::MENU_TRAY, res::MENU_ANALYSIS_LINE, res::MENU_VARIANTS, res::MENU_MOVE_COMMENT,
                   res::MENU_DESCRIPTION_LINK, res::MENU_STORED_VARIANTS})
        m_popups[id].reset(res::CreatePopupMenuById(id));
    m_menus.menus.menuBar = bar;
    m_menus.menus.popups.clear();
    for (const auto& [id, menu] : m_popups)
        m_menus.menus.popups[id] = menu.get();
    m_menus.menus.tooltipsChanged = [this] { ApplyTooltipTexts(); };
    // The menus come in Polish; the first refresh once they are ready relabels them in the saved language.
    m_menus.relabelRequested = true;
    // The menu bar takes room from the client area: keep the painted size.
    FitMenuBarToWidth(bar);
    const wxSize client = GetClientSize();
    SetMenuBar(bar);
    SetClientSize(client);
    ReclaimKeyboardFocus();
}

int MainFrame::MenuBarNaturalWidth(wxMenuBar* bar, const wxFont& font)
{
    wxClientDC dc(this);
    dc.SetFont(font);
    int width = 0;
    for (std::size_t i = 0; i < bar->GetMenuCount(); ++i)
        width += dc.GetTextExtent(bar->GetMenuLabelText(i)).x + kMenuItemPadding;
    return width;
}

void MainFrame::FitMenuBarToWidth(wxMenuBar* bar)
{
    if (!bar)
        return;
    // Labels too wide for the window (Polish, Ukrainian) get a smaller font
    // rather than a wider window: the painted area is 640 pixels wide.
    if (!m_menuFont.IsOk())
        m_menuFont = bar->GetFont().IsOk() ? bar->GetFont() : *wxNORMAL_FONT;
    wxFont font = m_menuFont;
    // The room is the client width the window has at the panel's width.
    const int room = IsShown() ? kClientWidth + FrameSizeCorrection() - (GetSize().x - GetClientSize().x) : kClientWidth;
    while (font.GetPointSize() > 6 && MenuBarNaturalWidth(bar, font) > room)
        font.SetPointSize(font.GetPointSize() - 1);
    if (bar->GetFont() == font)
        return;
    bar->SetFont(font);
    if (bar != GetMenuBar())
        return;
    // The toolkit lays the menu bar in its new font out later and sizes the
    // window to it then: the width is set again once it has.
    SetProgressPanelWidth();
    g_widthAwaitsMenuLayout = true;
}

void MainFrame::SetProgressPanelWidth()
{
    // The width is the progress panel's 640 as an outer size corrected for
    // the frame, as the panel's sizing sets it, so that no later sizing moves it.
    if (!IsShown())
        SetClientSize(kClientWidth, GetClientSize().y);
    else
        SetSize(kClientWidth + FrameSizeCorrection(), GetSize().y);
}

// The toolkit gives a window one tooltip: the named areas and the cells and branch markers of the
// moves list share the window's own, whose text follows the pointer (UpdateHoveredTooltip); only
// the remaining-moves check box, a window of its own, carries its tip itself.
void MainFrame::CreateTooltips()
{
    if (!m_remainingPlies) {
        m_remainingPlies = new wxCheckBox(this, res::CTRL_REMAINING_PLIES_CHECKBOX, wxEmptyString, wxPoint(614, 497));
        m_remainingPlies->Hide();
        m_remainingPlies->Bind(wxEVT_CHECKBOX, &MainFrame::OnRemainingPliesCheckBox, this);
        m_menus.menus.remainingPliesCheckBox = m_remainingPlies;
    }
    m_menus.tooltipsCreated = true;
    // The titles are given by the language switch; ask for it now, or a
    // program started in English would show untitled tips until the next
    // switch.
    m_menus.relabelRequested = true;
    RefreshMenuStateNow(m_menus);
    ApplyTooltipTexts();
}

void MainFrame::ApplyTooltipTexts()
{
    if (m_remainingPlies) {
        const std::wstring text = TipDisplayText(m_menus, TTip::RemainingPlies);
        if (text.empty())
            m_remainingPlies->UnsetToolTip();
        else
            m_remainingPlies->SetToolTip(wxString(text));
    }
    if (m_shownTip >= 0) {
        const std::wstring text = TipDisplayText(m_menus, static_cast<TTip>(m_shownTip));
        if (text.empty())
            UnsetToolTip();
        else
            SetToolTip(wxString(text));
    }
}

void MainFrame::UpdateHoveredTooltip(int x, int y)
{
    if (!m_menus.tooltipsCreated)
        return;
    int hovered = -1;
    for (std::size_t i = 0; i < kNamedTipCount; ++i) {
        const auto tip = static_cast<TTip>(i);
        if (tip == TTip::RemainingPlies)
            continue;
        const wxRect area = TipArea(m_layout, tip);
        if (!area.IsEmpty() && area.Contains(x, y)) {
            hovered = static_cast<int>(i);
            break;
        }
    }
    const std::wstring listTip = hovered < 0 ? MovesListTooltipAt(x, y, m_layout, m_view) : std::wstring();
    if (hovered < 0 && listTip != m_shownListTip) {
        m_shownTip = -1;
        m_shownListTip = listTip;
        if (listTip.empty())
            UnsetToolTip();
        else
            SetToolTip(wxString(listTip));
        return;
    }
    if (hovered == m_shownTip)
        return;
    m_shownTip = hovered;
    m_shownListTip.clear();
    const std::wstring text = hovered < 0 ? std::wstring() : TipDisplayText(m_menus, static_cast<TTip>(hovered));
    if (text.empty())
        UnsetToolTip();
    else
        SetToolTip(wxString(text));
}

bool MainFrame::ResizeForProgressPanel(bool toggle)
{
    if (toggle)
        m_view.window.panelEnlarged = !m_view.window.panelEnlarged;
    else if (!m_view.window.panelEnlarged)
        return false;
    int height = kClientHeight;
    if (m_view.window.panelEnlarged) {
        const TChessboard* position = m_displayed.displayedPosition.load();
        height += EnlargedPanelExtra(position ? position->m_shPliesAtStart : 0);
    }
    SetFormSize(height);
    return true;
}

void MainFrame::AdjustWindowForFrame()
{
    SetFormSize(kClientHeight);
}

void MainFrame::SetFormSize(int height)
{
    // The sizes are the window's outer sizes, corrected for its frame. The
    // window manager's frame is known only once the window is shown: before
    // that the client area takes them.
    if (!IsShown()) {
        SetClientSize(kClientWidth, height);
    } else {
        const int correction = FrameSizeCorrection();
        SetSize(kClientWidth + correction, height + correction);
    }
    Refresh(false);
}

bool MainFrame::IsBeingMovedByUser()
{
    const wxMouseState mouse = wxGetMouseState();
    // A move made through the window manager ends with the button's release, which no event tells here.
    if (m_view.window.inSizeMoveLoop && !mouse.LeftIsDown())
        m_view.window.inSizeMoveLoop = false;
    // The window manager may tell of the move late: the left button held on the window's frame starts one too.
    if (mouse.LeftIsDown() && IsOnWindowFrame(mouse.GetPosition()))
        m_view.window.inSizeMoveLoop = true;
    return m_view.window.inSizeMoveLoop;
}

bool MainFrame::IsOnWindowFrame(const wxPoint& screenPoint) const
{
    if (!GetScreenRect().Contains(screenPoint))
        return false;
    const wxRect client(ClientToScreen(wxPoint(0, 0)), GetClientSize());
    const wxMenuBar* bar = GetMenuBar();
    const wxRect menus = bar ? wxRect(bar->GetScreenPosition(), bar->GetSize()) : wxRect();
    return !client.Contains(screenPoint) && !menus.Contains(screenPoint);
}

int MainFrame::FrameSizeCorrection() const
{
    const int border = ClientToScreen(wxPoint(0, 0)).x - GetScreenPosition().x;
    return border != 5 ? 2 * border - 5 : 0;
}

void MainFrame::RenderClientArea(wxDC& dc)
{
    PaintMainWindow(dc, m_layout, m_view);
}

// The painter finds the scaling while it paints; the box comes with the event loop's next turn,
// where the next message would bring it, and never from inside the paint itself.
void MainFrame::ShowScalingWarningIfNeeded()
{
    if (!m_view.window.scalingDetected || m_scalingWarningShown || Settings().scalingWarningDismissed)
        return;
    m_scalingWarningShown = true;
    CallAfter([this] {
        const int answer = ShowMessageBoxByLanguage(
            this,
            SelectTextByLanguage(
                L"Wygląda na to, że włączone jest niestandardowe skalowanie ekranu (niestandardowe powiększenie "
                L"wyświetlanych elementów na stosunkowo małych monitorach o dużej rozdzielczości, by były lepiej "
                L"widoczne).\n\nNiestandardowe skalowanie może czasem powodować problemy z wyświetlaniem w tym "
                L"programie. Jeśli wystąpią takie problemy, zalecane jest przełączenie na standardowe skalowanie lub "
                L"wyłączenie skalowania (zmniejszenie do 100%) w ustawieniach ekranu.\n\nWybierz 'Nie', aby ten "
                L"komunikat nie był więcej wyświetlany.",
                L"It looks like non-standard display scaling is on (it is a non-standard enlargement of displayed "
                L"elements on relatively small monitors with high resolution to make them more visible).\n\n"
                L"Non-standard scaling can occassionally cause display problems in this program. If you experience "
                L"such problems, it is recommended to switch to standard scaling or set scaling off (reduce to 100%) "
                L"in display settings.\n\nSelect 'No' to prevent displaying this message again.",
                L"Схоже, увімкнено нестандартне масштабування екрана (нестандартне збільшення елементів на "
                L"порівняно малих моніторах з високою роздільністю, щоб їх було краще видно).\n\nНестандартне "
                L"масштабування іноді може спричиняти проблеми з відображенням у цій програмі. Якщо вони виникнуть, "
                L"рекомендується перейти на стандартне масштабування або вимкнути його (зменшити до 100%) у "
                L"налаштуваннях екрана.\n\nВиберіть 'Ні', щоб це повідомлення більше не показувалося."),
            TCaption::Information, wxYES_NO | wxICON_INFORMATION);
        if (answer == wxNO) {
            EditSettings().scalingWarningDismissed = true;
            WriteSetting(SettingKey("ScalingWarningDismissed"), Settings());
        }
    });
}

void MainFrame::OnPaint(wxPaintEvent&)
{
    // The window's own paint DC where the platform double-buffers windows (GTK, macOS); a buffer only elsewhere.
    wxAutoBufferedPaintDC dc(this);
    RenderClientArea(dc);
    ShowScalingWarningIfNeeded();
}

void MainFrame::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !m_closeConfirmed && !ConfirmCloseProgram()) {
        event.Veto();
        return;
    }
    CloseNow();
}

void MainFrame::CloseNow()
{
    SolveShared().regression.Stop();
    // A variant being played goes on this window's board: it ends before the window goes.
    StopVariantPresentation();
    WaitForVariantPresentation();
    StopAllSolves();
    // No time limit: the run ends after its current problem, the window served meanwhile.
    (void)ServeWindowUntil([] { return !SolveShared().regression.IsThreadBusy(); });
    // The solve threads use the problems and report to this window: they
    // end before either goes away.
    WaitForSolveThreads(std::chrono::milliseconds(1500));
    // The start-up thread may wait for this thread (a box, a paint): serve
    // it until it has left, so that nothing it uses goes away under it.
    NoteClosing();
    // The start-up thread's steps arrive as this thread's events, served meanwhile; its end wakes the wait.
    (void)ServeWindowUntil([this] { return !m_startupThread.joinable() || m_startupThreadDone.load(); });
    if (m_startupThread.joinable())
        m_startupThread.join();
    m_statusTimer.Stop();
    m_clockTimer.Stop();
    m_busyTimer.Stop();
    if (m_trayIcon)
        m_trayIcon->RemoveIcon();
    Destroy();
    // The window goes away in the next idle pass; serving the start-up
    // thread above may have used up the pass already due, and nothing else
    // might come to start another.
    wxWakeUpIdle();
}

void MainFrame::OnBusyTimer(wxTimerEvent&)
{
    if (SolveShared().jobs.AdvanceAnimation())
        ShowBusyIcons();
}

void MainFrame::ShowBusyIcons()
{
    const TBusyIcons icons = SolveShared().jobs.Icons();
    if (icons.animating && !m_busyTimer.IsRunning())
        m_busyTimer.Start(100);
    else if (!icons.animating && m_busyTimer.IsRunning())
        m_busyTimer.Stop();
    if (m_trayIcon)
        m_trayIcon->ShowIcon(icons.tray, wxString(kProgramTitle));
    if (icons.large == m_shownIcons.large && icons.small == m_shownIcons.small)
        return;
    m_shownIcons = icons;
    // The title bar and the task switcher take the large icon, the window's menu the small one.
    wxIconBundle bundle;
    for (const int id : {icons.large, icons.small})
        if (const wxIcon icon = ShellIcon(id); icon.IsOk())
            bundle.AddIcon(icon);
    SetIcons(bundle);
}

void MainFrame::OnClockTimer(wxTimerEvent&)
{
    if (ProblemClockTick(m_displayed.currentProblem.load()))
        RefreshRect(wxRect(wxPoint(427, 92), wxPoint(493, 128)), false);
}

// The toolkit tells of a minimise once it has happened, with no command that the window could
// take over first: the window, minimised already, then goes to the notification area.
void MainFrame::OnIconize(wxIconizeEvent& event)
{
    event.Skip();
    if (!event.IsIconized())
        return;
    if (HidesToTrayOnMinimise(Settings().minimizeToTray, IsCtrlDown()))
        HideWindowToTray();
}

void MainFrame::HideWindowToTray()
{
    // The icon's menu is built afresh each time it is shown, so no menu can be missing here.
    // Without a notification area (a bare X server, some desktops) no icon can be added: the
    // toolkit's icon would be set without a place to show it, and the hidden window would be lost.
    if (!m_trayIcon || !m_trayIcon->IsIconInstalled()) {
        if (!m_trayIcon && IsTrayAvailable())
            m_trayIcon = std::make_unique<TTrayIcon>(this);
        const bool bAdded = m_trayIcon && IsTrayAvailable() &&
                            m_trayIcon->SetIcon(wxBitmapBundle(ShellBitmap(res::ICON_SMALL)), wxString(kProgramTitle));
        if (!bAdded) {
            // The window stays shown: the toolkit minimised it already, so it comes back first.
            if (IsIconized())
                Iconize(false);
            ShowMessageBox(this, L"Unable to Set Tray Icon", L"", wxOK);
            return;
        }
    }
    Hide();
}

void MainFrame::OnStatusTimer(wxTimerEvent&)
{
    if (!m_firstStatusTickDone) {
        m_firstStatusTickDone = true;
        Refresh(false);
    } else {
        // The strip from (5, 5) to (640, 30), its right and bottom edges outside.
        RefreshRect(wxRect(5, 5, 635, 25), false);
    }
}

void MainFrame::OnMouseMove(wxMouseEvent& event)
{
    const int x = event.GetX();
    const int y = event.GetY();
    UpdateHoveredTooltip(x, y);
    const auto panel = SolveShared().status.Lock();
    if (ProgressPanelHitTest(x, y)) {
        const std::int16_t hovered = panel->m_shHoveredEntry;
        if (hovered != m_view.board.progressPreviewIndex ||
            (hovered != -1 && m_view.board.progressPreviewPlacement != panel->m_previewBoard)) {
            m_view.board.progressPreviewIndex = hovered;
            if (hovered != -1)
                m_view.board.progressPreviewPlacement = panel->m_previewBoard;
            Refresh(false);
        }
        return;
    }
    if (m_view.board.progressPreviewIndex != -1) {
        m_view.board.progressPreviewIndex = -1;
        Refresh(false);
    }
    if (m_mouseMoveBusy)
        return;
    m_mouseMoveBusy = true;
    struct TGuard {
        bool& flag;
        ~TGuard() { flag = false; }
    } guard{m_mouseMoveBusy};

    bool overLink = false;
    for (const wxRect& link : m_layout.links)
        if (!link.IsEmpty() && link.Contains(x, y))
            overLink = true;
    if (overLink != m_handCursorShown) {
        m_handCursorShown = overLink;
        SetCursor(wxCursor(overLink ? wxCURSOR_HAND : wxCURSOR_ARROW));
    }
    if (m_view.board.dragOriginSquare == -1)
        return;
    if (m_view.board.highlightedSquare == -1) {
        m_view.board.dragOriginSquare = -1;
        m_view.board.hoverSquare = -1;
        Refresh(false);
        return;
    }
    SetCursor(wxCursor(wxCURSOR_SIZING));
    auto invalidateSquare = [this](int square) {
        if (square < 0 || square > 63)
            return;
        const wxPoint at = SquareOrigin(square, m_view.board.boardFlipped);
        RefreshRect(wxRect(at.x, at.y, kSquareSize, kSquareSize), false);
    };
    const int square = SquareAtPoint(x, y, m_view.board.boardFlipped);
    if (square < 0) {
        if (m_view.board.hoverSquare != -1) {
            const int old = m_view.board.hoverSquare;
            m_view.board.hoverSquare = -1;
            m_view.board.promotionTarget = false;
            invalidateSquare(old);
        }
        return;
    }
    if (square == m_view.board.hoverSquare)
        return;
    m_view.board.promotionTarget = false;
    const int previous = m_view.board.hoverSquare;
    m_view.board.hoverSquare = static_cast<std::int8_t>(square);
    const bool playMode = IsMovePlayMode(m_view.board);
    const TChessboard* position = m_displayed.displayedPosition.load();
    if (playMode && square != m_view.board.highlightedSquare && position) {
        const BYTE piece = position->m_aBoard[m_view.board.highlightedSquare];
        const bool promotion = (piece & TYPE_PAWN) != 0 && PieceType(piece) == TYPE_PAWN &&
                               (SquareRank(square) == 0 || SquareRank(square) == 7);
        m_view.board.illegalTarget = !IsLegalDragTarget(m_view.board.highlightedSquare, square);
        m_view.board.promotionTarget = promotion && !m_view.board.illegalTarget;
    } else {
        m_view.board.illegalTarget = false;
    }
    invalidateSquare(square);
    invalidateSquare(previous);
    if (playMode)
        invalidateSquare(m_view.board.highlightedSquare);
}

void MainFrame::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    ReclaimKeyboardFocus();
    StartBoardDrag(event.GetX(), event.GetY(), m_layout, m_view);
}

void MainFrame::OnLeftUp(wxMouseEvent& event)
{
    event.Skip();
    BoardClickHandler(event.GetX(), event.GetY(), false, m_layout, m_view);
}

void MainFrame::OnRightDown(wxMouseEvent& event)
{
    event.Skip();
    ReclaimKeyboardFocus();
    BoardRightClick(event.GetX(), event.GetY(), m_layout, m_view);
}

void MainFrame::OnMiddleUp(wxMouseEvent& event)
{
    event.Skip();
    BoardClickHandler(event.GetX(), event.GetY(), true, m_layout, m_view);
}

void MainFrame::OnCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    if (id >= res::CMD_AFFINITY_FIRST && id < res::CMD_AFFINITY_FIRST + res::kMaxAffinityProcessors) {
        // The toolkit has flipped the item's check mark before this handler runs.
        SetProcessorAffinity(m_menus, static_cast<std::uint16_t>(id - res::CMD_AFFINITY_FIRST), true);
        return;
    }
    RunCommand(id);
}

void MainFrame::RunCommand(int id)
{
    if (id >= res::CMD_AFFINITY_FIRST && id < res::CMD_AFFINITY_FIRST + res::kMaxAffinityProcessors) {
        SetProcessorAffinity(m_menus, static_cast<std::uint16_t>(id - res::CMD_AFFINITY_FIRST), false);
        return;
    }
    switch (id) {
    case res::CMD_EXIT:
        Close();
        break;
    case res::CMD_LANGUAGE_POLISH:
    case res::CMD_LANGUAGE_ENGLISH:
    case res::CMD_LANGUAGE_UKRAINIAN:
        SetLanguageId(id - res::CMD_LANGUAGE_POLISH);
        PublishLanguageToEngine();
        RefreshMenuStateNow(m_menus);
        FitMenuBarToWidth(GetMenuBar());
        Refresh(false);
        break;
    case res::CMD_ROTATE_BOARD:
        m_view.board.boardFlipped = !m_view.board.boardFlipped;
        Refresh(false);
        break;
    case res::CMD_PROGRESS_AREA_SIZE:
    case res::ACC_PROGRESS_AREA_SIZE:
        ResizeForProgressPanel(true);
        break;
    case res::CMD_PRIORITY_HIGH:
    case res::CMD_PRIORITY_ABOVE_NORMAL:
    case res::CMD_PRIORITY_NORMAL:
    case res::CMD_PRIORITY_BELOW_NORMAL:
    case res::CMD_PRIORITY_LOW:
        SetProcessPriorityItem(id);
        RefreshMenuStateNow(m_menus);
        break;
    case res::CMD_TRAY_SHOW:
        if (m_trayIcon)
            m_trayIcon->RemoveIcon();
        Show();
        Iconize(false);
        Raise();
        break;
    case res::CMD_TRAY_CLOSE:
        // Asked before the icon goes: a refused close keeps the hidden window's only way back.
        if (!ConfirmCloseProgram())
            break;
        if (m_trayIcon)
            m_trayIcon->RemoveIcon();
        Show();
        m_closeConfirmed = true;
        Close();
        break;
    default:
        RunTableCommand(id, *this);
        break;
    }
}

void MainFrame::OnCreateTooltips(wxCommandEvent&)
{
    CreateTooltips();
}

void MainFrame::OnToggleProgressPanel(wxCommandEvent&)
{
    ResizeForProgressPanel(true);
}

void MainFrame::OnRemainingPliesCheckBox(wxCommandEvent& event)
{
    const auto panel = SolveShared().status.Lock();
    panel->m_bShowRemainingPlies = event.IsChecked() ? 1 : 0;
    Refresh(false);
}
