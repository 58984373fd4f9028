/*
 * Runs the problem search from a modal dialog and steps through what it found. OK reads the
 * controls into the remembered criteria, checks them, and runs the search on the UI thread while
 * pumping events, so that Stop can still be clicked. The outcome, either found problems or an
 * error text, goes into one shared result. FindNextOrReport later takes its next target or its
 * message from that result, and FindSimilarPositionsCommand fills the same result without a
 * dialog. The field tables drive building, filling and reading alike, so their control ids must
 * agree.
 */
#include "app/find_dialog.h"

#include <algorithm>
#include <array>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/displayed_problem.h"
#include "app/language_texts.h"
#include "app/navigation.h"
#include "app/shell_utils.h"
#include "app/status_text.h"
#include "app/ui_dispatch.h"
#include "board/fen.h"
#include "platform/ini_file.h"
#include "board/special_heuristics.h"
#include "engine/shell/editable_settings.h"
#include "problems/heuristic_names.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/text_encoding.h"

// The one result shared by the dialog, the similar-position command and the stepping in
// FindNextOrReport. It is created on first use and handed out by reference, so callers replace or
// change it in place.
TProblemSearchResult& LastSearchResult()
{
    static TProblemSearchResult value;
    return value;
}

void ClearFindResults()
{
    // Assigning a default result drops the found problems, the error text and the similar-only
    // state together, so nothing of an old search can be stepped through or reported.
    LastSearchResult() = {};
}

namespace {

// Controls are looked up by these ids through FindWindow, which returns the first match, so an id
// must be unique within the dialog. The range tables below use further plain numbers in the gaps,
// such as 754 and 814; a new id has to avoid those too.
enum : int {
    FD_TEXT = 710,
    FD_CASE_SENSITIVE = 730,
    FD_REGEX = 735,
    FD_REGEX_NOTE = 736,
    FD_STIPULATION_FROM = 744,
    FD_STIPULATION_TO = 748,
    FD_KING_ON_EDGE = 815,
    FD_UNSOLVED = 816,
    FD_RESET = 817,
    FD_FEN = 825,
    FD_TAG = 835,
    FD_INCLUDE_RELAXED = 842,
    FD_HEURISTIC = 845,
    FD_PROGRESS = 850,
    FD_FORCED_SAFE_MODE = 855,
};

// Codes of the heuristic list that stand for more than one bit's plain meaning.
constexpr std::int64_t kCodeKingMustNotMove = 5;
constexpr std::int64_t kCodeKingWithExceptions = 6;
constexpr std::int64_t kCodeFfmWithoutOthers = 512;
constexpr std::int64_t kCodeFfmWithOthers = 513;
constexpr std::int64_t kCodeFfmPartially = 511;

// Only the upper end is tested against this limit. ReadCriteria also requires from <= to, so the
// lower end is bounded with it.
constexpr std::int16_t kMaxStipulation = 300;

// What the user is told of the cut that a regular expression reads.
std::wstring RegexCutNote()
{
    // The number is taken from the constant that names the limit, so the note follows a change of
    // it.
    const std::wstring count = std::to_wstring(kMaxPatternSearchedDescriptionLength);
    return SelectTextByLanguage(L"(wyrażenie regularne: tylko pierwsze " + count + L" znaków opisu)",
                                L"(regular expression: the first " + count + L" characters of a description only)",
                                L"(регулярний вираз: лише перші " + count + L" символів опису)");
}

// A text in the three languages, Polish, English and Ukrainian.
struct TText3 {
    // The language is chosen at the Get call, not when a table entry is built, which lets the
    // static tables below hold texts before the language is known.
    const wchar_t* polish;
    const wchar_t* english;
    const wchar_t* ukrainian;
    const wchar_t* Get() const { return SelectTextByLanguage(polish, english, ukrainian); }
};

// One count range of the dialog: its two fields, where it is remembered, its bounds and the
// message of a bad entry.
struct TRangeField {
    int fromId;
    int toId;
    // The pointer to member lets FillControls and ReadCriteria handle these ranges in one loop:
    // (k.*member).from is the lower end of whichever range the entry describes.
    TCountRange TProblemSearchCriteria::*member;
    // The bounds apply to the typed numbers: the lower end must be at least min and the upper end
    // at most max. For the first entry, 3 to 64 passes while 2 to 10 is refused.
    int min;
    int max;
    TText3 message;
};
// The ranges in the order they are checked.
const TRangeField kRanges[] = {
    {754, 758, &TProblemSearchCriteria::men, 3, 64,
     {L"Niepoprawna liczba bierek na szachownicy.", L"Improper number of pieces on chessboard.",
      L"Неправильна кількість фігур і пішаків на шахівниці."}},
    {764, 768, &TProblemSearchCriteria::figures, 2, 64,
     {L"Niepoprawna liczba figur na szachownicy.", L"Improper number of figures on chessboard.",
      L"Неправильна кількість фігур на шахівниці."}},
    {774, 778, &TProblemSearchCriteria::whiteMen, 2, 63,
     {L"Niepoprawna liczba białych bierek na szachownicy.", L"Improper number of white pieces on chessboard.",
      L"Неправильна кількість білих фігур і пішаків на шахівниці."}},
    {773, 777, &TProblemSearchCriteria::blackMen, 1, 63,
     {L"Niepoprawna liczba czarnych bierek na szachownicy.", L"Improper number of black pieces on chessboard.",
      L"Неправильна кількість чорних фігур і пішаків на шахівниці."}},
    {784, 788, &TProblemSearchCriteria::whiteFigures, 1, 63,
     {L"Niepoprawna liczba białych figur na szachownicy.", L"Improper number of white figures on chessboard.",
      L"Неправильна кількість білих фігур на шахівниці."}},
    {783, 787, &TProblemSearchCriteria::blackFigures, 1, 63,
     {L"Niepoprawna liczba czarnych figur na szachownicy.", L"Improper number of black figures on chessboard.",
      L"Неправильна кількість чорних фігур на шахівниці."}},
    {794, 798, &TProblemSearchCriteria::majorFigures, 0, 62,
     {L"Niepoprawna liczba figur ciężkich na szachownicy.", L"Improper number of major figures on chessboard.",
      L"Неправильна кількість важких фігур на шахівниці."}},
    {802, 804, &TProblemSearchCriteria::whiteMajor, 0, 62,
     {L"Niepoprawna liczba białych figur ciężkich.", L"Improper number of white major figures.",
      L"Неправильна кількість білих важких фігур."}},
    {793, 797, &TProblemSearchCriteria::blackMajor, 0, 62,
     {L"Niepoprawna liczba czarnych figur ciężkich.", L"Improper number of black major figures.",
      L"Неправильна кількість чорних важких фігур."}},
    {807, 809, &TProblemSearchCriteria::pawns, 0, 62,
     {L"Niepoprawna liczba pionów na szachownicy.", L"Improper number of pawns on chessboard.",
      L"Неправильна кількість пішаків на шахівниці."}},
    {812, 814, &TProblemSearchCriteria::whitePawns, 0, 62,
     {L"Niepoprawna liczba białych pionów na szachownicy.", L"Improper number of white pawns on chessboard.",
      L"Неправильна кількість білих пішаків на шахівниці."}},
    {763, 767, &TProblemSearchCriteria::blackPawns, 0, 62,
     {L"Niepoprawna liczba czarnych pionów na szachownicy.", L"Improper number of black pawns on chessboard.",
      L"Неправильна кількість чорних пішаків на шахівниці."}},
};

// The rows of range fields: a label and one range, or white's and black's ranges side by side.
struct TRangeRow {
    // The label's own id; the loop that builds the rows gives it to the static text.
    int labelId;
    TText3 label;
    // Index 0 is the only range or white's, index 1 is black's, and a 0 at index 1 means there is
    // no second range. The ids must match those in kRanges or the stipulation ids: a range without
    // its control would make Field return null, which FillControls dereferences.
    std::array<int, 2> fromIds;
    std::array<int, 2> toIds;
};
const TRangeRow kRangeRows[] = {
    {740, {L"Mat w (warunek):", L"Mate in (stipulation):", L"Мат за (умова):"}, {744, 0}, {748, 0}},
    {750, {L"Liczba bierek na szachownicy:", L"Num.of pieces on board:", L"Кількість фігур і пішаків на дошці:"},
     {754, 0}, {758, 0}},
    {770, {L"w tym białych/czarnych bierek:", L"including white/black pieces:", L"з них білих/чорних:"}, {774, 773},
     {778, 777}},
    {760, {L"Liczba figur na szachownicy:", L"Num.of figures on board:", L"Кількість фігур на дошці:"}, {764, 0},
     {768, 0}},
    {780, {L"w tym białych/czarnych figur:", L"including white/black figures:", L"з них білих/чорних фігур:"},
     {784, 783}, {788, 787}},
    {790, {L"Liczba figur ciężkich:", L"Number of major figures:", L"Кількість важких фігур:"}, {794, 0}, {798, 0}},
    {800, {L"w tym białych/czarnych figur ciężkich:", L"incl.white/black major figures:",
           L"з них білих/чорних важких фігур:"},
     {802, 793}, {804, 797}},
    {805, {L"Liczba pionów:", L"Number of pawns:", L"Кількість пішаків:"}, {807, 0}, {809, 0}},
    {810, {L"w tym białych/czarnych pionów:", L"Including white/black pawns:", L"з них білих/чорних пішаків:"},
     {812, 763}, {814, 767}},
};

// A search text with blanks around a valid FEN is that FEN alone; any other text stays as typed.
void TrimSearchTextIfFEN(std::wstring& text)
{
    // Only a blank at either end can call for trimming, so other texts leave here before the FEN
    // test is run.
    if (text.empty() || (text.front() != L' ' && text.back() != L' '))
        return;
    const std::wstring trimmed(platform::TrimBlanks(text));
    bool bValid = false;
    // An exception from the conversion or from the FEN test counts as "not a FEN", and the text
    // then stays as typed.
    try {
        bValid = !trimmed.empty() && IsValidFEN(WideToUtf8(trimmed));
    } catch (...) {
    }
    if (bValid)
        text = trimmed;
}

// A field equal to its default is shown empty.
std::wstring ShownValue(int value, int byDefault) { return value == byDefault ? std::wstring() : std::to_wstring(value); }

// A count is remembered as a byte: a value out of its range is held at 0 or 255 (not wrapped,
// so that 300 never reads as 44); the range test reads the typed value itself.
BYTE ToByte(std::int32_t value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// The items of the heuristic list in the order of the SH_ bits, each with its code.
std::vector<std::pair<std::wstring, std::int64_t>> HeuristicItems()
{
    std::vector<std::pair<std::wstring, std::int64_t>> items;
    // Walks the 32 bits of the mask in order; a bit whose name comes back as "..." gets no entry
    // in the list.
    for (int index = 0; index < 32; ++index) {
        const DWORD bit = DWORD{1} << index;
        const std::string name = SpecialHeuristic2String(bit);
        if (name == "...")
            continue;
        const std::wstring wide = Utf8ToWide(name);
        // This bit yields three entries: two king-move variants with codes of their own and the
        // plain bit. The next branch also yields three, but none of them carries the plain bit.
        if (bit == SH_KEEPKINGONTHEEDGE) {
            items.emplace_back(L"SH_DONTLETKINGMOVE", kCodeKingMustNotMove);
            items.emplace_back(L"SH_DONTLETKINGMOVE with exceptions", kCodeKingWithExceptions);
            items.emplace_back(wide, bit);
        } else if (bit == SH_FINDFORCEDMATE) {
            items.emplace_back(wide + L" without other heuristics", kCodeFfmWithoutOthers);
            items.emplace_back(wide + L" with other heuristics", kCodeFfmWithOthers);
            items.emplace_back(wide + L" partially with other heuristics", kCodeFfmPartially);
        } else {
            items.emplace_back(wide, bit);
        }
    }
    return items;
}

// The criterion a code selects: the mask, the FindForcedMate mode and the king-move mode.
void ApplyHeuristicCode(std::int64_t code, TProblemSearchCriteria& k)
{
    // Both modes are reset first because the criteria are kept between searches. Without this, a
    // plain bit chosen after a "with exceptions" search would still run with king-move mode 2.
    k.ffmMode = 0;
    k.kingMoveMode = 0;
    // Special codes and plain bits share one number space. 5, 6, 511 and 513 have several bits set
    // and so cannot equal a single bit, but 512 is 1 << 9, and that bit's value takes the
    // FindForcedMate case with mode 0. Code 0 reaches the default and leaves an empty mask,
    // meaning no heuristic is asked for.
    switch (code) {
    case kCodeFfmWithOthers: k.heuristicMask = SH_FINDFORCEDMATE, k.ffmMode = 1; break;
    case kCodeFfmPartially: k.heuristicMask = SH_FINDFORCEDMATE, k.ffmMode = -1; break;
    case kCodeFfmWithoutOthers: k.heuristicMask = SH_FINDFORCEDMATE; break;
    case kCodeKingMustNotMove: k.heuristicMask = SH_KEEPKINGONTHEEDGE, k.kingMoveMode = 1; break;
    case kCodeKingWithExceptions: k.heuristicMask = SH_KEEPKINGONTHEEDGE, k.kingMoveMode = 2; break;
    default: k.heuristicMask = static_cast<DWORD>(code); break;
    }
}

} // namespace

TFindDialog::TFindDialog(wxWindow* parent, TFindMemory& memory)
    : wxDialog(parent, wxID_ANY, SelectTextByLanguage(L"Znajdź", L"Find", L"Знайти")), m_memory(memory)
{
    // The controls must exist before FillControls runs, since it finds them by id and writes to
    // them without a null test.
    BuildControls();
    FillControls();
    Bind(wxEVT_BUTTON, &TFindDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TFindDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &TFindDialog::OnReset, this, FD_RESET);
}

// Creates the controls without values; FillControls supplies those. The dialog, as parent, owns
// the controls, and the sizers pass to it with the final SetSizerAndFit.
void TFindDialog::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const wxSize number(GetCharWidth() * 6, -1);
    top->Add(new wxStaticText(this, wxID_ANY,
                              SelectTextByLanguage(L"Szukaj w opisie problemu\n(lub podaj FEN/id):",
                                                   L"Search in problem description\n(or provide FEN/id):",
                                                   L"Шукати в описі задачі\n(або вкажіть FEN/id):")),
             0, wxALL, 4);
    top->Add(new wxTextCtrl(this, FD_TEXT, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 50, -1)), 0,
             wxLEFT | wxRIGHT | wxEXPAND, 4);
    // A child window is known to its parent as soon as it is constructed, so it can be looked up
    // at once. The field accepts no more characters than the search's pattern limit, and the FEN
    // field below gets the same limit.
    static_cast<wxTextCtrl*>(FindWindow(FD_TEXT))->SetMaxLength(kMaxSearchPatternLength);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(new wxCheckBox(this, FD_CASE_SENSITIVE,
                                SelectTextByLanguage(L"Uwzględniaj wielkość liter", L"Case sensitive",
                                                     L"З урахуванням регістру")),
                 0, wxRIGHT, 12);
    options->Add(new wxCheckBox(this, FD_REGEX,
                                SelectTextByLanguage(L"Wyrażenie regularne", L"Regular expression",
                                                     L"Регулярний вираз")));
    top->Add(options, 0, wxALL, 4);
    // Kept beside the two options: a regular expression reads only the start of a long description
    // (the matcher would overflow the stack), and without the note a match further on would be
    // missed without a word.
    top->Add(new wxStaticText(this, FD_REGEX_NOTE, RegexCutNote()), 0, wxLEFT | wxRIGHT | wxBOTTOM, 4);

    // Each row: its label, then "from" field "to" field once, or twice for white and black.
    auto* grid = new wxFlexGridSizer(9, 4, 6);
    const wxString fromText = SelectTextByLanguage(L"od", L"from", L"від");
    const wxString toText = SelectTextByLanguage(L"do", L"to", L"до");
    // Nine columns hold the label and two groups of four cells: "from", field, "to", field. The
    // row for the number of pieces fills one group, while the white/black row under it fills both.
    for (const TRangeRow& row : kRangeRows) {
        grid->Add(new wxStaticText(this, row.labelId, row.label.Get()), 0, wxALIGN_CENTER_VERTICAL);
        for (std::size_t side = 0; side < 2; ++side) {
            if (row.fromIds[side] == 0) {
                // Four empty cells stand in for the missing second range. A flex grid fills its
                // cells strictly in order, so without them the next row's label would land in
                // column six of this row.
                for (int cell = 0; cell < 4; ++cell)
                    grid->AddSpacer(0);
                continue;
            }
            grid->Add(new wxStaticText(this, wxID_ANY, fromText), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, static_cast<int>(side) * 8);
            grid->Add(new wxTextCtrl(this, row.fromIds[side], wxEmptyString, wxDefaultPosition, number));
            grid->Add(new wxStaticText(this, wxID_ANY, toText), 0, wxALIGN_CENTER_VERTICAL);
            grid->Add(new wxTextCtrl(this, row.toIds[side], wxEmptyString, wxDefaultPosition, number));
        }
    }
    top->Add(grid, 0, wxALL, 4);

    top->Add(new wxCheckBox(this, FD_KING_ON_EDGE,
                            SelectTextByLanguage(L"Tylko gdy czarny król na brzegu", L"Only when black king on the edge",
                                                 L"Лише коли чорний король на краю")),
             0, wxALL, 4);
    top->Add(new wxCheckBox(this, FD_UNSOLVED,
                            SelectTextByLanguage(L"Tylko nierozwiązane problemy", L"Only unsolved problems",
                                                 L"Лише нерозв'язані задачі")),
             0, wxALL, 4);
    auto* fen = new wxBoxSizer(wxHORIZONTAL);
    fen->Add(new wxStaticText(this, wxID_ANY,
                              SelectTextByLanguage(L"Szukaj według kodu FEN:", L"Search by FEN code:",
                                                   L"Шукати за кодом FEN:")),
             0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    fen->Add(new wxTextCtrl(this, FD_FEN, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 40, -1)), 1);
    static_cast<wxTextCtrl*>(FindWindow(FD_FEN))->SetMaxLength(kMaxSearchPatternLength);
    top->Add(fen, 0, wxALL | wxEXPAND, 4);
    auto* tag = new wxBoxSizer(wxHORIZONTAL);
    tag->Add(new wxStaticText(this, wxID_ANY,
                              SelectTextByLanguage(L"Szukaj według etykiety:", L"Search by tag:", L"Шукати за міткою:")),
             0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    tag->Add(new wxComboBox(this, FD_TAG, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 30, -1)), 1);
    top->Add(tag, 0, wxALL | wxEXPAND, 4);
    auto* heuristic = new wxBoxSizer(wxHORIZONTAL);
    heuristic->Add(new wxStaticText(this, wxID_ANY,
                                    SelectTextByLanguage(L"Szukaj według heurystyk:", L"Search by heuristics:",
                                                         L"Шукати за евристиками:")),
                   0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    heuristic->Add(new wxComboBox(this, FD_HEURISTIC, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 30, -1)),
                   1);
    heuristic->Add(new wxCheckBox(this, FD_INCLUDE_RELAXED,
                                  SelectTextByLanguage(L"Wraz z rozluźnionymi heurystykami:", L"Incl.relaxed heuristics:",
                                                       L"Разом з послабленими евристиками:")),
                   0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    top->Add(heuristic, 0, wxALL | wxEXPAND, 4);
    top->Add(new wxCheckBox(this, FD_FORCED_SAFE_MODE,
                            SelectTextByLanguage(L"Tylko z wymuszonym SafeMode", L"Only with forced SafeMode",
                                                 L"Лише з примусовим SafeMode")),
             0, wxALL, 4);
    // The line feed makes the label two lines high when the dialog is fitted, which leaves room
    // for the two-line text that ReportSearchProgress puts here later.
    top->Add(new wxStaticText(this, FD_PROGRESS, L"\n"), 0, wxALL | wxEXPAND, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, FD_RESET, SelectTextByLanguage(L"Wyczyść", L"Reset", L"Скинути")), 0, wxRIGHT, 6);
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    // Cancel stops a running search, and says so throughout.
    buttons->Add(new wxButton(this, wxID_CANCEL, SelectTextByLanguage(L"&Stop", L"&Stop", L"&Стоп")));
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    // Fitting comes last because it computes the dialog's size, and its minimum size, from the
    // items added so far.
    SetSizerAndFit(top);
}

// The cast is unchecked: the id must belong to a text control of this dialog. The accessors below
// rely on their ids in the same way.
wxTextCtrl* TFindDialog::Field(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }
wxCheckBox* TFindDialog::Check(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }
wxComboBox* TFindDialog::TagBox() const { return static_cast<wxComboBox*>(FindWindow(FD_TAG)); }
wxComboBox* TFindDialog::HeuristicBox() const { return static_cast<wxComboBox*>(FindWindow(FD_HEURISTIC)); }
std::wstring TFindDialog::ProgressText() const { return FindWindow(FD_PROGRESS)->GetLabel().ToStdWstring(); }

void TFindDialog::ReportSearchProgress(double fraction, std::size_t found)
{
    wchar_t text[96];
    // A fraction of 0.25 with 3 problems found gives "Problems found: 3..." and, on the second
    // line, "25.0%".
    std::swprintf(text, 96, L"Problems found: %d...\n%0.1f%%", static_cast<int>(found), fraction * 100);
    FindWindow(FD_PROGRESS)->SetLabel(text);
    // The search occupies the UI thread, so the label is repainted at once instead of waiting for
    // a later paint event. The pump that follows then lets a click on Stop reach OnCancel.
    FindWindow(FD_PROGRESS)->Update();
    PumpWindowMessages(this);
}

void TFindDialog::FillControls()
{
    // A default-constructed criteria object supplies the value at which a number field is shown
    // empty. ReadCriteria hands the same defaults to WideTextToInt, so an untouched empty field is
    // read against the value it stood for.
    const TProblemSearchCriteria d;
    const TProblemSearchCriteria& k = m_memory.criteria;
    Field(FD_TEXT)->SetValue(m_memory.text);
    Field(FD_FEN)->SetValue(Utf8ToWide(k.fenPlacement, TUtf8Errors::Replace));
    Check(FD_CASE_SENSITIVE)->SetValue(k.bCaseSensitive);
    Check(FD_REGEX)->SetValue(k.bRegularExpression);
    Check(FD_KING_ON_EDGE)->SetValue(k.bBlackKingOnEdgeOnly);
    Check(FD_UNSOLVED)->SetValue(k.bUnsolvedOnly);
    Field(FD_STIPULATION_FROM)->SetValue(ShownValue(k.stipulationFrom, d.stipulationFrom));
    Field(FD_STIPULATION_TO)->SetValue(ShownValue(k.stipulationTo, d.stipulationTo));
    for (const auto& r : kRanges) {
        Field(r.fromId)->SetValue(ShownValue((k.*r.member).from, (d.*r.member).from));
        Field(r.toId)->SetValue(ShownValue((k.*r.member).to, (d.*r.member).to));
    }
    Check(FD_FORCED_SAFE_MODE)->SetValue(k.bForcedSafeModeOnly);
    // Unlike the other check boxes, this one starts cleared whatever the criteria hold, so relaxed
    // heuristics have to be asked for anew.
    Check(FD_INCLUDE_RELAXED)->SetValue(false);
    HeuristicBox()->Clear();
    // The codes run parallel to the box's items: item i has code i. They are cleared and refilled
    // together, and sorting the box or inserting an item alone would make SelectedHeuristicCode
    // return another entry's code.
    m_heuristicCodes.clear();
    for (const auto& [name, code] : HeuristicItems()) {
        HeuristicBox()->Append(name);
        m_heuristicCodes.push_back(code);
    }
    TagBox()->Clear();
    // The lock guards the shared tag list and is held to the end of the function, which covers the
    // whole loop.
    TCriticalSectionLock lock(CollectionTagListLock);
    for (const auto& tag : CollectionTagList)
        TagBox()->Append(tag);
}

// Copies the controls into the remembered criteria step by step and returns false at the first bad
// entry, after telling the user. The criteria are then only partly updated: values read before the
// failure are kept, later ones are still the old ones. Searching is allowed only after true.
bool TFindDialog::ReadCriteria()
{
    TProblemSearchCriteria& k = m_memory.criteria;
    const TProblemSearchCriteria d;
    m_memory.text = Field(FD_TEXT)->GetValue().ToStdWstring();
    std::string fen = WideToUtf8(Field(FD_FEN)->GetValue().ToStdWstring());
    // Blanks alone are handled too: the first search gives npos, so the whole string is erased. On
    // the empty string find_last_not_of gives npos again, npos + 1 wraps to 0, and the second
    // erase does nothing.
    fen.erase(0, fen.find_first_not_of(' '));
    fen.erase(fen.find_last_not_of(' ') + 1);
    k.fenPlacement = fen;
    if (!fen.empty()) {
        bool valid = false;
        try {
            valid = IsValidFEN(fen);
        } catch (...) {
        }
        if (!valid) {
            ShowPlainInformationBox(this, SelectTextByLanguage(L"Niepoprawny kod FEN.", L"Improper FEN code.",
                                                       L"Неправильний код FEN."));
            return false;
        }
    }
    k.bCaseSensitive = Check(FD_CASE_SENSITIVE)->GetValue();
    k.bRegularExpression = Check(FD_REGEX)->GetValue();

    const std::int32_t from = WideTextToInt(Field(FD_STIPULATION_FROM)->GetValue().ToStdWstring(), d.stipulationFrom);
    const std::int32_t to = WideTextToInt(Field(FD_STIPULATION_TO)->GetValue().ToStdWstring(), d.stipulationTo);
    // Clamping before the narrowing keeps a large entry large: 70000 is stored as 32767, while a
    // bare cast would wrap it to 4464. The test below uses the typed numbers, not the stored ones.
    k.stipulationFrom = static_cast<std::int16_t>(std::clamp(from, -32768, 32767));
    k.stipulationTo = static_cast<std::int16_t>(std::clamp(to, -32768, 32767));
    // The range 5 to 3 is refused with the plain message; 2 to 301 is refused with the maximum
    // added. Equal ends, such as 3 to 3, are accepted.
    if (from < 1 || from > to || to > kMaxStipulation) {
        std::wstring message =
            SelectTextByLanguage(L"Niepoprawna liczba ruchów", L"Improper number of moves", L"Неправильна кількість ходів");
        if (to > kMaxStipulation)
            message += L"\n\nmax = " + std::to_wstring(kMaxStipulation);
        ShowPlainInformationBox(this, message);
        return false;
    }
    for (const auto& r : kRanges) {
        const std::int32_t lo = WideTextToInt(Field(r.fromId)->GetValue().ToStdWstring(), (d.*r.member).from);
        const std::int32_t hi = WideTextToInt(Field(r.toId)->GetValue().ToStdWstring(), (d.*r.member).to);
        (k.*r.member) = {ToByte(lo), ToByte(hi)};
        // With lo <= hi required, testing lo against the minimum and hi against the maximum bounds
        // both ends. The typed values are tested, so 300 is refused although 255 was stored. The
        // loop stops at the first bad range, and its message is the one shown.
        if (lo < r.min || lo > hi || hi > r.max) {
            ShowPlainInformationBox(this, r.message.Get());
            return false;
        }
    }
    k.bBlackKingOnEdgeOnly = Check(FD_KING_ON_EDGE)->GetValue();
    k.bUnsolvedOnly = Check(FD_UNSOLVED)->GetValue();
    const int selected = TagBox()->GetSelection();
    // A tag picked from the list is taken whole, while typed text is cut to its first 127
    // characters.
    k.tag = (selected != wxNOT_FOUND ? TagBox()->GetString(selected) : TagBox()->GetValue().Left(127)).ToStdWstring();
    k.bForcedSafeModeOnly = Check(FD_FORCED_SAFE_MODE)->GetValue();
    ApplyHeuristicCode(SelectedHeuristicCode(), k);
    // Cleared here and set again only after the user confirms a heuristic search, so a plain
    // search or a refused one never carries the flag.
    k.bIncludeRelaxed = false;
    // Without a heuristic or the forced SafeMode condition the search needs neither the solver
    // check nor the confirmation below.
    if (k.heuristicMask == 0 && !k.bForcedSafeModeOnly)
        return true;
    // The heuristic path solves positions of the collection itself: never beside a solve.
    if (IsAnySolvePending()) {
        ShowMessageBoxByLanguage(this,
                                 SelectTextByLanguage(L"Trwa rozwiązywanie problemu - wyszukiwanie według heurystyk jest "
                                                      L"niedostępne do zakończenia rozwiązywania.",
                                                      L"Problem solving is pending - search by heuristics is "
                                                      L"unavailable until solving is complete.",
                                                      L"Триває розв'язування задачі - пошук за евристиками недоступний "
                                                      L"до завершення розв'язування."),
                                 TCaption::Information, wxOK);
        return false;
    }
    if (ShowMessageBoxByLanguage(this,
                                 SelectTextByLanguage(L"Wybrano wyszukiwanie według heurystyk - może ono być "
                                                      L"czasochłonne. Czy chcesz kontynuować?",
                                                      L"Search by heuristics is selected - such search may be "
                                                      L"time-consuming. Do you want to continue?",
                                                      L"Вибрано пошук за евристиками - такий пошук може бути тривалим. "
                                                      L"Бажаєте продовжити?"),
                                 TCaption::Question, wxOK | wxCANCEL) != wxOK)
        return false;
    k.bIncludeRelaxed = Check(FD_INCLUDE_RELAXED)->GetValue();
    return true;
}

std::int64_t TFindDialog::SelectedHeuristicCode() const
{
    // The selected item's position is looked up in the parallel code list; the size test keeps an
    // index beyond that list from being used.
    const int selected = HeuristicBox()->GetSelection();
    if (selected != wxNOT_FOUND && static_cast<std::size_t>(selected) < m_heuristicCodes.size())
        return m_heuristicCodes[static_cast<std::size_t>(selected)];
    // A typed identifier names its bit.
    const std::string typed = WideToUtf8(HeuristicBox()->GetValue().ToStdWstring());
    // The typed text must equal a heuristic's name exactly. The shift is done in 64 bits so that
    // bit 31 gives the positive 2147483648. Text that matches no name ends in 0, which
    // ApplyHeuristicCode turns into an empty mask.
    for (int index = 0; index < 32; ++index)
        if (!typed.empty() && typed == SpecialHeuristic2String(DWORD{1} << index))
            return std::int64_t{1} << index;
    return 0;
}

void TFindDialog::RunSearch()
{
    // Set before the walk begins, because events are handled during it. While it is true, OnOk
    // returns at once and OnCancel asks for a stop instead of closing the dialog.
    m_bSearching = true;
    // Clears a stop left from an earlier search; otherwise the first progress call would end this
    // one.
    m_bStopRequested = false;
    TrimSearchTextIfFEN(m_memory.text);
    // Forced SafeMode alone counts as a heuristic search, the same condition that made
    // ReadCriteria ask for confirmation.
    const bool bHeuristics = m_memory.criteria.heuristicMask != 0 || m_memory.criteria.bForcedSafeModeOnly;
    if (bHeuristics)
        FindWindow(wxID_OK)->Disable();
    // Every walk keeps the dialog answering, so that Stop reaches it before the next problem; the
    // heuristic walk shows its progress.
    const auto progress = [this](double, std::size_t) {
        // Events are handled before the flag is read, so a click on Stop already waiting in the
        // queue takes effect with this call. The returned false is what asks the walk to end.
        PumpWindowMessages(this);
        return !m_bStopRequested;
    };
    const auto report = [this](double fraction, std::size_t found) { ReportSearchProgress(fraction, found); };
    const auto heuristicsTest = [](TChessProblem& problem, const TProblemSearchCriteria& k, bool bClearAfterwards) {
        // The engine puts the problem back on its start position: moves taken back there are gone.
        DisplayedProblem().redoLists.erase(problem.m_nNumber);
        return MatchProblemHeuristics(problem, k.heuristicMask, k.ffmMode, k.kingMoveMode, k.bIncludeRelaxed,
                                      k.bForcedSafeModeOnly, bClearAfterwards);
    };
    // No collection lock: the walk pumps the dialog's events, and only the UI thread (this one)
    // changes the collection.
    try {
        LastSearchResult() =
            RunProblemSearch(g_openCollection.m_problems, m_memory.text, m_memory.criteria, progress, report,
                             heuristicsTest, DisplayedProblem().currentProblemNumber.load());
    } catch (const TSearchPatternError& error) {
        // An exception leaves the assignment above undone, so the previous search's result would
        // still stand. It is emptied before the error text is set because FindNextOrReport shows
        // that text only when nothing is found.
        LastSearchResult() = {};
        LastSearchResult().errorText =
            SelectTextByLanguage(L"Niedozwolone wyrażenie regularne.\n\nSzczegóły błędu:\n",
                                 L"Illegal regular expression.\n\nError details:\n",
                                 L"Неприпустимий регулярний вираз.\n\nПодробиці помилки:\n") +
            Utf8ToWide(error.message, TUtf8Errors::Replace);
    } catch (...) {
        LastSearchResult() = {};
        LastSearchResult().errorText = SelectTextByLanguage(L"Wystąpił błąd podczas wyszukiwania",
                                                          L"An error occurred during search",
                                                          L"Під час пошуку сталася помилка");
    }
    // F3 and Shift+F3 follow what this search found.
    RequestMenuRefresh();
    m_bSearching = false;
    if (bHeuristics)
        FindWindow(wxID_OK)->Enable();
}

void TFindDialog::Finish(int result)
{
    // EndModal is valid only for a dialog in its modal loop. One shown without it is hidden with
    // the result kept as its return code, and it is not destroyed here.
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void TFindDialog::OnOk(wxCommandEvent&)
{
    // The flag is tested first: the running search pumps events, so a second OK could arrive in
    // the middle of it and start a nested search over the same criteria and result. When
    // ReadCriteria refuses the entries, the dialog stays open for correction.
    if (m_bSearching || !ReadCriteria())
        return;
    RunSearch();
    // A stopped or failed search also ends with wxID_OK. An error text waits in the shared result
    // until FindNextOrReport shows it.
    Finish(wxID_OK);
}

void TFindDialog::OnCancel(wxCommandEvent&)
{
    if (m_bSearching) {
        m_bStopRequested = true; // the search ends before its next problem, then the dialog
        return;
    }
    Finish(wxID_CANCEL);
}

void TFindDialog::OnReset(wxCommandEvent&)
{
    // The remembered values are reset before the controls are refilled, since FillControls shows
    // what the memory holds. OnCancel restores nothing, so a Cancel after Reset leaves them
    // cleared.
    m_memory.criteria = {};
    m_memory.text.clear();
    FillControls();
    // FillControls refills the lists of the two combo boxes but sets no text in them, so what was
    // typed there is cleared separately.
    TagBox()->SetValue(wxEmptyString);
    HeuristicBox()->SetValue(wxEmptyString);
}

int ShowFindDialog(wxWindow* owner, TFindMemory& memory)
{
    TFindDialog dialog(owner, memory);
    // Returns once Finish has ended the modal loop: wxID_OK after a search has run, wxID_CANCEL
    // when the dialog was closed without one. The dialog object goes with this scope, while the
    // found problems stay in the shared result.
    return dialog.ShowModal();
}

bool FindNextOrReport(bool bFirst, bool bBackwards, bool bSimilarCommand)
{
    wxWindow* owner = MainWindowOrNull();
    // An error takes precedence only while there is nothing to step to. It is not cleared here, so
    // repeating the command shows the same message again.
    if (!LastSearchResult().errorText.empty() && LastSearchResult().found.empty()) {
        ShowPlainInformationBox(owner, LastSearchResult().errorText);
        return false;
    }
    // State 1 means the user has not yet been told that only similar positions were found. Moving
    // it to 2 makes the notice appear once per search, and stepping goes on after it. The command
    // for similar positions skips the notice and leaves the state alone.
    if (LastSearchResult().onlySimilarState == 1 && !bSimilarCommand) {
        ShowPlainInformationBox(owner, SelectTextByLanguage(L"Znaleziono tylko podobne pozycje", L"Only similar positions found",
                                                    L"Знайдено лише схожі позиції"));
        LastSearchResult().onlySimilarState = 2;
    }
    // The choice depends on the problem displayed now, so stepping continues from wherever the
    // user has navigated since the last find.
    const auto target = ChooseFoundProblem(LastSearchResult(), DisplayedProblem().currentProblemNumber.load(), bFirst,
                                           bBackwards, bSimilarCommand);
    if (target) {
        // Stored before the navigation starts, so that the message is already in place while it
        // runs.
        DisplayedProblem().navigationMessage = target->statusText;
        NavigateToProblem(target->number, true, true, false);
        return true;
    }
    // With no target the displayed problem stays. The status text is emptied and the window
    // repainted before the message box blocks.
    SetStatusText(L"");
    RepaintMainWindow(false);
    ShowPlainInformationBox(owner, NoProblemFoundText(LastSearchResult()));
    return false;
}

void FindSimilarPositionsCommand()
{
    // Without a displayed position nothing is searched, and the previous result stays as it was.
    const TChessboard* position = DisplayedProblem().displayedPosition.load();
    if (position == nullptr)
        return;
    TProblemSearchCriteria criteria;
    // The displayed position's FEN placement becomes the search text, and this flag limits the
    // search to similar positions. The other criteria keep their defaults, whatever the dialog
    // remembers.
    criteria.bSimilarOnly = true;
    try {
        // The collection lock can be held for the whole search because no callbacks are passed
        // that would pump events, unlike in RunSearch.
        TCriticalSectionLock lock(g_collectionLock);
        LastSearchResult() = RunProblemSearch(g_openCollection.m_problems, Utf8ToWide(position->GetFENString(true)),
                                            criteria);
    } catch (...) {
        // A failure leaves an empty result without an error text, so a following FindNextOrReport
        // does not stop at its error message.
        LastSearchResult() = {};
    }
    // The menu is refreshed after success and failure alike, since both replaced the shared
    // result.
    RequestMenuRefresh();
}
