#include "app/find_dialog.h"

#include <algorithm>
#include <string>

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
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/text_encoding.h"

TProblemSearchCriteria FindCriteria;
std::wstring FindSearchText;
TProblemSearchResult LastSearchResult;

namespace {

enum : int {
    FD_TEXT = 710,
    FD_CASE_SENSITIVE = 730,
    FD_REGEX = 735,
    FD_STIPULATION_FROM = 744,
    FD_STIPULATION_TO = 748,
    FD_KING_ON_EDGE = 815,
    FD_UNSOLVED = 816,
    FD_RESET = 817,
    FD_FEN = 825,
    FD_TAG = 835,
};

constexpr std::int16_t kMaxStipulation = 300;

// One count range of the dialog: its two fields, where it is remembered, its bounds and the
// message of a bad entry.
struct TRangeField {
    int fromId;
    int toId;
    TCountRange TProblemSearchCriteria::*member;
    const wchar_t* label;
    int min;
    int max;
    const wchar_t* message;
};
const TRangeField kRanges[] = {
    {754, 758, &TProblemSearchCriteria::men, L"Num.of pieces on board:", 3, 64,
     L"Improper number of pieces on chessboard."},
    {774, 778, &TProblemSearchCriteria::whiteMen, L"including white pieces:", 2, 63,
     L"Improper number of white pieces on chessboard."},
    {773, 777, &TProblemSearchCriteria::blackMen, L"including black pieces:", 1, 63,
     L"Improper number of black pieces on chessboard."},
    {764, 768, &TProblemSearchCriteria::figures, L"Num.of figures on board:", 2, 64,
     L"Improper number of figures on chessboard."},
    {784, 788, &TProblemSearchCriteria::whiteFigures, L"including white figures:", 1, 63,
     L"Improper number of white figures on chessboard."},
    {783, 787, &TProblemSearchCriteria::blackFigures, L"including black figures:", 1, 63,
     L"Improper number of black figures on chessboard."},
    {794, 798, &TProblemSearchCriteria::majorFigures, L"Number of major figures:", 0, 62,
     L"Improper number of major figures on chessboard."},
    {802, 804, &TProblemSearchCriteria::whiteMajor, L"incl.white major figures:", 0, 62,
     L"Improper number of white major figures."},
    {793, 797, &TProblemSearchCriteria::blackMajor, L"incl.black major figures:", 0, 62,
     L"Improper number of black major figures."},
    {807, 809, &TProblemSearchCriteria::pawns, L"Number of pawns:", 0, 62, L"Improper number of pawns on chessboard."},
    {812, 814, &TProblemSearchCriteria::whitePawns, L"Including white pawns:", 0, 62,
     L"Improper number of white pawns on chessboard."},
    {763, 767, &TProblemSearchCriteria::blackPawns, L"Including black pawns:", 0, 62,
     L"Improper number of black pawns on chessboard."},
};

// A field equal to its default is shown empty.
std::wstring ShownValue(int value, int byDefault) { return value == byDefault ? std::wstring() : std::to_wstring(value); }

BYTE ToByte(std::int32_t value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

void ShowInformation(wxWindow* owner, const std::wstring& text)
{
    ShowMessageBoxByLanguage(owner, text, TCaption::Information, wxOK | wxICON_INFORMATION);
}

} // namespace

TFindDialog::TFindDialog(wxWindow* parent) : wxDialog(parent, wxID_ANY, SelectTextByLanguage(L"Znajdź", L"Find", L"Знайти"))
{
    BuildControls();
    FillControls();
    Bind(wxEVT_BUTTON, &TFindDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &TFindDialog::OnCancel, this, wxID_CANCEL);
    Bind(wxEVT_BUTTON, &TFindDialog::OnReset, this, FD_RESET);
}

void TFindDialog::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    const wxSize number(GetCharWidth() * 6, -1);
    top->Add(new wxStaticText(this, wxID_ANY, L"Search in problem description\n(or provide FEN/id):"), 0, wxALL, 4);
    top->Add(new wxTextCtrl(this, FD_TEXT, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 50, -1)), 0,
             wxLEFT | wxRIGHT | wxEXPAND, 4);
    static_cast<wxTextCtrl*>(FindWindow(FD_TEXT))->SetMaxLength(kMaxSearchPatternLength);
    auto* options = new wxBoxSizer(wxHORIZONTAL);
    options->Add(new wxCheckBox(this, FD_CASE_SENSITIVE, L"Case sensitive"), 0, wxRIGHT, 12);
    options->Add(new wxCheckBox(this, FD_REGEX, L"Regular expression"));
    top->Add(options, 0, wxALL, 4);

    auto* grid = new wxFlexGridSizer(4, 4, 6);
    auto range = [&](const wchar_t* label, int fromId, int toId) {
        grid->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, fromId, wxEmptyString, wxDefaultPosition, number));
        grid->Add(new wxStaticText(this, wxID_ANY, L"-"), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(new wxTextCtrl(this, toId, wxEmptyString, wxDefaultPosition, number));
    };
    range(L"Mate in (stipulation):", FD_STIPULATION_FROM, FD_STIPULATION_TO);
    for (const auto& r : kRanges)
        range(r.label, r.fromId, r.toId);
    top->Add(grid, 0, wxALL, 4);

    top->Add(new wxCheckBox(this, FD_KING_ON_EDGE, L"Only when black king on the edge"), 0, wxALL, 4);
    top->Add(new wxCheckBox(this, FD_UNSOLVED, L"Only unsolved problems"), 0, wxALL, 4);
    auto* fen = new wxBoxSizer(wxHORIZONTAL);
    fen->Add(new wxStaticText(this, wxID_ANY, L"Search by FEN code:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    fen->Add(new wxTextCtrl(this, FD_FEN, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 40, -1)), 1);
    top->Add(fen, 0, wxALL | wxEXPAND, 4);
    auto* tag = new wxBoxSizer(wxHORIZONTAL);
    tag->Add(new wxStaticText(this, wxID_ANY, L"Search by tag:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    tag->Add(new wxComboBox(this, FD_TAG, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * 30, -1)), 1);
    top->Add(tag, 0, wxALL | wxEXPAND, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, FD_RESET, L"Reset"), 0, wxRIGHT, 6);
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"&Cancel"));
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizerAndFit(top);
}

wxTextCtrl* TFindDialog::Field(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }
wxCheckBox* TFindDialog::Check(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }
wxComboBox* TFindDialog::TagBox() const { return static_cast<wxComboBox*>(FindWindow(FD_TAG)); }

void TFindDialog::FillControls()
{
    const TProblemSearchCriteria d;
    const TProblemSearchCriteria& k = FindCriteria;
    Field(FD_TEXT)->SetValue(FindSearchText);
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
    TagBox()->Clear();
    TCriticalSectionLock lock(CollectionTagListLock);
    for (const auto& tag : CollectionTagList)
        TagBox()->Append(tag);
}

bool TFindDialog::ReadCriteria()
{
    TProblemSearchCriteria& k = FindCriteria;
    const TProblemSearchCriteria d;
    FindSearchText = Field(FD_TEXT)->GetValue().ToStdWstring();
    std::string fen = WideToUtf8(Field(FD_FEN)->GetValue().ToStdWstring());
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
            ShowInformation(this, L"Improper FEN code.");
            return false;
        }
    }
    k.bCaseSensitive = Check(FD_CASE_SENSITIVE)->GetValue();
    k.bRegularExpression = Check(FD_REGEX)->GetValue();

    const std::int32_t from = WideTextToInt(Field(FD_STIPULATION_FROM)->GetValue().ToStdWstring(), d.stipulationFrom);
    const std::int32_t to = WideTextToInt(Field(FD_STIPULATION_TO)->GetValue().ToStdWstring(), d.stipulationTo);
    k.stipulationFrom = static_cast<std::int16_t>(std::clamp(from, -32768, 32767));
    k.stipulationTo = static_cast<std::int16_t>(std::clamp(to, -32768, 32767));
    if (from < 1 || from > to || to > kMaxStipulation) {
        std::wstring message = L"Improper number of moves";
        if (to > kMaxStipulation)
            message += L"\n\nmax = " + std::to_wstring(kMaxStipulation);
        ShowInformation(this, message);
        return false;
    }
    for (const auto& r : kRanges) {
        const std::int32_t lo = WideTextToInt(Field(r.fromId)->GetValue().ToStdWstring(), (d.*r.member).from);
        const std::int32_t hi = WideTextToInt(Field(r.toId)->GetValue().ToStdWstring(), (d.*r.member).to);
        (k.*r.member) = {ToByte(lo), ToByte(hi)};
        if (lo < r.min || lo > hi || hi > r.max) {
            ShowInformation(this, r.message);
            return false;
        }
    }
    k.bBlackKingOnEdgeOnly = Check(FD_KING_ON_EDGE)->GetValue();
    k.bUnsolvedOnly = Check(FD_UNSOLVED)->GetValue();
    const int selected = TagBox()->GetSelection();
    k.tag = (selected != wxNOT_FOUND ? TagBox()->GetString(selected) : TagBox()->GetValue().Left(127)).ToStdWstring();
    return true;
}

void TFindDialog::RunSearch()
{
    m_bSearching = true;
    m_bStopRequested = false;
    FindWindow(wxID_CANCEL)->SetLabel(L"&Stop");
    const auto progress = [this](double, std::size_t) {
        PumpWindowMessages(this);
        return !m_bStopRequested;
    };
    // No collection lock: the walk pumps the dialog's events, and only the UI thread (this one)
    // changes the collection.
    try {
        LastSearchResult = RunProblemSearch(g_openCollection.m_problems, FindSearchText, FindCriteria, progress);
    } catch (const TSearchPatternError& error) {
        LastSearchResult = {};
        LastSearchResult.errorText =
            L"Illegal regular expression.\n\nError details:\n" + Utf8ToWide(error.message, TUtf8Errors::Replace);
    } catch (...) {
        LastSearchResult = {};
        LastSearchResult.errorText = L"An error occurred during search";
    }
    m_bSearching = false;
    FindWindow(wxID_CANCEL)->SetLabel(L"&Cancel");
}

void TFindDialog::Finish(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void TFindDialog::OnOk(wxCommandEvent&)
{
    if (m_bSearching || !ReadCriteria())
        return;
    RunSearch();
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
    FindCriteria = {};
    FindSearchText.clear();
    FillControls();
    TagBox()->SetValue(wxEmptyString);
}

int ShowFindDialog(wxWindow* owner)
{
    TFindDialog dialog(owner);
    return dialog.ShowModal();
}

bool FindNextOrReport(bool bFirst, bool bBackwards, bool bSimilarCommand)
{
    wxWindow* owner = MainWindowOrNull();
    if (!LastSearchResult.errorText.empty() && LastSearchResult.found.empty()) {
        ShowInformation(owner, LastSearchResult.errorText);
        return false;
    }
    if (LastSearchResult.onlySimilarState == 1 && !bSimilarCommand) {
        ShowInformation(owner, L"Only similar positions found");
        LastSearchResult.onlySimilarState = 2;
    }
    const auto target = ChooseFoundProblem(LastSearchResult, CurrentProblemNumber.load(), bFirst, bBackwards,
                                           bSimilarCommand);
    if (target) {
        NavigationMessage = target->statusText;
        NavigateToProblem(target->number, true, true, false);
        return true;
    }
    SetStatusText(L"");
    RepaintMainWindow(false);
    ShowInformation(owner, NoProblemFoundText(LastSearchResult));
    return false;
}

void FindSimilarPositionsCommand()
{
    const TChessboard* position = DisplayedPosition.load();
    if (position == nullptr)
        return;
    TProblemSearchCriteria criteria;
    criteria.bSimilarOnly = true;
    try {
        TCriticalSectionLock lock(g_collectionLock);
        LastSearchResult = RunProblemSearch(g_openCollection.m_problems, Utf8ToWide(position->GetFENString(true)),
                                            criteria);
    } catch (...) {
        LastSearchResult = {};
    }
}
