// The menus' labels in the chosen language and their enabled and checked
// states, and the texts of the main window's named tooltips.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class wxMenu;
class wxMenuBar;
class wxWindow;

// The menus of the main window; the window owns them and fills this in on
// the user-interface thread (null members: not built yet).
struct TShellMenus {
    wxMenuBar* menuBar = nullptr;
    std::map<int, wxMenu*> popups; // by menu id: 105, 110, 115, 117, 118, 119
    wxWindow* remainingPliesCheckBox = nullptr;
    // Called after the tooltip texts or titles changed.
    std::function<void()> tooltipsChanged;
};

// The main window's named tooltips, in the order they are created.
enum class TTip : int {
    Stipulation,
    Undo,
    Redo,
    Save,
    PositionSetting,
    ThreadCount,
    Options,
    Description,
    Tag,
    ProgressPanel,
    ProblemNumber,
    RegisterCount,
    StartStop,
    PreviousProblem,
    NextProblem,
    RemainingPlies,
    MainVariantMark,
    ThreadView,
    Count
};
inline constexpr std::size_t kNamedTipCount = static_cast<std::size_t>(TTip::Count);

struct TNamedTip {
    std::wstring text;  // Polish; empty hides the tip
    std::wstring title; // the translation; empty for Polish
};

// The menus and the named tooltips of one main window, with what their
// relabelling remembers. The main frame owns one, made fresh with each
// window; user-interface thread only.
struct TShellMenuState {
    TShellMenus menus;
    // Raised by the start-up once the menus exist; nothing is refreshed before.
    std::atomic<bool> ready{false};
    // Language applied to the menus last (the resources are Polish) and the
    // request to relabel them all at the next refresh.
    std::int32_t lastAppliedLanguage = 0;
    bool relabelRequested = true;
    std::array<TNamedTip, kNamedTipCount> tips;
    // Set when the window has created its tooltips.
    bool tooltipsCreated = false;
};

// Gives every tip its Polish creation text.
void InitNamedTips(TShellMenuState& state);
// What the tip shows: nothing when the text is empty, else the title (when
// there is one) above the text.
std::wstring TipDisplayText(TShellMenuState& state, TTip tip);

// Relabels the menus and the tips' titles for the language id when it changed
// (or a relabel is requested) and checks the chosen language's item; nothing
// before the menus are ready.
void ApplyLanguage(TShellMenuState& state);
// Labels items 255-257 of popup 110 and item 149 and enables them only with
// EnableManualEngineControl; clears success when a popup item failed.
void SetAnalysisOrderMenuTexts(TShellMenuState& state, bool& success);
// Brings the menus' states, the priority and affinity marks, the tips' texts
// and the remaining-moves check box in line with the shell (UI thread).
void RefreshMenuStateNow(TShellMenuState& state);

// Priority item (200-204) of the process's current priority, and setting it.
int CurrentPriorityItem();
bool SetProcessPriorityItem(int item);
