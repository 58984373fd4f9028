#include "app/positions_of_type.h"

#include <cctype>
#include <limits>

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/displayed_problem.h"
#include "app/gui_log.h"
#include "app/language_texts.h"
#include "app/moves_made.h"
#include "app/status_text.h"
#include "app/text_utils.h"
#include "app/ui_dispatch.h"
#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/max_mate_cache.h"
#include "registers/global/register_lookup.h"

namespace {

// The register of the walk over the longest mates and the number of the position shown.
const TGlobalRegister* g_maxMateRegister = nullptr;
long g_maxMateOrdinal = 0;

void Inform(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    ShowMessageBoxByLanguage(MainWindowOrNull(), SelectTextByLanguage(polish, english, ukrainian),
                             TCaption::Information, wxOK | wxICON_INFORMATION);
}

void InformNoInformationOfType()
{
    Inform(L"Brak informacji o pozycjach tego typu", L"No information about positions of this type",
           L"Немає інформації про позиції цього типу");
}

// Sets the displayed position's men from an index of the register's type;
// false (the board untouched) when the index is no valid position.
bool SetDisplayedFromIndex(const TGlobalRegister& reg, std::uint64_t index)
{
    TChessboard* displayed = DisplayedPosition.load();
    if (!displayed)
        return false;
    TChessboard trial = *displayed;
    const bool bSet = reg.m_bHasPawns ? reg.SetPositionFromIndexWithPawns(index, trial)
                                      : reg.SetPositionFromIndex(index, trial);
    if (!bSet || !trial.TryValidatePosition(false))
        return false;
    *displayed = trial;
    return true;
}

// Runs the body with the register of the displayed position's type (loaded on
// first use, the user possibly asked) and gives it back; without one, the box
// of `sayMissing`.
template <class F> void WithRegisterOfDisplayed(const TChessboard& displayed, void (*sayMissing)(), F&& body)
{
    const TInteractiveGlobalRegisterScope interactive;
    const TGlobalRegisterUse use(GetGlobalRegisterForPosition(displayed));
    if (use.Get())
        body(*use.Get());
    else
        sayMissing();
}

void InformNoInfoOfType()
{
    Inform(L"Brak informacji o pozycjach tego typu", L"No info on positions of this type",
           L"Немає інформації про позиції цього типу");
}

std::wstring ValueText(WORD value)
{
    if (value == 0)
        return L"Brak mata w tej pozycji";
    if (value == kGlobalRegisterNoValue || value >= 0x8000)
        return L"Brak danych o tej pozycji";
    return L"#" + std::to_wstring(value / 2 + 1);
}

} // namespace

void GoToAdjacentPositionOfType(int step)
{
    TChessboard* displayed = DisplayedPosition.load();
    if (!displayed)
        return;
    if (!displayed->IsWhiteToMove()) {
        Inform(L"Brak informacji o pozycjach przed ruchem czarnych", L"No info about positions before Black's move",
               L"Немає інформації про позиції перед ходом чорних");
        return;
    }
    bool bFound = false;
    WithRegisterOfDisplayed(*displayed, InformNoInfoOfType, [&](const TGlobalRegister& reg) {
        bFound = true;
        const std::uint64_t count = reg.GetIndexCount();
        std::uint64_t index = reg.GetIndexOfAnyPosition(*displayed);
        if (index != kNoPositionIndex)
            for (index += step; index < count; index += step)
                if (SetDisplayedFromIndex(reg, index))
                    break;
    });
    if (!bFound)
        return;
    RepaintMainWindow(false);
    ShowPositionInfo();
}

void ShowPositionInfo()
{
    TChessboard* displayed = DisplayedPosition.load();
    if (!displayed)
        return;
    if (!displayed->IsWhiteToMove()) {
        Inform(L"Brak informacji o pozycjach przed ruchem czarnych",
               L"No information about positions before Black's move",
               L"Немає інформації про позиції перед ходом чорних");
        return;
    }
    WithRegisterOfDisplayed(*displayed, InformNoInformationOfType, [&](const TGlobalRegister& reg) {
        const std::uint64_t index = reg.GetIndexOfAnyPosition(*displayed);
        const WORD value = index == kNoPositionIndex ? kGlobalRegisterNoValue : reg.GetValueOfIndex(index);
        SetStatusText(ValueText(value) + L" (indeks tej pozycji: " +
                      (index == kNoPositionIndex ? std::wstring(L"-") : std::to_wstring(index)) + L")");
        RepaintMainWindow(false);
    });
}

void PastePositionOfTypeByIndex(const std::string& text)
{
    const std::string digits = TrimSpaces(text);
    std::uint64_t index = 0;
    bool bNumber = !digits.empty();
    for (const char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)) ||
            index > (std::numeric_limits<std::uint64_t>::max() - static_cast<unsigned>(c - '0')) / 10) {
            bNumber = false;
            break;
        }
        index = index * 10 + static_cast<unsigned>(c - '0');
    }
    if (!bNumber) {
        Inform(L"Oczekiwano liczby całkowitej", L"Expected a integer number", L"Очікувалося ціле число");
        return;
    }
    TChessboard* displayed = DisplayedPosition.load();
    if (!displayed)
        return;
    WithRegisterOfDisplayed(*displayed, InformNoInformationOfType, [&](const TGlobalRegister& reg) {
        if (index >= reg.GetIndexCount())
            Inform(L"Indeks wykracza poza pozycje tego typu", L"The index lies beyond the positions of this type",
                   L"Індекс виходить за межі позицій цього типу");
        else if (!SetDisplayedFromIndex(reg, index))
            Inform(L"Ten indeks nie jest żadną pozycją", L"This index is no position", L"Цей індекс не є позицією");
        else
            RepaintMainWindow(false);
    });
}

namespace {

// The walk of FindMaxMateOfType over the positions holding the type's longest mate.
void StepThroughLongestMates(TGlobalRegister& reg, bool bPrevious)
{
    TMaxMateWalk& walk = MaxMateWalk();
    bool bStartOver = &reg != g_maxMateRegister;
    if (!bStartOver && !walk.indexes.empty()) {
        if (bPrevious && walk.cursor <= 1)
            return;
        if (!bPrevious && walk.cursor >= walk.indexes.size()) {
            if (ShowMessageBoxByLanguage(MainWindowOrNull(),
                                         L"Nie ma więcej takich pozycji. Czy zacząć poszukiwanie od początku?",
                                         TCaption::Question, wxYES_NO | wxICON_QUESTION) != wxYES)
                return;
            bStartOver = true;
        }
    } else if (bPrevious) {
        return;
    }
    if (bStartOver) {
        ResetMaxMateWalk();
        g_maxMateRegister = &reg;
        g_maxMateOrdinal = 0;
    }
    TChessboard trial = *DisplayedPosition.load();
    std::size_t skipped = 0;
    const int moves = bPrevious ? reg.GoToPreviousMaxMatePosition(trial, nullptr, skipped)
                                : reg.GoToNextMaxMatePosition(trial, nullptr, skipped);
    if (moves < 0)
        return;
    if (walk.indexes.empty()) {
        InformNoInformationOfType();
        return;
    }
    g_maxMateOrdinal += bPrevious ? -1 : 1;
    ReturnToStartPosition(false);
    ClearCurrentRedoMoves();
    TChessboard* displayed = DisplayedPosition.load();
    if (displayed && trial.TryValidatePosition(false)) {
        std::copy(std::begin(trial.m_aBoard), std::end(trial.m_aBoard), std::begin(displayed->m_aBoard));
        displayed->TryValidatePosition(false);
    }
    wchar_t status[96];
    std::swprintf(status, sizeof status / sizeof status[0], L"#%d (%zd/%zd)", moves,
                  static_cast<std::ptrdiff_t>(g_maxMateOrdinal), static_cast<std::ptrdiff_t>(walk.indexes.size()));
    SetStatusText(status);
    RepaintMainWindow(false);
}

} // namespace

void FindMaxMateOfType(bool bPrevious)
{
    TChessboard* displayed = DisplayedPosition.load();
    if (!displayed)
        return;
    if (displayed->m_shPliesLeft != displayed->m_shPliesAtStart) {
        Inform(L"Ta funkcja jest dostępna tylko w pozycji początkowej zadania.",
               L"This functionality is available only at the starting position of a problem.",
               L"Ця функція доступна лише в початковій позиції задачі.");
        return;
    }
    WithRegisterOfDisplayed(*displayed, InformNoInformationOfType,
                            [bPrevious](TGlobalRegister& reg) { StepThroughLongestMates(reg, bPrevious); });
}

void InstallGlobalRegisterUserInterface()
{
    TGlobalRegisterUserInterface ui;
    ui.log = [](const std::string& line) { AppendGuiLogLine("%s", line.c_str()); };
    ui.show = [](TGlobalRegisterCaption caption, const std::string& text) {
        const TCaption shown = caption == TGlobalRegisterCaption::Warning ? TCaption::Warning
                               : caption == TGlobalRegisterCaption::Error ? TCaption::Error
                                                                          : TCaption::Information;
        const long icon = caption == TGlobalRegisterCaption::Information ? wxICON_INFORMATION : wxICON_WARNING;
        ShowMessageBoxByLanguage(MainWindowOrNull(), NarrowToWide(text), shown, wxOK | icon);
    };
    ui.ask = [](const std::string& text) {
        return ShowMessageBoxByLanguage(MainWindowOrNull(), NarrowToWide(text), TCaption::Question,
                                        wxYES_NO | wxICON_QUESTION) == wxYES;
    };
    ui.ctrlAndShiftHeld = [] { return wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT); };
    SetGlobalRegisterUserInterface(std::move(ui));
}
