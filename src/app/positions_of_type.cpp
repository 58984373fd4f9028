#include "app/positions_of_type.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

#include <wx/msgdlg.h>
#include <wx/utils.h>

#include "app/displayed_problem.h"
#include "app/precalc_commands.h"
#include "board/material_counts.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/shell/progress.h"
#include "engine/shell/positions.h"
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
#include "board/boxed_white_pieces.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"

namespace {

// The register of the walk over the longest mates (by address and type: a register
// freed by a reset and another made at its address must not inherit the walk)
// and the number of the position shown.
const TGlobalRegister* g_maxMateRegister = nullptr;
std::string g_maxMateTypeName;
long g_maxMateOrdinal = 0;

void InformByLanguage(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    ShowMessageBoxByLanguage(MainWindowOrNull(), SelectTextByLanguage(polish, english, ukrainian),
                             TCaption::Information, wxOK | wxICON_INFORMATION);
}

void InformNoInformationOfType()
{
    InformByLanguage(L"Brak informacji o pozycjach tego typu", L"No information about positions of this type",
           L"Немає інформації про позиції цього типу");
}

// Sets the displayed position's men from an index of the register's type;
// false (the board untouched) when the index is no valid position.
bool SetDisplayedFromIndex(const TGlobalRegister& reg, std::uint64_t index)
{
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!displayed)
        return false;
    TChessboard trial = *displayed;
    const bool bSet = reg.m_bHasPawns ? reg.SetPositionFromIndexWithPawns(index, trial)
                                      : reg.SetPositionFromIndex(index, trial);
    // Beyond the setter's test: a position the board cannot validate is stepped over, never shown.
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
    // A generation or verification frees every loaded register, also one in use here: refused meanwhile.
    if (RefuseWhilePrecalcWorkRuns())
        return;
    const TInteractiveGlobalRegisterScope interactive;
    const TGlobalRegisterUse use(GetGlobalRegisterForPosition(displayed));
    if (use.Get())
        body(*use.Get());
    else
        sayMissing();
}

void InformNoInfoOfType()
{
    InformByLanguage(L"Brak informacji o pozycjach tego typu", L"No info on positions of this type",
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
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!displayed)
        return;
    if (!displayed->IsWhiteToMove()) {
        InformByLanguage(L"Brak informacji o pozycjach przed ruchem czarnych", L"No info about positions before Black's move",
               L"Немає інформації про позиції перед ходом чорних");
    } else {
        WithRegisterOfDisplayed(*displayed, InformNoInfoOfType, [&](const TGlobalRegister& reg) {
            const std::uint64_t count = reg.GetIndexCount();
            std::uint64_t index = reg.GetIndexOfAnyPosition(*displayed);
            if (index != kNoPositionIndex)
                for (index += step; index < count; index += step)
                    if (SetDisplayedFromIndex(reg, index))
                        break;
        });
    }
    // The step (or its refusal) is followed by the position's information, with its own box when there is none.
    RepaintMainWindow(false);
    ShowPositionInfo();
}

void ShowPositionInfo()
{
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!displayed)
        return;
    if (!displayed->IsWhiteToMove()) {
        InformByLanguage(L"Brak informacji o pozycjach przed ruchem czarnych",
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
        InformByLanguage(L"Oczekiwano liczby całkowitej", L"Expected a integer number", L"Очікувалося ціле число");
        return;
    }
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!displayed)
        return;
    WithRegisterOfDisplayed(*displayed, InformNoInformationOfType, [&](const TGlobalRegister& reg) {
        if (index >= reg.GetIndexCount())
            InformByLanguage(L"Indeks wykracza poza pozycje tego typu", L"The index lies beyond the positions of this type",
                   L"Індекс виходить за межі позицій цього типу");
        else if (!SetDisplayedFromIndex(reg, index))
            InformByLanguage(L"Ten indeks nie jest żadną pozycją", L"This index is no position", L"Цей індекс не є позицією");
        else
            RepaintMainWindow(false);
    });
}

namespace {

// The walk of FindMaxMateOfType over the positions holding the type's longest mate.
void StepThroughLongestMates(TGlobalRegister& reg, bool bPrevious)
{
    TMaxMateWalk& walk = MaxMateWalk();
    bool bStartOver = &reg != g_maxMateRegister || reg.GetTypeName() != g_maxMateTypeName;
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
        g_maxMateTypeName = reg.GetTypeName();
        g_maxMateOrdinal = 0;
    }
    TChessboard trial = *DisplayedProblem().displayedPosition.load();
    std::size_t skipped = 0;
    const int moves = bPrevious ? reg.GoToPreviousMaxMatePosition(trial, nullptr, skipped)
                                : reg.GoToNextMaxMatePosition(trial, nullptr, skipped);
    // Data holding no mate give 0: loaded as a raw array with an empty set (the status reads "#0 (1/0)"),
    // read from disk or a packed buffer with the set of their no-mate indexes (their largest value, 0).
    if (moves < 0)
        return;
    g_maxMateOrdinal += bPrevious ? -1 : 1;
    ReturnToStartPosition(false);
    ClearCurrentRedoMoves();
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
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

void ForgetMaxMateWalk()
{
    ResetMaxMateWalk();
    g_maxMateRegister = nullptr;
    g_maxMateTypeName.clear();
    g_maxMateOrdinal = 0;
}

void FindMaxMateOfType(bool bPrevious)
{
    TChessboard* displayed = DisplayedProblem().displayedPosition.load();
    if (!displayed)
        return;
    if (displayed->m_shPliesLeft != displayed->m_shPliesAtStart) {
        InformByLanguage(L"Ta funkcja jest dostępna tylko w pozycji początkowej zadania.",
               L"This functionality is available only at the starting position of a problem.",
               L"Ця функція доступна лише в початковій позиції задачі.");
        return;
    }
    WithRegisterOfDisplayed(*displayed, InformNoInformationOfType,
                            [bPrevious](TGlobalRegister& reg) { StepThroughLongestMates(reg, bPrevious); });
}

namespace {

// With the single white queen lifted off the board, Black's men are blocked
// now and White's other men are blocked.
bool AreMenBlockedWithQueenLifted(const TChessboard& position)
{
    TChessboard lifted = position;
    const auto queen = std::find(std::begin(lifted.m_aBoard), std::end(lifted.m_aBoard), WHITE_QUEEN);
    if (queen == std::end(lifted.m_aBoard))
        return false;
    *queen = PIECE_EMPTY;
    if (!lifted.TryValidatePosition(false))
        return false;
    TSquareList24 work;
    return AreBlackPiecesBlockedNow(lifted, work) && AreWhiteMenExceptQueenBlocked(lifted);
}

// A position of more than five men beside the kings asks for a register only
// where the engine would consult a composite single-queen type.
bool MayConsultWithManyMen(TChessboard& position)
{
    const bool bChanged = position.IsRoot() || LastMoveCaptured(position) || position.m_LastMove.Promotion() != 0;
    const bool bQueenBlockade = (position.m_shPliesLeft > 7 && BlackOfficers(position) > 1 &&
                                 position.m_nWhiteQueens == 1 && AreMenBlockedWithQueenLifted(position)) ||
                                IsQueenOnlyBlockadePosition(position, false) ||
                                IsQueenOnlyBlockadePosition(position, true);
    if ((position.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) == 0 && !(bChanged && bQueenBlockade))
        return false;
    if (position.IsRoot())
        return true;
    if (position.m_nWhiteQueens == 0)
        return false;
    // A capture on a square the queen pattern keeps, and not on one it lets go, ends the pattern.
    const TSearchContext* context = position.m_pSearchContext;
    const BYTE target = position.m_LastMove.to;
    if (!LastMoveCaptured(position) || context == nullptr)
        return true;
    const TSearchProgressSnapshot snapshot = TakeSearchProgressSnapshot(*context);
    return !(snapshot.singleQueenStayList.Contains(target) && !snapshot.singleQueenSecondList.Contains(target));
}

// The stored value of the position, or kGlobalRegisterNoValue when it may not
// or cannot be read; sets the position's global-register flag.
WORD LookUpStoredValue(TChessboard& position)
{
    const int men = CountNonKingMen(position);
    if (men == 0 || (men > 5 && !MayConsultWithManyMen(position))) {
        ClearStatus(position, kStatusGlobalRegister);
        return kGlobalRegisterNoValue;
    }
    const TInteractiveGlobalRegisterScope interactive;
    const TGlobalRegisterUse use(GetGlobalRegisterForPosition(position));
    SetStatus(position, kStatusGlobalRegister, use.Get() != nullptr);
    // Only positions with White to move carry data.
    if (!use.Get() || !HasNoCastlingOrEnPassant(position) || !position.IsWhiteToMove())
        return kGlobalRegisterNoValue;
    return use.Get()->IsMateByIndex(position);
}

void PaintMainWindowNow()
{
    if (wxWindow* window = MainWindowOrNull()) {
        window->Refresh(false);
        window->Update();
    }
}

} // namespace

void ShowPrecalcDataForDisplayedPosition(TChessboard& position)
{
    int white = 0;
    int black = 0;
    for (const BYTE man : position.m_aBoard) {
        white += IsWhitePiece(man) ? 1 : 0;
        black += IsBlackPiece(man) ? 1 : 0;
    }
    WORD value = kGlobalRegisterNoValue;
    try {
        position.ValidatePosition(false);
        const int king = position.BlackKingSquare();
        if (king >= 0 && !position.IsSquareAttackedByWhite(SquareFile(king), SquareRank(king))) {
            SetStatusText(L"Odczyt danych prekalkulowanych dla tego typu pozycji...");
            PaintMainWindowNow();
            value = LookUpStoredValue(position);
            SetStatusText(L"");
            RepaintMainWindow(false);
        }
    } catch (...) {
        value = kGlobalRegisterNoValue;
    }
    std::wstring text = std::to_wstring(white) + L"+" + std::to_wstring(black);
    if (value != kGlobalRegisterNoValue && value < 0x8000)
        text += L"  DB: " + ValueText(value);
    SetStatusText(text);
}

void InstallGlobalRegisterUserInterface()
{
    TGlobalRegisterUserInterface ui;
    ui.log = [](const std::string& line) { AppendGuiLogLine("%s", line.c_str()); };
    ui.show = [](TGlobalRegisterCaption caption, const std::string& text) {
        const bool bWord = caption == TGlobalRegisterCaption::Info || caption == TGlobalRegisterCaption::QuotaWarning;
        const long icon = caption == TGlobalRegisterCaption::Information || caption == TGlobalRegisterCaption::WarningNotice ||
                                  bWord
                              ? wxICON_INFORMATION
                              : wxICON_WARNING;
        // The stored data's boxes and questions have no owner window.
        if (bWord || caption == TGlobalRegisterCaption::ErrorWord) {
            const wchar_t* word = caption == TGlobalRegisterCaption::Info         ? L"Info"
                                  : caption == TGlobalRegisterCaption::ErrorWord ? L"Error"
                                                                                 : L"Warning";
            ShowMessageBox(nullptr, NarrowToWide(text), word, wxOK | icon);
            return;
        }
        const TCaption shown = caption == TGlobalRegisterCaption::Warning || caption == TGlobalRegisterCaption::WarningNotice
                                   ? TCaption::Warning
                               : caption == TGlobalRegisterCaption::Error ? TCaption::Error
                                                                          : TCaption::Information;
        ShowMessageBoxByLanguage(nullptr, NarrowToWide(text), shown, wxOK | icon);
    };
    ui.ask = [](TGlobalRegisterCaption caption, const std::string& text) {
        const TCaption shown = caption == TGlobalRegisterCaption::Information ? TCaption::Information : TCaption::Question;
        return ShowMessageBoxByLanguage(nullptr, NarrowToWide(text), shown, wxYES_NO | wxICON_QUESTION) ==
               wxYES;
    };
    ui.ctrlAndShiftHeld = [] { return wxGetKeyState(WXK_CONTROL) && wxGetKeyState(WXK_SHIFT); };
    // Loads run on search threads: the note reaches the status text on the UI thread.
    ui.status = [](const std::string& text) {
        PostToUiThread([wide = NarrowToWide(text)] {
            SetStatusText(wide);
            RepaintMainWindow(false);
        });
    };
    SetGlobalRegisterUserInterface(std::move(ui));
}
