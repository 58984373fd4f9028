/*
 * Brings menu items, named tooltips and the remaining-moves check box in line with the displayed
 * problem, the run states and the settings. RefreshMenuStateNow drives it: language first, then
 * priority marks, then items switched by a handful of flags, then tip texts, affinity marks and
 * the check box. Items are addressed by id in the menu bar and all popups at once. A tip has two
 * parts, a text that is usually the Polish one and a title in the chosen language, which
 * TipDisplayText combines.
 */
#include "app/menu_state.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/menu.h>

#include "app/change_history.h"
#include "app/displayed_problem.h"
#include "app/find_dialog.h"
#include "app/language_texts.h"
#include "app/main_window_state.h"
#include "app/processor_affinity.h"
#include "app/settings.h"
#include "app/solve_thread_services.h"
#include "app/undo_redo.h"
#include "platform/process.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/variants.h"
#include "resources/ids.h"
#include "resources/menus.h"

namespace {

// The remaining-moves check box at the status strip's right end, below the
// peeked-thread indicator (its icon at (610, 480) and its number in the
// rectangle from (620, 477), 25 x 20) that a solve with several threads
// shows: as large as the theme draws it, whole inside the window, clear of
// the indicator.
void FitRemainingPliesCheckBox(wxWindow& box)
{
    constexpr int kPreferredLeft = 614; // just right of the progress panel
    constexpr int kBelowIndicator = 477 + 20;
    const wxWindow* parent = box.GetParent();
    // Without a parent a client area of 640 x 517 stands in, which leaves room for a box of 20 x
    // 20 at the preferred place.
    const wxSize client = parent ? parent->GetClientSize() : wxSize(kPreferredLeft + 26, kBelowIndicator + 20);
    const wxSize size = box.GetEffectiveMinSize();
    // A wide box moves left to stay inside with 2 pixels to spare: at client width 640, a width of
    // 20 gives 614, a width of 30 gives 608. The outer max keeps a tiny window from yielding a
    // negative position.
    const int left = std::max(0, std::min(kPreferredLeft, client.x - size.x - 2));
    const int top = std::max(0, std::min(kBelowIndicator, client.y - size.y));
    if (box.GetRect() != wxRect(left, top, size.x, size.y))
        box.SetSize(left, top, size.x, size.y);
}

// One tip in three languages. The Polish string has a second role: TipDisplayText compares a tip's
// current text with it to tell a fixed text from one built at run time.
struct TTipTexts {
    const wchar_t* polish;
    const wchar_t* english;
    const wchar_t* ukrainian;
};

// Creation texts (Polish) and titles of the named tips, in TTip order. The board turns by its menu
// item only: no tooltip lies over a board-rotation button, so that title has no tip to go to.
const TTipTexts kTipTexts[kNamedTipCount] = {
    {L"Kliknij u dołu/u góry, by zmniejszyć/zwiększyć ilość ruchów (w trybie ustawiania pozycji)",
     L"Click at the top/bottom to increase/decrease number of moves (stipulation) in pos.setting mode",
     L"Клацніть внизу/вгорі, щоб зменшити/збільшити кількість ходів (у режимі встановлення положення) "},
    {L"Cofnij ostatni ruch (prawy klawisz: kilka ruchów)", L"Move back (right click: move back a few moves)",
     L"Скасувати останній хід (права клавіша: кілька ходів)"},
    {L"Ponów wykonanie ruchu (prawy klawisz: kilka ruchów)", L"Redo move (right click: redo a few moves)",
     L"Повторити хід (права клавіша: кілька ходів)"},
    {L"Zapisz zmiany do pliku", L"Save changes to file", L"Збережіть зміни у файлі"},
    {L"Zacznij/zakończ ustawianie pozycji", L"Start/stop position setting", L"Початок/фініш встановлення позиції"},
    {L"Kliknij u dołu/u góry, by zmniejszyć/zwiększyć ilość wątków (dotyczy tylko analizy pierwszego ruchu)",
     L"Click at the bottom/top of icon to decrease/increase number of engine threads (applies to 1st move)",
     L"Клацніть внизу/вгорі, щоб зменшити/збільшити кількість потоків (стосується аналізу першого ходу)"},
    {L"Opcje programu", L"Program options", L"Параметри програми"},
    {L"Zmień opis. Możesz używać odnośników do Pdb/Yacpdb/Meson/Albrecht/Gameknot/chessStar, np. Y123",
     L"Change description. You can use links to Pdb/Yacpdb/Meson/Albrecht/Gameknot/chessStar, e.g. Y123",
     L"Зміна опису. You can use links to Pdb/Yacpdb/Meson/Albrecht/Gameknot/chessStar, e.g. Y123"},
    {L"Tagi", L"Click to add a tag to the problem", L"Натисніть, щоб додати тег (мітку)"},
    {L"Kliknij, aby zmienić rozmiar panelu postępu", L"Click to change size of progress information area",
     L"Натисніть, щоб змінити розмір області інформації про прогрес"},
    {L"Kliknij, aby wybrać inny problem (prawy klawisz: lista z opisami problemów)",
     L"Click to select another problem (right click: list with problem descriptions)",
     L"Натисніть, щоб вибрати іншу проблему (клацніть правою кнопкою миші: список з описом проблеми)"},
    {L"Ilość pozycji w rejestrze tymczasowym (mat lub nie, mat wątpliwy lub niewątpliwy)",
     L"Number of positions in temporary register (either checkmate or not, mate doubtful or not doubtful)",
     L"Кількість позицій у тимчасовому реєстрі (мат, мат сумнівний або мат не сумнівний)"},
    {L"Start/stop (prawy klawisz: wszystkie rozwiązania/pauza; +Ctrl: okno wyboru heurystyk)",
     L"Start/stop (right click: find all solutions/pause; +Ctrl: display heuristics selection dialog)",
     L"Пуск/зупинка (права клавіша: всі рішення/пауза; +Ctrl: вікно вибору евристики) "},
    {L"Poprzedni problem", L"Previous problem", L"Попередня проблема"},
    {L"Następny problem", L"Next problem", L"Наступна проблема"},
    {L"Zaznacz, aby wyświetlać pozostałą ilość ruchów (zamiast numeracji porządkowej)",
     L"Check this box to display remaining number of moves (instead of ordinal numbering)",
     L"Виберіть цей параметр, щоб відобразити кількість ходів, що залишилася"},
    {L"Oznacz jako wariant główny (prawy klawisz: menu kontekstowe)",
     L"Mark as main variant (right click: display context menu)",
     L"Позначити як основний варіант (права клавіша: контекстне меню)"},
    {L"Kliknij u dołu/u góry, aby zmienić podglądany wątek (A = losowo informacja z różnych wątków)",
     L"Click at the botton/top of the icon to change thread to peek (A = info from all threads)",
     L"Натисніть унизу/угорі, щоб змінити тему попереднього перегляду (A = випадкова інформація з різних "
     L"потоків)"},
};

// The enum value is the index, so a new tip needs the same place in TTip and in kTipTexts.
TNamedTip& Tip(TShellMenuState& state, TTip tip)
{
    return state.tips[static_cast<std::size_t>(tip)];
}

// Every menu that holds the item, the menu bar first.
template <class F>
void ForEachMenuItem(TShellMenuState& state, int id, F&& apply)
{
    if (state.menus.menuBar)
        if (wxMenuItem* item = state.menus.menuBar->FindItem(id))
            apply(item);
    for (const auto& [menuId, menu] : state.menus.popups)
        if (menu)
            if (wxMenuItem* item = menu->FindItem(id))
                apply(item);
}

// An id that no menu holds is passed over silently, so callers can list ids without checking where
// they occur.
void EnableItem(TShellMenuState& state, int id, bool enable)
{
    ForEachMenuItem(state, id, [enable](wxMenuItem* item) { item->Enable(enable); });
}

void CheckItem(TShellMenuState& state, int id, bool check)
{
    ForEachMenuItem(state, id, [check](wxMenuItem* item) {
        // wxMenuItem::Check asserts on an item that is not checkable, and the same id may be a
        // plain item in one of the menus.
        if (item->IsCheckable())
            item->Check(check);
    });
}

// Returns false for a null menu or an absent item, which lets SetAnalysisOrderMenuTexts pass on a
// popup it did not find.
bool SetItemLabel(wxMenu* menu, int id, const wchar_t* text)
{
    if (!menu)
        return false;
    wxMenuItem* item = menu->FindItem(id);
    if (!item)
        return false;
    item->SetItemLabel(res::ToMenuLabel(text));
    return true;
}

// Rewrites every label in the given language. The general texts go first because they reach the
// popups too; popup 115 then replaces those it words differently. In the other order its own
// wording would be lost.
void RelabelMenus(TShellMenuState& state, std::int32_t language)
{
    wxMenuBar* bar = state.menus.menuBar;
    for (const res::TMenuText& text : res::MenuItemTexts()) {
        const wchar_t* label = res::TextForLanguage(text, language);
        ForEachMenuItem(state, text.id, [label](wxMenuItem* item) {
            item->SetItemLabel(res::ToMenuLabel(label));
            // Relabelling leaves the item enabled whatever it was before, so code that disables
            // items has to run after this.
            item->Enable(true);
        });
    }
    // Popup 115 words the items it shares with the Variant menu its own way.
    const auto popup115 = state.menus.popups.find(res::MENU_VARIANTS);
    if (popup115 != state.menus.popups.end())
        for (const res::TMenuText& text : res::VariantPopupTexts())
            if (text.id != 0)
                SetItemLabel(popup115->second, text.id, res::TextForLanguage(text, language));
    if (bar) {
        for (std::size_t i = 0; i < res::kRelabelledTopMenus && i < bar->GetMenuCount(); ++i)
            bar->SetMenuLabel(i, res::ToMenuLabel(res::TextForLanguage(res::TopMenuTitle(i), language)));
        // These submenus are found by position, not by id, so moving a menu in the bar or an item
        // in these menus means changing the position constants too. The count is checked first
        // because positions start at 0.
        if (bar->GetMenuCount() > res::kProblemMenuPosition)
            if (wxMenuItem* sub = bar->GetMenu(res::kProblemMenuPosition)
                                      ->FindItemByPosition(res::kProblemTypeSubmenuPosition))
                sub->SetItemLabel(res::ToMenuLabel(res::TextForLanguage(res::ProblemTypeSubmenuTitle(), language)));
        if (bar->GetMenuCount() > res::kPriorityMenuPosition) {
            wxMenu* priority = bar->GetMenu(res::kPriorityMenuPosition);
            if (priority->GetMenuItemCount() > res::kAffinitySubmenuPosition)
                if (wxMenuItem* sub = priority->FindItemByPosition(res::kAffinitySubmenuPosition))
                    sub->SetItemLabel(res::ToMenuLabel(res::TextForLanguage(res::AffinitySubmenuTitle(), language)));
        }
    }
}

// Variants are stored under their name, and RefreshMenuStateNow looks the main variant up by its
// name in the current language. Without this renaming, a language change would make it miss the
// stored one and disable items 274 and 275. The collection lock is held for the whole walk over
// the problems.
void RenameMainVariants(std::int32_t language)
{
    LocaliseMainVariantName(DisplayedProblem().remembered.variants, language);
    TCriticalSectionLock lock(g_collectionLock);
    for (auto& [number, problem] : g_openCollection.m_problems)
        if (problem)
            LocaliseMainVariantName(problem->m_variants, language);
}

} // namespace

// Starts each tip with its Polish text and no title, so TipDisplayText gives the Polish text alone
// until ApplyLanguage fills the titles.
void InitNamedTips(TShellMenuState& state)
{
    for (std::size_t i = 0; i < kNamedTipCount; ++i) {
        state.tips[i].text = kTipTexts[i].polish;
        state.tips[i].title.clear();
    }
}

std::wstring TipDisplayText(TShellMenuState& state, TTip tip)
{
    const TNamedTip& t = Tip(state, tip);
    // An empty text switches the tip off even when a title is set; RefreshMenuStateNow uses this
    // for controls that have nothing to offer at the moment.
    if (t.text.empty())
        return {};
    if (t.title.empty())
        return t.text;
    // The title is the tip's text in the chosen language: the Polish creation text is not shown under it.
    if (t.text == kTipTexts[static_cast<std::size_t>(tip)].polish)
        return t.title;
    return t.title + L"\n" + t.text;
}

// Labels the items that reorder the engine's moves and enables them by the manual engine control
// setting. The flag is only ever set to false here, so the caller has to start it as true.
void SetAnalysisOrderMenuTexts(TShellMenuState& state, bool& success)
{
    const std::int32_t language = CurrentLanguageId();
    const bool enable = Settings().enableManualEngineControl;
    const auto popup = state.menus.popups.find(res::MENU_ANALYSIS_LINE);
    wxMenu* analysis = popup == state.menus.popups.end() ? nullptr : popup->second;
    for (int id : {res::CMD_ANALYSIS_MOVE_TO_END, res::CMD_ANALYSIS_SWAP_WITH_NEXT, res::CMD_ANALYSIS_SKIP_MOVE}) {
        const res::TMenuText* text = res::FindMenuText(id);
        if (!text || !SetItemLabel(analysis, id, res::TextForLanguage(*text, language))) {
            // A missing popup also ends here, since SetItemLabel fails on null; the Enable call
            // below is reached only with a real menu.
            success = false;
            continue;
        }
        analysis->Enable(id, enable);
    }
    if (state.menus.menuBar)
        if (wxMenuItem* item = state.menus.menuBar->FindItem(res::CMD_SKIP_FIRST_MOVE)) {
            item->SetItemLabel(res::ToMenuLabel(res::TextForLanguage(*res::FindMenuText(res::CMD_SKIP_FIRST_MOVE),
                                                                     language)));
            item->Enable(enable);
        }
}

void ApplyLanguage(TShellMenuState& state)
{
    // The menus keep their resource texts until the start-up has made them ready; the first refresh after relabels them.
    if (!state.ready)
        return;
    const std::int32_t language = CurrentLanguageId();
    // The marks are set before the early return, so they follow the setting on each refresh, even
    // when no relabelling is due.
    CheckItem(state, res::CMD_LANGUAGE_POLISH, language == 0);
    CheckItem(state, res::CMD_LANGUAGE_ENGLISH, language == 1);
    CheckItem(state, res::CMD_LANGUAGE_UKRAINIAN, language == 2);
    // A requested relabelling goes on with the language unchanged; it then skips the settings
    // write and the renaming of variants, which belong to a real change.
    if (language == state.lastAppliedLanguage && !state.relabelRequested)
        return;
    state.relabelRequested = false;
    if (language != state.lastAppliedLanguage) {
        state.lastAppliedLanguage = language;
        WriteSetting(SettingKey("LanguageId"), Settings());
        RenameMainVariants(language);
    }
    RelabelMenus(state, language);
    bool success = true;
    // Has to follow RelabelMenus, which enables the items it relabels and would undo the disabling
    // done here.
    SetAnalysisOrderMenuTexts(state, success);
    if (state.menus.menuBar)
        state.menus.menuBar->Refresh();
    if (state.tooltipsCreated) {
        // Polish gets an empty title, because the tip's text is already Polish and would otherwise
        // appear twice. Language 2 takes the Ukrainian title, every other nonzero one the English.
        for (std::size_t i = 0; i < kNamedTipCount; ++i)
            state.tips[i].title = state.lastAppliedLanguage == 0
                                     ? std::wstring()
                                     : std::wstring(state.lastAppliedLanguage == 2 ? kTipTexts[i].ukrainian
                                                                             : kTipTexts[i].english);
        if (state.menus.tooltipsChanged)
            state.menus.tooltipsChanged();
    }
}

// Sorts the nice value into ranges, so a value set outside the menu still gets a mark: -9 to -1 is
// above normal, 1 to 14 below normal, 15 and up low. The values SetProcessPriorityItem sets (-10,
// -5, 0, 5, 19) each fall into their own item's range.
int CurrentPriorityItem()
{
    const int nice = platform::ProcessNice();
    if (nice <= -10)
        return res::CMD_PRIORITY_HIGH;
    if (nice < 0)
        return res::CMD_PRIORITY_ABOVE_NORMAL;
    if (nice == 0)
        return res::CMD_PRIORITY_NORMAL;
    if (nice < 15)
        return res::CMD_PRIORITY_BELOW_NORMAL;
    return res::CMD_PRIORITY_LOW;
}

bool SetProcessPriorityItem(int item)
{
    int nice = 0;
    switch (item) {
    case res::CMD_PRIORITY_HIGH: nice = -10; break;
    case res::CMD_PRIORITY_ABOVE_NORMAL: nice = -5; break;
    case res::CMD_PRIORITY_NORMAL: nice = 0; break;
    case res::CMD_PRIORITY_BELOW_NORMAL: nice = 5; break;
    case res::CMD_PRIORITY_LOW: nice = 19; break;
    // An id that is not a priority item leaves the process priority untouched.
    default: return false;
    }
    // A raise above the current priority needs privileges; when refused the
    // marks keep showing the priority in force.
    return platform::SetProcessNice(nice);
}

// Does nothing until the menus are ready. Without a displayed position it stops after the language
// and the priority marks, as the rest depends on that position.
void RefreshMenuStateNow(TShellMenuState& state)
{
    if (!state.ready)
        return;
    // Comes first because a relabelling enables items, and the calls below must have the last word
    // on them.
    ApplyLanguage(state);
    const int priority = CurrentPriorityItem();
    // The loop relies on the priority ids being consecutive, from HIGH as the lowest to LOW as the
    // highest.
    for (int id = res::CMD_PRIORITY_HIGH; id <= res::CMD_PRIORITY_LOW; ++id)
        CheckItem(state, id, id == priority);

    TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (!position)
        return;
    TChessProblem* problem = DisplayedProblem().currentProblem.load();

    // With no current problem the type marks stay as they were.
    if (problem) {
        CheckItem(state, res::CMD_TYPE_DIRECT_MATE, problem->GetType() == 1);
        CheckItem(state, res::CMD_TYPE_SELFMATE, problem->GetType() == 2);
    }
    // These items are to be disabled but drawn as enabled; the toolkit knows one disabled state, which grays them.
    EnableItem(state, res::CMD_TYPE_SELFMATE, false);
    EnableItem(state, res::CMD_TYPE_HELPMATE, false);

    // P: the current problem is being worked on, or a regression run is active. Most items that
    // change the problem or start a solve are off while it holds.
    const bool P = IsCurrentProblemPending() || SolveShared().regression.IsActive();
    // M: the board shows something other than the start position. N: this problem has moves to
    // redo. Both stay false while P holds, which also empties the Undo and Redo tips.
    bool M = false, N = false;
    if (!P && problem) {
        M = position != ShownStartPosition(problem);
        const auto redo = DisplayedProblem().redoLists.find(problem->GetNumber());
        N = redo != DisplayedProblem().redoLists.end() && !redo->second.moves.empty();
    }
    // W: an odd number of plies is left; D: at least one is left; E: the number differs from that
    // at the start. With 3 plies at the start and 2 left, W is false while D and E are true, so an
    // idle window offers 152 and 153 but not 140, 677 and 679.
    const bool W = (position->m_shPliesLeft & 1) != 0;
    const bool D = position->m_shPliesLeft != 0;
    const bool E = position->m_shPliesLeft != position->m_shPliesAtStart;
    // F: the pause covers all branches. A pause with another owner leaves F false, so Pause is
    // still offered and Resume is not.
    const bool F = problem && problem->ReadRun().m_schedulerState.State() == SCHEDULER_PAUSE && problem->ReadRun().m_schedulerState.Owner() == kAllBranches;
    const TRunState S1 = SolveShared().mainVariantPlay.State();
    const TRunState S2 = SolveShared().variantPresentation.State();
    // A: the main variant play or the variant presentation is on, running or paused. R: at least
    // one of them is paused.
    const bool A = S1 != TRunState::None || S2 != TRunState::None;
    const bool R = S1 == TRunState::Paused || S2 == TRunState::Paused;
    const bool variants = problem && !problem->m_variants.empty();
    const std::int32_t language = CurrentLanguageId();
    const bool mainVariant = problem && problem->m_variants.count(MainVariantName(language)) != 0;
    const bool undoStack = !DisplayedProblem().changes.undo.empty();
    const bool redoStack = !DisplayedProblem().changes.redo.empty();
    // A newest step of text or tags only may be undone or redone at any time, solving or showing.
    const bool canUndoWhileSolving = undoStack && IsUndoLimitedToTextAndTags();
    const bool canRedoWhileSolving = redoStack && IsRedoLimitedToTextAndTags();
    const std::size_t lastSearchResults = LastSearchResult().found.size();

    EnableItem(state, res::CMD_SAVE, IsCurrentProblemModified());
    EnableItem(state, res::CMD_UNDO_CHANGE, (!P && !A && undoStack) || canUndoWhileSolving);
    EnableItem(state, res::CMD_REDO_CHANGE, (!P && !A && redoStack) || canRedoWhileSolving);
    for (int id : {137, 210, 211, 212, 213, 171, 177, 179, 194, 184, 215, 181, 182, 188, 206, 172, 189, 199, 173, 174,
                   205, 175})
        EnableItem(state, id, !P && !A);
    // Unlike the list above, these stay available during a solve once it is paused as a whole.
    for (int id : {178, 193})
        EnableItem(state, id, !A && (!P || F));
    for (int id : {135, 136, 150})
        EnableItem(state, id, !P && M && !A);
    EnableItem(state, res::CMD_REDO_MOVE, !P && N && !A);
    for (int id : {214, 216})
        EnableItem(state, id, variants);
    for (int id : {140, 677, 679})
        EnableItem(state, id, !P && W && !A);
    // Needs the start position on the board (not M), unlike the three items before it.
    EnableItem(state, res::CMD_ALL_SOLUTIONS, !P && W && !A && !M);
    for (int id : {152, 153})
        EnableItem(state, id, !P && !W && D && !A);
    EnableItem(state, res::CMD_SOLVE_SHOW_MAIN_VARIANT, !P && D && !A);
    EnableItem(state, res::CMD_MOVE_COMMENT, !P && E && !A);
    // A generation or verification of precalculated data marks its problem pending and is held
    // through its scheduler state: its problem, shown, offers these as a solve's does.
    EnableItem(state, res::CMD_STOP, P || A);
    // Pause and Resume exclude each other: while P or A holds exactly one of them is enabled,
    // otherwise neither.
    EnableItem(state, res::CMD_PAUSE, (P || A) && !F && !R);
    EnableItem(state, res::CMD_PAUSE_ONE_THREAD,
               P && !F && SolveShared().peekedThread.IsOneThreadPeeked() && !R);
    EnableItem(state, res::CMD_RESUME, (P || A) && (F || R));
    EnableItem(state, res::CMD_SKIP_FIRST_MOVE, P);
    for (int id : {158, 157})
        EnableItem(state, id, lastSearchResults >= 1);
    {
        // The lock covers reading the collection's first entry; Previous is off when that entry
        // has the current problem's number.
        TCriticalSectionLock lock(g_collectionLock);
        const auto& problems = g_openCollection.m_problems;
        EnableItem(state, res::CMD_PREVIOUS_PROBLEM,
                   problem && !problems.empty() && problems.begin()->first != problem->GetNumber());
    }
    // The index points at the current history entry. With three entries, index 2 enables Back and
    // not Forward (3 < 3 fails), and index 0 does the reverse.
    EnableItem(state, res::CMD_HISTORY_BACK, DisplayedProblem().navigationIndex >= 1);
    EnableItem(state, res::CMD_HISTORY_FORWARD,
               DisplayedProblem().navigationIndex + 1 <
                   static_cast<std::int32_t>(DisplayedProblem().navigationHistory.size()));
    // The groups from here to 280 look at S2 and not at A, so a running main variant play does not
    // disable them.
    for (int id : {270, 271})
        EnableItem(state, id, !P && E && S2 == TRunState::None);
    for (int id : {274, 275})
        EnableItem(state, id, !P && mainVariant && S2 == TRunState::None);
    EnableItem(state, res::CMD_STOP_VARIANT_ANIMATION, S2 != TRunState::None);
    for (int id : {276, 277, 280})
        EnableItem(state, id, !P && variants && S2 == TRunState::None);

    // The Polish text serves in every language: it marks the tip as active, and TipDisplayText
    // shows the translated title in its place. An empty text hides the tip.
    Tip(state, TTip::Stipulation).text = P ? L"" : kTipTexts[0].polish;
    Tip(state, TTip::ProgressPanel).text = P ? L"" : kTipTexts[static_cast<int>(TTip::ProgressPanel)].polish;
    Tip(state, TTip::Undo).text = M ? kTipTexts[static_cast<int>(TTip::Undo)].polish : L"";
    Tip(state, TTip::Redo).text = N ? kTipTexts[static_cast<int>(TTip::Redo)].polish : L"";
    Tip(state, TTip::ThreadCount).text = P ? L"" : kTipTexts[static_cast<int>(TTip::ThreadCount)].polish;
    Tip(state, TTip::PositionSetting).text = P ? L"" : kTipTexts[static_cast<int>(TTip::PositionSetting)].polish;
    Tip(state, TTip::Save).text = IsCurrentProblemModified() ? kTipTexts[static_cast<int>(TTip::Save)].polish : L"";
    Tip(state, TTip::ThreadView).text = P && problem && problem->HasMultithreadedStartPosition()
                                     ? kTipTexts[static_cast<int>(TTip::ThreadView)].polish
                                     : L"";
    // This text is built from the problem's data, so in English or Ukrainian it differs from the
    // Polish table entry and is shown under the title. With tags a and b, English gives "Click to
    // add a tag to the problem" and, on the next line, "Tags: a, b".
    std::wstring tags = SelectTextByLanguage(L"Tagi", L"Tags", L"Мітки");
    if (problem && !problem->m_tags.empty()) {
        tags += L": ";
        bool first = true;
        for (const std::wstring& tag : problem->m_tags) {
            if (!first)
                tags += L", ";
            tags += tag;
            first = false;
        }
    }
    Tip(state, TTip::Tag).text = tags;
    Tip(state, TTip::MainVariantMark).text = P ? L"" : kTipTexts[static_cast<int>(TTip::MainVariantMark)].polish;
    Tip(state, TTip::Options).text = kTipTexts[static_cast<int>(TTip::Options)].polish;
    // Called even if ApplyLanguage has just done so, because the texts above were set after that
    // call.
    if (state.tooltipsCreated && state.menus.tooltipsChanged)
        state.menus.tooltipsChanged();

    std::uint64_t processMask = 0, systemMask = 0;
    // Bit i of the process mask belongs to the item CMD_AFFINITY_FIRST + i: mask 5 checks the
    // items for i = 0 and i = 2. If the masks cannot be read, the marks stay as they are.
    if (GetAffinityMasks(processMask, systemMask))
        for (int i = 0; i < res::kMaxAffinityProcessors; ++i)
            CheckItem(state, res::CMD_AFFINITY_FIRST + i, ((processMask >> i) & 1) != 0);

    if (state.menus.remainingPliesCheckBox) {
        // Placed before it is shown, so the box does not appear at an old place first; while
        // hidden it needs no fitting.
        if (P)
            FitRemainingPliesCheckBox(*state.menus.remainingPliesCheckBox);
        state.menus.remainingPliesCheckBox->Show(P);
    }
}
