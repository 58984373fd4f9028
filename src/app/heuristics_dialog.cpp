#include "app/heuristics_dialog.h"

#include <cstdlib>
#include <cwctype>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/language_texts.h"
#include "app/settings.h"
#include "app/ui_dispatch.h"
#include "engine/heuristics/heuristics_catalogue.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "resources/ids.h"

namespace {

// Check boxes that stand for exactly one SH_ bit each.
struct TBitCheck {
    int id;
    DWORD bit;
    const wchar_t* text;
};
constexpr TBitCheck kBitChecks[] = {
    {res::HD_SWEEPING_ROOK, SH_SWEEPINGWHITEROOK, L"Sweeping white rook"},
    {res::HD_DONT_RECEDE, SH_DONTRECEDEBLACKKING, L"Don't recede black king"},
    {res::HD_KINGS_NEAR, SH_AREKINGSNEAR, L"Are kings near?"},
    {res::HD_SAVE_QUEEN_ROOK, SH_SAVEQUEENROOK, L"Save queen/rook"},
    {res::HD_QUEEN_CHECK_TWICE, SH_DONTLETBLACKQUEENCHECKTWICE, L"Don't let black queen check twice"},
    {res::HD_REDUCTION_TO_GLOBAL_REGISTER, SH_REDUCTIONTOGLOBREGPOS,
     L"Try reduce pos.to global reg. (endgame tablebase)"},
    {res::HD_THREE_MOVES_TO_MATE, SH_3MOVESTOMATE, L"Check position on 3 moves to mate"},
    {res::HD_SINGLE_QUEEN_MATE, SH_SINGLEQUEENMATE, L"Single queen mate"},
    {res::HD_SKIP_WORST_WHITE_MOVES, SH_SKIPWORSTWHITEMOVES, L"Skip worst wh.moves"},
    {res::HD_ONE_COLOR_PLAY, SH_ONECOLORPLAYPOSSIBLE, L"One color play possible"},
    {res::HD_CAPTURE_KNIGHT, SH_CAPTUREKNIGHT, L"Capture black knight"},
};

// FindForcedMate levels in the order in which the first checked one wins.
struct TFfmLevel {
    int id;
    BYTE level;
    const wchar_t* text;
};
constexpr TFfmLevel kFfmLevels[] = {
    {res::HD_FFM_THREAT1, 3, L"threat #1"}, {res::HD_FFM_2, 5, L"#2"}, {res::HD_FFM_1PLUS, 4, L"#1+"},
    {res::HD_FFM_2PLUS, 6, L"#2+"},         {res::HD_FFM_3, 7, L"#3"}, {res::HD_FFM_4, 8, L"#4"},
    {res::HD_FFM_5, 9, L"#5"},
};
constexpr BYTE kFfmDefaultLevel = 2; // "check+excps"
constexpr int kMaxFfmLevel = 9;

std::wstring TrimBlanks(const wxString& text)
{
    std::wstring s = text.ToStdWstring();
    const auto first = s.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return s.substr(first, s.find_last_not_of(L" \t") - first + 1);
}

// A number field as the dialog reads it: at most 7 characters, blanks trimmed, a decimal
// integer that stops at the first non-digit.
long ReadNumberField(const wxTextCtrl* field)
{
    const std::wstring text = TrimBlanks(field->GetValue().Left(7));
    return std::wcstol(text.c_str(), nullptr, 10);
}

bool IsDigitsOnly(const std::wstring& text)
{
    return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

// "e4" for square 28; empty for no square.
std::wstring LowerSquareName(unsigned square)
{
    if (square > 63)
        return {};
    return {wchar_t(L'a' + square % 8), wchar_t(L'1' + square / 8)};
}

bool OnLongDiagonal(int square) { return SquareFile(square) == SquareRank(square) || SquareFile(square) + SquareRank(square) == 7; }

void SetBit(DWORD& mask, DWORD bit, bool on) { mask = on ? (mask | bit) : (mask & ~bit); }

} // namespace

DWORD HeuristicsDialogControlledBits()
{
    DWORD bits = SH_DONTLEAVEMAINDIAGONAL | SH_KEYLINE | SH_KEYDIAGONAL | SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE | SH_KEEPKINGNEARCORNER |
                 SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLOSEANYFIGURES | SH_FINDFORCEDMATE;
    for (const auto& check : kBitChecks)
        bits |= check.bit;
    return bits;
}

THeuristicsDialog::THeuristicsDialog(wxWindow* parent, TChessboard& position)
    : wxDialog(parent, res::DLG_HEURISTICS,
               SelectTextByLanguage(L"Wybór heurystyk", L"Selection of heuristics", L"Вибір евристики ")),
      m_position(position), m_maskAtOpen(position.m_dwSpecialHeuristics)
{
    BuildControls();
    FillHeuristicsDialog();
    Bind(wxEVT_BUTTON, &THeuristicsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &THeuristicsDialog::OnCancel, this, wxID_CANCEL);
}

void THeuristicsDialog::BuildControls()
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto row = [&](std::initializer_list<wxWindow*> windows) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* w : windows)
            line->Add(w, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
        top->Add(line, 0, wxLEFT | wxRIGHT | wxTOP, 4);
    };
    auto check = [&](int id, const wchar_t* text) { return new wxCheckBox(this, id, text); };
    auto field = [&](int id, int chars) {
        return new wxTextCtrl(this, id, wxEmptyString, wxDefaultPosition, wxSize(GetCharWidth() * chars, -1));
    };

    row({check(res::HD_DONT_LET_KING_MOVE, L"Don't let bl.king move (unless immed.mate)"),
         check(res::HD_ALLOW_EXCEPTIONS, L"allow exc")});
    row({check(res::HD_KING_ON_EDGE, L"Don't let bl.king out of the edge"),
         check(res::HD_INCL_CORNER, L"incl.b2/b7/g2/g7")});
    row({new wxStaticText(this, wxID_ANY, L"Don't let bl.king"), check(res::HD_OUT_OF_EXT_EDGE, L"out of ext.edge"),
         check(res::HD_MOVE_UNLESS_ON_EDGE, L"move unless on the edge")});
    row({check(res::HD_NEAR_CORNER, L"Keep king near corner, max."), field(res::HD_NEAR_CORNER_DISTANCE, 4),
         new wxRadioButton(this, res::HD_NEAR_CORNER_SQUARES, L"squares", wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
         new wxRadioButton(this, res::HD_NEAR_CORNER_MOVES, L"moves away")});
    row({check(res::HD_SURROUNDED, L"Assert black king surrounded"),
         check(res::HD_SURROUNDED_STRICT, L"strict (max 2 free sqrs)")});
    row({check(res::HD_DONT_LOSE_FIGURES, L"Don't lose any figures"), check(res::HD_INCL_PAWNS, L"including pawns"),
         check(res::HD_INCL_PROMOTABLE_PAWNS, L"including promotable pawns")});
    row({check(res::HD_MAIN_DIAGONAL, L"Don't leave main diagonal (wh.bishop)"),
         new wxStaticText(this, wxID_ANY, L"Black piece not let leave main diagonal: "),
         field(res::HD_MAIN_DIAGONAL_SQUARE, 4)});
    row({check(res::HD_KEY_LINE, L"Key line (vertical)"), field(res::HD_KEY_LINE_FILE, 4)});
    row({check(res::HD_KEY_DIAGONAL, L"Key diagonal"), field(res::HD_KEY_DIAGONAL_FIRST, 4),
         field(res::HD_KEY_DIAGONAL_SECOND, 4)});
    auto* grid = new wxGridSizer(2, 2, 6);
    for (const auto& c : kBitChecks)
        grid->Add(check(c.id, c.text));
    top->Add(grid, 0, wxALL, 4);

    row({check(res::HD_FIND_FORCED_MATE, L"First run FindForcedMate"),
         new wxRadioButton(this, res::HD_FFM_CHECK, L"check+excps", wxDefaultPosition, wxDefaultSize, wxRB_GROUP)});
    auto* levels = new wxBoxSizer(wxHORIZONTAL);
    for (const auto& l : kFfmLevels)
        levels->Add(new wxRadioButton(this, l.id, l.text), 0, wxRIGHT, 6);
    top->Add(levels, 0, wxLEFT | wxTOP, 4);
    row({new wxStaticText(this, wxID_ANY, L"FFM relaxations"), field(res::HD_FFM_RELAXATIONS, 4)});
    row({new wxStaticText(this, res::HD_QUICK_MODE_TEXT, wxEmptyString)});

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, wxID_OK, L"&OK");
    ok->SetDefault();
    buttons->Add(ok, 0, wxRIGHT, 6);
    buttons->Add(new wxButton(this, wxID_CANCEL, L"&Cancel"));
    top->Add(buttons, 0, wxALL | wxALIGN_RIGHT, 8);
    SetSizerAndFit(top);
}

wxCheckBox* THeuristicsDialog::Check(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }
wxRadioButton* THeuristicsDialog::Radio(int id) const { return static_cast<wxRadioButton*>(FindWindow(id)); }
wxTextCtrl* THeuristicsDialog::Field(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

void THeuristicsDialog::FillHeuristicsDialog()
{
    const DWORD m = m_position.m_dwSpecialHeuristics;
    const TSearchContext& x = *m_position.m_pSearchContext;
    static_cast<wxStaticText*>(FindWindow(res::HD_QUICK_MODE_TEXT))
        ->SetLabel(QuickMode ? L"Quick Mode implicit heuristics ON (see Options)"
                             : L"Safe Mode (Quick Mode heuristics is OFF)");
    const bool edge = (m & SH_KEEPKINGONTHEEDGE) != 0;
    Check(res::HD_DONT_LET_KING_MOVE)->SetValue(edge && x.m_bEdgeStrict);
    Check(res::HD_ALLOW_EXCEPTIONS)->SetValue(edge && x.m_bEdgeStrict && x.m_bEdgeAlmostStrict);
    Check(res::HD_KING_ON_EDGE)->SetValue(edge && !x.m_bEdgeStrict);
    Check(res::HD_INCL_CORNER)->SetValue(x.m_bEdgeInclCorner != 0);
    const bool extEdge = (m & SH_KEEPKINGWITHINEXTEDGE) != 0;
    Check(res::HD_OUT_OF_EXT_EDGE)->SetValue(extEdge && !x.m_bExtEdgeStrict);
    Check(res::HD_MOVE_UNLESS_ON_EDGE)->SetValue(extEdge && x.m_bExtEdgeStrict);
    Check(res::HD_NEAR_CORNER)->SetValue((m & SH_KEEPKINGNEARCORNER) != 0);
    Field(res::HD_NEAR_CORNER_DISTANCE)->SetValue(std::to_wstring(std::abs(int(x.m_cNearCornerLimit))));
    (x.m_cNearCornerLimit >= 0 ? Radio(res::HD_NEAR_CORNER_SQUARES) : Radio(res::HD_NEAR_CORNER_MOVES))->SetValue(true);
    Check(res::HD_SURROUNDED)->SetValue((m & SH_ASSERTBLACKKINGSURROUNDED) != 0);
    Check(res::HD_SURROUNDED_STRICT)->SetValue((m & SH_ASSERTBLACKKINGSURROUNDED) && x.m_bSurroundedStrict);
    const bool lose = (m & SH_DONTLOSEANYFIGURES) != 0;
    Check(res::HD_DONT_LOSE_FIGURES)->SetValue(lose);
    Check(res::HD_INCL_PAWNS)->SetValue(lose && x.m_ucDontLoseAnyFiguresMode == 1);
    Check(res::HD_INCL_PROMOTABLE_PAWNS)->SetValue(lose && x.m_ucDontLoseAnyFiguresMode > 1);
    for (const auto& c : kBitChecks)
        Check(c.id)->SetValue((m & c.bit) != 0);
    Check(res::HD_MAIN_DIAGONAL)->SetValue((m & SH_DONTLEAVEMAINDIAGONAL) != 0);
    Field(res::HD_MAIN_DIAGONAL_SQUARE)->SetValue(LowerSquareName(x.m_sqMainDiagonal));
    const TChessProblem* problem = m_position.m_pProblem;
    Check(res::HD_KEY_LINE)->SetValue((m & SH_KEYLINE) != 0);
    if ((m & SH_KEYLINE) && problem != nullptr && problem->m_byKeyLineFile < 8)
        Field(res::HD_KEY_LINE_FILE)->SetValue(wxString(wchar_t(L'A' + problem->m_byKeyLineFile)));
    Check(res::HD_KEY_DIAGONAL)->SetValue((m & SH_KEYDIAGONAL) != 0);
    if ((m & SH_KEYDIAGONAL) && problem != nullptr) {
        const auto diagonal = static_cast<std::uint16_t>(problem->m_shKeyDiagonal);
        Field(res::HD_KEY_DIAGONAL_FIRST)->SetValue(LowerSquareName(diagonal & 0xFF));
        Field(res::HD_KEY_DIAGONAL_SECOND)->SetValue(LowerSquareName(diagonal >> 8));
    }
    Check(res::HD_FIND_FORCED_MATE)->SetValue((m & SH_FINDFORCEDMATE) != 0);
    Radio(res::HD_FFM_CHECK)->SetValue(x.m_nFFMLevel == kFfmDefaultLevel);
    for (const auto& l : kFfmLevels)
        if (x.m_nFFMLevel == l.level)
            Radio(l.id)->SetValue(true);
    Field(res::HD_FFM_RELAXATIONS)->SetValue(std::to_wstring(x.m_nFFMRelaxCount));
}

bool THeuristicsDialog::Fail(const wchar_t* message)
{
    ShowMessageBoxByLanguage(this, message, TCaption::Information, wxOK | wxICON_INFORMATION);
    return false;
}

bool THeuristicsDialog::ApplyKingGroup()
{
    TSearchContext& x = *m_position.m_pSearchContext;
    DWORD& mask = m_position.m_dwSpecialHeuristics;
    const bool kingMove = Check(res::HD_DONT_LET_KING_MOVE)->GetValue();
    const bool allowExc = Check(res::HD_ALLOW_EXCEPTIONS)->GetValue();
    const bool strictSurrounded = Check(res::HD_SURROUNDED_STRICT)->GetValue();
    const bool onEdge = Check(res::HD_KING_ON_EDGE)->GetValue();
    const bool outOfExt = Check(res::HD_OUT_OF_EXT_EDGE)->GetValue();
    const bool moveUnless = Check(res::HD_MOVE_UNLESS_ON_EDGE)->GetValue();
    const bool nearCorner = Check(res::HD_NEAR_CORNER)->GetValue();
    if (outOfExt && moveUnless)
        Fail(L"Conflict of heuristics: select only one of 'Don't let black king out of (sub)band' and '(Don't let "
             L"black king) move unless on band'"); // a warning: the choice still goes through
    if (kingMove && onEdge)
        return Fail(L"Conflict of heuristics (\"Don't let black king move\" and \"Don't let black king out of band "
                    L"and/or subband\") ");
    if (!kingMove && allowExc)
        return Fail(L"Heuristics 'Don't let black king move' is off, while 'allow exc' is on.\nIt requires correction.");
    x.m_bEdgeInclCorner = Check(res::HD_INCL_CORNER)->GetValue() ? 1 : 0;
    SetBit(mask, SH_KEEPKINGNEARCORNER, nearCorner);
    if (nearCorner) {
        const bool squares = Radio(res::HD_NEAR_CORNER_SQUARES)->GetValue();
        const long distance = ReadNumberField(Field(res::HD_NEAR_CORNER_DISTANCE));
        if (distance == 0 || distance > (squares ? 5 : 2))
            return Fail(L"Invalid maximum distance from corner in the parameter of heuristics 'Keep king near corner'");
        x.m_cNearCornerLimit = static_cast<signed char>(squares ? distance : -distance);
    }
    SetBit(mask, SH_KEEPKINGONTHEEDGE, kingMove || onEdge);
    x.m_bEdgeStrict = kingMove ? 1 : 0;
    x.m_bEdgeAlmostStrict = (kingMove && allowExc) ? 1 : 0;
    SetBit(mask, SH_KEEPKINGWITHINEXTEDGE, outOfExt || moveUnless);
    x.m_bExtEdgeStrict = moveUnless ? 1 : 0;
    SetBit(mask, SH_ASSERTBLACKKINGSURROUNDED, Check(res::HD_SURROUNDED)->GetValue() || strictSurrounded);
    x.m_bSurroundedStrict = strictSurrounded ? 1 : 0;
    return true;
}

bool THeuristicsDialog::ApplyMaterialGroup()
{
    TSearchContext& x = *m_position.m_pSearchContext;
    const bool pawns = Check(res::HD_INCL_PAWNS)->GetValue();
    const bool promotable = Check(res::HD_INCL_PROMOTABLE_PAWNS)->GetValue();
    if (pawns && promotable)
        return Fail(L"Only one of additional options of Don't lose any figures (incl. pawns + incl.promotable pawns) "
                    L"can be selected.");
    const bool any = pawns || promotable || Check(res::HD_DONT_LOSE_FIGURES)->GetValue();
    SetBit(m_position.m_dwSpecialHeuristics, SH_DONTLOSEANYFIGURES, any);
    x.m_ucDontLoseAnyFiguresMode = any ? (pawns ? 1 : promotable ? 2 : 0) : 0;
    for (const auto& c : kBitChecks)
        SetBit(m_position.m_dwSpecialHeuristics, c.bit, Check(c.id)->GetValue());
    return true;
}

bool THeuristicsDialog::ApplyFindForcedMate()
{
    TSearchContext& x = *m_position.m_pSearchContext;
    const bool ffm = Check(res::HD_FIND_FORCED_MATE)->GetValue();
    SetBit(m_position.m_dwSpecialHeuristics, SH_FINDFORCEDMATE, ffm);
    if (!ffm)
        return true;
    BYTE level = kFfmDefaultLevel;
    for (const auto& l : kFfmLevels)
        if (Radio(l.id)->GetValue()) {
            level = l.level;
            break;
        }
    x.m_nFFMLevel = level;
    const std::wstring relaxations = Field(res::HD_FFM_RELAXATIONS)->GetValue().ToStdWstring();
    if (!IsDigitsOnly(relaxations) || relaxations.size() > 3)
        return Fail(L"Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)");
    const int n = std::stoi(relaxations);
    if (n + level > kMaxFfmLevel) {
        const std::wstring message = L"Number of heuristics relaxations for FFM is too large (max = " +
                                     std::to_wstring(kMaxFfmLevel - level) + L" => #5)";
        return Fail(message.c_str());
    }
    x.m_nFFMRelaxCount = static_cast<BYTE>(n);
    return true;
}

BYTE THeuristicsDialog::ReadSquareField(int id, const wchar_t* name, bool bEmptyAllowed)
{
    std::wstring text = TrimBlanks(Field(id)->GetValue().Left(7));
    if (text.size() == 3)
        text.erase(0, 1); // a piece letter before the square
    if (text.size() == 2) {
        const int file = std::towupper(static_cast<wint_t>(text[0])) - L'A';
        const int rank = text[1] - L'1';
        if (file >= 0 && file < 8 && rank >= 0 && rank < 8)
            return static_cast<BYTE>(MakeSquare(file, rank));
    }
    if (text.empty() && bEmptyAllowed)
        return kEmptySquareField;
    Fail((std::wstring(L"Invalid piece (") + name + L")").c_str());
    return kBadSquareField;
}

bool THeuristicsDialog::ApplyMainDiagonal()
{
    SetBit(m_position.m_dwSpecialHeuristics, SH_DONTLEAVEMAINDIAGONAL, Check(res::HD_MAIN_DIAGONAL)->GetValue());
    const BYTE square = ReadSquareField(res::HD_MAIN_DIAGONAL_SQUARE, L"Black figure not let leave main diagonal", true);
    if (square == kBadSquareField)
        return false;
    if (square != kEmptySquareField && (!IsBlackPiece(m_position.m_aBoard[square]) || !OnLongDiagonal(square)))
        return Fail(L"Improper field (Black figure not let leave main diagonal)");
    m_position.m_pSearchContext->m_sqMainDiagonal = square;
    return true;
}

bool THeuristicsDialog::ApplyKeyLines()
{
    TChessProblem* problem = m_position.m_pProblem;
    DWORD& mask = m_position.m_dwSpecialHeuristics;
    const bool keyLine = Check(res::HD_KEY_LINE)->GetValue();
    SetBit(mask, SH_KEYLINE, keyLine);
    if (keyLine && problem != nullptr) {
        problem->m_byKeyLineFile = 255;
        const std::wstring text = TrimBlanks(Field(res::HD_KEY_LINE_FILE)->GetValue());
        const wint_t letter = text.size() == 1 ? std::towupper(static_cast<wint_t>(text[0])) : 0;
        if (letter < L'A' || letter > L'H')
            return Fail(L"Invalid field Key line");
        problem->m_byKeyLineFile = static_cast<BYTE>(letter - L'A');
    }
    const bool keyDiagonal = Check(res::HD_KEY_DIAGONAL)->GetValue();
    SetBit(mask, SH_KEYDIAGONAL, keyDiagonal);
    if (keyDiagonal && problem != nullptr) {
        problem->m_shKeyDiagonal = -1;
        const BYTE first = ReadSquareField(res::HD_KEY_DIAGONAL_FIRST, L"Key diagonal - field 1", false);
        if (first == kBadSquareField)
            return false;
        const BYTE second = ReadSquareField(res::HD_KEY_DIAGONAL_SECOND, L"Key diagonal - field 2", false);
        if (second == kBadSquareField)
            return false;
        if (std::abs(SquareFile(first) - SquareFile(second)) != std::abs(SquareRank(first) - SquareRank(second)))
            return Fail(L"Invalid field Key diagonal");
        problem->m_shKeyDiagonal = static_cast<std::int16_t>(first | (second << 8));
    }
    return true;
}

bool THeuristicsDialog::ApplyHeuristicsDialog()
{
    if (!ApplyKingGroup() || !ApplyMaterialGroup() || !ApplyMainDiagonal() || !ApplyKeyLines() ||
        !ApplyFindForcedMate())
        return false;
    m_position.m_dwHeurParams = m_position.ComputeHeurParams();
    return true;
}

void THeuristicsDialog::Finish(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

void THeuristicsDialog::OnOk(wxCommandEvent&)
{
    if (ApplyHeuristicsDialog())
        Finish(kHeuristicsAccepted);
}

void THeuristicsDialog::OnCancel(wxCommandEvent&) { Finish(kHeuristicsCancelled); }

void WriteHeuristicOptionsBack(TChessProblem& problem, const TChessboard& position, DWORD maskAtOpen)
{
    const THeuristicParameters params = ReadHeuristicParameters(position);
    const DWORD controlled = HeuristicsDialogControlledBits();
    for (DWORD bit = 1; bit != 0; bit <<= 1) {
        // A bit the collection format cannot name stays with the position only.
        if ((controlled & bit) == 0 || !IsHeuristicOptionWritable(bit))
            continue;
        const auto key = static_cast<std::int32_t>(bit);
        if (position.m_dwSpecialHeuristics & bit)
            problem.m_heuristicOptions[key] = HeuristicParams2String(bit, params);
        else if ((maskAtOpen & bit) != 0 || problem.m_heuristicOptions.count(key) != 0)
            problem.m_heuristicOptions[key] = "OFF";
    }
}

int ShowHeuristicsDialog(wxWindow* owner, TChessboard& position)
{
    THeuristicsDialog dialog(owner, position);
    const int result = dialog.ShowModal();
    if (result == kHeuristicsAccepted && position.m_pProblem != nullptr)
        WriteHeuristicOptionsBack(*position.m_pProblem, position, dialog.MaskAtOpen());
    return result == kHeuristicsAccepted ? kHeuristicsAccepted : kHeuristicsCancelled;
}
