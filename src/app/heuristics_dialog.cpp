/*
 * Lets the user choose the search heuristics of a position in a dialog and carries the choice into
 * the position, its search context and its problem. The constructor creates the controls from a
 * table and fills them from the position's mask and a snapshot of the search context. OK runs the
 * Apply methods in a fixed order: they write SH_ bits straight into the position's mask and gather
 * parameters in m_edits, which CommitEdits hands on after each group. The first group that fails
 * has told the user why and ends the run, and the dialog stays open. After the last group
 * m_dwHeurParams is computed anew from the mask. The Show button takes the same path and then
 * steps through the relaxations to list the passes.
 */
#include "app/heuristics_dialog.h"

#include <map>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <functional>
#include <string>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/tooltip.h>

#include "platform/ini_file.h"
#include "platform/invariant_check.h"
#include "app/dialog_units.h"
#include "app/displayed_problem.h"
#include "app/heuristics_dialog_tooltips.h"
#include "app/language_texts.h"
#include "app/main_window_owner.h"
#include "app/position_utilities.h"
#include "app/settings.h"
#include "app/shell_utils.h"
#include "app/text_utils.h"
#include "app/sort_indications_dialog.h"
#include "app/ui_dispatch.h"
#include "board/attacks.h"
#include "board/move_text.h"
#include "board/position_flags.h"
#include "engine/shell/editable_settings.h"
#include "engine/shell/heuristics_view.h"
#include "engine/shell/progress.h"
#include "engine/shell/analysis.h"
#include "engine/shell/positions.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/heuristic_names.h"
#include "resources/ids.h"

namespace {

// Check boxes that stand for exactly one SH_ bit each, taken over at the point
// of the checks named by their group: a failed check leaves the bits of the
// later groups as they were.
enum class TBitGroup { WithMaterial, AfterPromoted, AfterUnblock, AfterKeyFigure, AfterSeaSnake };
// Ties a check box to its mask bit. Filling the dialog goes through all entries, whereas
// TakeBitChecks writes only the bits of the one group it is given.
struct TBitCheck {
    int id;
    DWORD bit;
    TBitGroup group;
};
// A heuristic with one box and no parameters needs a row here and one in kTemplate:
// HeuristicsDialogControlledBits, FillBlackMen and TakeBitChecks all loop over this table. Its
// group decides when the box is read: WithMaterial in ApplyMaterialGroup, AfterPromoted in
// ApplyPromoted, the other three as steps of their own in ApplyHeuristicsDialog.
constexpr TBitCheck kBitChecks[] = {
    {res::HD_KINGS_NEAR, SH_AREKINGSNEAR, TBitGroup::WithMaterial},
    {res::HD_DONT_RECEDE, SH_DONTRECEDEBLACKKING, TBitGroup::WithMaterial},
    {res::HD_SAVE_QUEEN_ROOK, SH_SAVEQUEENROOK, TBitGroup::WithMaterial},
    {res::HD_QUEEN_CHECK_TWICE, SH_DONTLETBLACKQUEENCHECKTWICE, TBitGroup::AfterPromoted},
    {res::HD_SINGLE_QUEEN_MATE, SH_SINGLEQUEENMATE, TBitGroup::AfterUnblock},
    {res::HD_REDUCTION_TO_GLOBAL_REGISTER, SH_REDUCTIONTOGLOBREGPOS, TBitGroup::AfterUnblock},
    {res::HD_THREE_MOVES_TO_MATE, SH_3MOVESTOMATE, TBitGroup::AfterUnblock},
    {res::HD_ONE_COLOR_PLAY, SH_ONECOLORPLAYPOSSIBLE, TBitGroup::AfterKeyFigure},
    {res::HD_SWEEPING_ROOK, SH_SWEEPINGWHITEROOK, TBitGroup::AfterKeyFigure},
    {res::HD_SKIP_WORST_WHITE_MOVES, SH_SKIPWORSTWHITEMOVES, TBitGroup::AfterKeyFigure},
    {res::HD_CAPTURE_KNIGHT, SH_CAPTUREKNIGHT, TBitGroup::AfterSeaSnake},
};

// FindForcedMate levels in the order in which the first checked one wins.
struct TFfmLevel {
    // Id of the radio button; checking it makes `level` the FindForcedMate level, so HD_FFM_2
    // gives 5.
    int id;
    BYTE level;
};
// The level radios left to right, as the template places them: each level
// after the one below it (threat #1, #1+, #2, #2+, ...).
constexpr TFfmLevel kFfmLevels[] = {
    {res::HD_FFM_THREAT1, 3}, {res::HD_FFM_1PLUS, 4}, {res::HD_FFM_2, 5}, {res::HD_FFM_2PLUS, 6},
    {res::HD_FFM_3, 7},       {res::HD_FFM_4, 8},     {res::HD_FFM_5, 9},
};
// Dialog units are derived from the dialog's font, so this size scales the whole layout and not
// just the texts.
constexpr int kDialogPointSize = 8;
// The template's place over its owner's client area, in dialog units.
constexpr int kTemplateLeft = 20;
constexpr int kTemplateTop = 20;
// The level of HD_FFM_CHECK, which has no row in kFfmLevels: ApplyFindForcedMate ends with this
// value when none of the listed radios is checked.
constexpr BYTE kFfmDefaultLevel = 2; // "check+excps"
// Upper limit for the level and the number of relaxations together: starting from level 5 (#2), at
// most 4 relaxations are accepted.
constexpr int kMaxFfmLevel = 9;

// The field's text without the spaces that begin and end it (tabs stay).
std::wstring TrimmedFieldText(const wxString& text) { return TrimWideChar(text.ToStdWstring(), L' '); }

// A number field as the dialog reads it: at most 7 characters, blanks trimmed, a decimal
// integer that stops at the first non-digit.
long ReadNumberField(const wxTextCtrl* field)
{
    // The cut to 7 characters comes before the trimming, so leading blanks use up room. Seven
    // digits fit into a long, so wcstol cannot overflow. "12ab" reads as 12; an empty field or
    // "ab" reads as 0, which the caller cannot tell from a typed 0.
    const std::wstring text = TrimmedFieldText(field->GetValue().Left(7));
    return std::wcstol(text.c_str(), nullptr, 10);
}

// An empty text is not a number here, and a sign or a blank makes the text fail as well.
bool IsDigitsOnly(const std::wstring& text)
{
    return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring::npos;
}

// "e4" for square 28; empty for no square.
std::wstring LowerSquareName(unsigned square)
{
    // Values above 63 stand for "no square" and give an empty text. This also covers an unset key
    // diagonal: its -1 splits into two bytes of 255, and both fields stay blank.
    if (square > 63)
        return {};
    // The file is the remainder and the rank the quotient: 28 % 8 = 4 is 'e' and 28 / 8 = 3 is
    // '4'.
    return {wchar_t(L'a' + square % 8), wchar_t(L'1' + square / 8)};
}

// "E4" for square 28; empty for no square.
std::wstring UpperSquareName(unsigned square)
{
    if (square > 63)
        return {};
    return {wchar_t(L'A' + square % 8), wchar_t(L'1' + square / 8)};
}

// Files and ranks count from 0, so a1-h8 has equal coordinates and a8-h1 has a sum of 7: c3 is (2,
// 2), c6 is (2, 5), and both qualify.
bool OnLongDiagonal(int square) { return SquareFile(square) == SquareRank(square) || SquareFile(square) + SquareRank(square) == 7; }

// Clears as well as sets, so that an unchecked box removes a bit left in the mask from before.
void SetBit(DWORD& mask, DWORD bit, bool on) { mask = on ? (mask | bit) : (mask & ~bit); }

} // namespace

// The set of mask bits the dialog can change. Bits with parameters or checks of their own are
// listed by hand, the plain ones come from kBitChecks; a new bit handled in an Apply method
// outside that table has to be added to the list.
DWORD HeuristicsDialogControlledBits()
{
    DWORD bits = SH_DONTLEAVEMAINDIAGONAL | SH_KEYLINE | SH_KEYDIAGONAL | SH_KEEPKINGONTHEEDGE | SH_KEEPKINGWITHINEXTEDGE |
                 SH_KEEPKINGNEARCORNER | SH_ASSERTBLACKKINGSURROUNDED | SH_DONTLOSEANYFIGURES | SH_FINDFORCEDMATE |
                 SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE | SH_DONTLETFIGUREUNBLOCK | SH_KEYWHITEFIGURE |
                 SH_SEASNAKE | SH_ZUGZWANG;
    for (const auto& check : kBitChecks)
        bits |= check.bit;
    return bits;
}

// Tells which mode the run is in. Without a problem, or with its full search off, quick mode
// applies. With the full search on, the user's own setting decides between "forced by engine"
// (quick mode was asked for) and plain safe mode.
std::wstring GetQuickModeStatusText(const TChessboard& position)
{
    const TChessProblem* problem = position.m_pProblem;
    if (problem == nullptr || problem->m_bFullSearch == 0)
        return L"Quick Mode implicit heuristics ON (see Options)";
    return Settings().quickMode ? L"Safe Mode forced by engine" : L"Safe Mode (Quick Mode heuristics is OFF)";
}

// The order of the calls counts: the fill and the tooltips look the controls up by id, so
// BuildControls has to come first, and it also sets the font and size before the dialog is placed.
// m_maskAtOpen is taken in the initializer list because FillSeaSnake may already change the mask.
THeuristicsDialog::THeuristicsDialog(wxWindow* parent, TChessboard& position, std::vector<TMove> firstMoves)
    : wxDialog(parent, res::DLG_HEURISTICS,
               SelectTextByLanguage(L"Wybór heurystyk", L"Selection of heuristics", L"Вибір евристики ")),
      m_position(position), m_maskAtOpen(position.m_dwSpecialHeuristics), m_firstMoves(std::move(firstMoves))
{
    SetProblemDialogFlag(1);
    BuildControls();
    PlaceOverOwnerAtDialogUnits(this, parent, wxPoint(kTemplateLeft, kTemplateTop));
    FillHeuristicsDialog();
    AttachTooltips();
    // Neither handler skips its event, so wxDialog's own handling of these two ids, which would
    // close the dialog, does not run. This is what keeps the dialog open when OnOk finds an
    // invalid entry.
    Bind(wxEVT_BUTTON, &THeuristicsDialog::OnOk, this, wxID_OK);
    Bind(wxEVT_BUTTON, &THeuristicsDialog::OnCancel, this, wxID_CANCEL);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { ShowHeuristicPasses(); }, res::HD_SHOW);
    Bind(
        wxEVT_BUTTON,
        [this](wxCommandEvent&) {
            // Over the main window, where the window's own command opens it; this dialog without one.
            if (m_position.m_pProblem != nullptr)
                ShowSortIndicationsDialog(MainWindowOrNull() ? MainWindowOrNull() : this, *m_position.m_pProblem);
        },
        res::HD_SORT_INDICATIONS);
}

namespace {

// The dialog's controls as its template places them: x, y, width and height
// in dialog units of the dialog's font, in the template's order (the tab order).
// A FixedField is a field that does not scroll (the others scroll automatically).
enum class TControlKind { Check, Radio, FirstRadio, Label, Field, FixedField, Box, Button, DefaultButton };
// One row of the layout. Controls that are never looked up later, such as plain labels and frames,
// have wxID_ANY; those read or filled by the dialog need an id of their own, since Check, Radio
// and Field find them by it.
struct TTemplateControl {
    int id;
    TControlKind kind;
    const wchar_t* text;
    int x, y, width, height;
};
using K = TControlKind;
// The order of the rows has a meaning beyond the tab order. A FirstRadio and its Radio rows must
// stand together without another kind between them, because the group ends at the first row that
// is not a Radio. The eight unblock fields have consecutive ids from HD_UNBLOCK_FIRST_SQUARE on,
// and the fill and apply loops reach them by offset, so kMaxUnblockFigures may not exceed the
// fields listed here.
constexpr TTemplateControl kTemplate[] = {
    {res::HD_DONT_LET_KING_MOVE, K::Check, L"Don't let bl.king move (unless immed.mate)", 10, 10, 150, 12},
    {res::HD_ALLOW_EXCEPTIONS, K::Check, L"allow exc", 162, 10, 40, 12},
    {res::HD_KING_ON_EDGE, K::Check, L"Don't let bl.king out of the edge", 10, 23, 123, 12},
    {res::HD_INCL_CORNER, K::Check, L"incl.b2/b7/g2/g7", 133, 23, 69, 12},
    {wxID_ANY, K::Label, L"Don't let bl.king", 10, 38, 52, 19},
    {res::HD_OUT_OF_EXT_EDGE, K::Check, L"out of ext.edge", 62, 36, 66, 12},
    {res::HD_MOVE_UNLESS_ON_EDGE, K::Check, L"move unless on the edge", 128, 36, 91, 12},
    {res::HD_NEAR_CORNER, K::Check, L"Keep king near corner, max.", 10, 49, 100, 12},
    {res::HD_NEAR_CORNER_DISTANCE, K::Field, L"", 110, 49, 10, 12},
    {res::HD_NEAR_CORNER_SQUARES, K::FirstRadio, L"squares", 122, 49, 37, 12},
    {res::HD_NEAR_CORNER_MOVES, K::Radio, L"moves away", 159, 49, 50, 12},
    {res::HD_SURROUNDED, K::Check, L"Assert black king surrounded", 10, 62, 110, 12},
    {res::HD_SURROUNDED_STRICT, K::Check, L"strict (max 2 free sqrs)", 120, 62, 85, 12},
    {wxID_ANY, K::Box, L"Dynamically relax edge/ext.edge heuristics", 221, 10, 192, 102},
    {res::HD_BAND_ADVANCED_PAWN, K::Check, L"on advanced pawn", 226, 25, 170, 12},
    {wxID_ANY, K::Label, L"on figure(s) captured", 226, 40, 105, 19},
    {res::HD_BAND_CAPTURES, K::Field, L"", 313, 39, 20, 12},
    {wxID_ANY, K::Label, L"(0 = off)", 335, 40, 25, 19},
    {wxID_ANY, K::Label, L"defer check", 226, 55, 100, 19},
    {res::HD_BAND_DEFER, K::Field, L"", 313, 54, 20, 12},
    {wxID_ANY, K::Label, L"moves", 335, 55, 25, 19},
    {res::HD_BAND_EXT_EDGE_ONLY, K::Check, L"applicable for ext.edge version ONLY", 226, 68, 164, 12},
    {res::HD_BAND_SKIP_DEFER, K::Check, L"skip defer check if balance change impossible", 226, 81, 164, 12},
    {res::HD_BAND_AUTOMATIC, K::Check, L"let program automatically dyn.relax heuristics", 226, 97, 165, 12},
    {res::HD_SWEEPING_ROOK, K::Check, L"Sweeping white rook", 10, 78, 190, 12},
    {res::HD_DONT_RECEDE, K::Check, L"Don't recede black king", 10, 91, 90, 12},
    {res::HD_KINGS_NEAR, K::Check, L"Are kings near?", 105, 91, 90, 12},
    {res::HD_SAVE_QUEEN_ROOK, K::Check, L"Save queen/rook", 10, 104, 180, 12},
    {res::HD_DONT_LOSE_FIGURES, K::Check, L"Don't lose any figures", 10, 117, 180, 12},
    {res::HD_INCL_PAWNS, K::Check, L"including pawns", 190, 117, 70, 12},
    {res::HD_INCL_PROMOTABLE_PAWNS, K::Check, L"including promotable pawns", 260, 117, 120, 12},
    {res::HD_MAIN_DIAGONAL, K::Check, L"Don't leave main diagonal (wh.bishop)", 10, 130, 175, 12},
    {wxID_ANY, K::Label, L"Black piece not let leave main diagonal: ", 190, 131, 130, 12},
    {res::HD_MAIN_DIAGONAL_SQUARE, K::Field, L"", 325, 129, 14, 12},
    {res::HD_PROMOTED, K::Check, L"Don't let promoted", 10, 150, 70, 12},
    {res::HD_PROMOTED_QUEEN, K::FirstRadio, L"queen", 80, 150, 32, 12},
    {res::HD_PROMOTED_ANY, K::Radio, L"any figure move", 113, 150, 65, 12},
    {res::HD_PROMOTED_STRICT, K::Check, L"strict (less exceptions)", 190, 150, 100, 12},
    {res::HD_QUEEN_CHECK_TWICE, K::Check, L"Don't let black queen check twice", 10, 163, 180, 12},
    {res::HD_UNBLOCK, K::Check, L"Don't let unblock figure", 10, 176, 180, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE, K::Field, L"", 190, 174, 14, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE + 1, K::Field, L"", 208, 174, 14, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE + 2, K::Field, L"", 226, 174, 14, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE + 3, K::Field, L"", 244, 174, 14, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE + 4, K::Field, L"", 262, 174, 14, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE + 5, K::Field, L"", 280, 174, 14, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE + 6, K::Field, L"", 298, 174, 14, 12},
    {res::HD_UNBLOCK_FIRST_SQUARE + 7, K::Field, L"", 316, 174, 14, 12},
    {res::HD_UNBLOCK_DYNAMIC, K::Check, L"let program apply this heuristics dynamically", 190, 187, 167, 12},
    {res::HD_REDUCTION_TO_GLOBAL_REGISTER, K::Check, L"Try reduce pos.to global reg. (endgame tablebase)", 10, 195, 180, 12},
    {res::HD_THREE_MOVES_TO_MATE, K::Check, L"Check position on 3 moves to mate", 10, 208, 190, 12},
    {res::HD_SINGLE_QUEEN_MATE, K::Check, L"Single queen mate", 10, 221, 80, 12},
    {res::HD_SINGLE_QUEEN_TARGETS, K::Label, L"", 190, 221, 50, 12},
    {res::HD_SKIP_WORST_WHITE_MOVES, K::Check, L"Skip worst wh.moves", 105, 221, 180, 12},
    {wxID_ANY, K::Label, L"", 190, 221, 50, 12},
    {res::HD_ONE_COLOR_PLAY, K::Check, L"One color play possible", 10, 234, 95, 12},
    {res::HD_KEY_WHITE_FIGURE, K::Check, L"Key white figure", 10, 248, 180, 12},
    {res::HD_KEY_WHITE_FIGURE_SQUARE, K::Field, L"", 190, 248, 20, 12},
    {res::HD_KEY_LINE, K::Check, L"Key line (vertical)", 10, 261, 180, 12},
    {res::HD_KEY_LINE_FILE, K::Field, L"", 190, 261, 20, 12},
    {res::HD_KEY_DIAGONAL, K::Check, L"Key diagonal", 10, 274, 180, 12},
    {res::HD_KEY_DIAGONAL_FIRST, K::Field, L"", 190, 274, 20, 12},
    {res::HD_KEY_DIAGONAL_SECOND, K::Field, L"", 215, 274, 20, 12},
    {res::HD_ZUGZWANG, K::Check, L"Zugzwang position to return to", 10, 287, 180, 12},
    {wxID_ANY, K::Label, L"after", 190, 289, 30, 12},
    {res::HD_ZUGZWANG_MOVES, K::Field, L"", 220, 288, 50, 12},
    {res::HD_CAPTURE_KNIGHT, K::Check, L"Capture black knight", 10, 300, 180, 12},
    {res::HD_SEA_SNAKE, K::Check, L"Sea snake", 10, 313, 180, 12},
    {wxID_ANY, K::Label, L"approach", 190, 315, 30, 12},
    {res::HD_SEA_SNAKE_APPROACH, K::FixedField, L"", 225, 313, 15, 12},
    {wxID_ANY, K::Label, L"turn back", 245, 315, 30, 12},
    {res::HD_SEA_SNAKE_TURN_BACK, K::FixedField, L"", 277, 313, 15, 12},
    {wxID_ANY, K::Label, L"pendulum", 190, 330, 34, 12},
    {res::HD_SEA_SNAKE_PENDULUM1, K::FixedField, L"", 225, 328, 15, 12},
    {wxID_ANY, K::Label, L"-", 241, 330, 8, 12},
    {res::HD_SEA_SNAKE_PENDULUM2, K::FixedField, L"", 245, 328, 15, 12},
    {wxID_ANY, K::Label, L"only after", 297, 330, 35, 12},
    {res::HD_SEA_SNAKE_AFTER, K::Field, L"", 332, 328, 35, 12},
    {wxID_ANY, K::Box, L"", 3, 346, 421, 61},
    {res::HD_FIND_FORCED_MATE, K::Check, L"First run FindForcedMate", 10, 350, 90, 12},
    {res::HD_FFM_CHECK, K::FirstRadio, L"check+excps", 190, 350, 55, 12},
    {res::HD_FFM_THREAT1, K::Radio, L"threat #1", 245, 350, 39, 12},
    {res::HD_FFM_1PLUS, K::Radio, L"#1+", 285, 350, 26, 12},
    {res::HD_FFM_2, K::Radio, L"#2", 311, 350, 19, 12},
    {res::HD_FFM_2PLUS, K::Radio, L"#2+", 332, 350, 25, 12},
    {res::HD_FFM_3, K::Radio, L"#3", 357, 350, 19, 12},
    {res::HD_FFM_4, K::Radio, L"#4", 379, 350, 19, 12},
    {res::HD_FFM_5, K::Radio, L"#5", 401, 350, 19, 12},
    {res::HD_FFM_ADD_CAPTURES, K::Check, L"add captures of fig.in bl.king neighborh.in FFM #2/#2+...", 190, 362, 190, 12},
    {wxID_ANY, K::Label, L"FFM with other heuristics", 21, 376, 100, 12},
    {res::HD_VERIFY_NO, K::FirstRadio, L"No", 189, 376, 22, 12},
    {res::HD_VERIFY_YES, K::Radio, L"Yes", 211, 376, 25, 12},
    {res::HD_VERIFY_PARTIAL, K::Radio, L"Partially", 237, 376, 38, 12},
    {res::HD_VERIFY_PARTIAL_EDGE, K::Radio, L"Partially + initial pass with edge heur.", 276, 377, 140, 10},
    {wxID_ANY, K::Label, L"Let relax FFM", 21, 392, 80, 12},
    {res::HD_FFM_RELAXATIONS, K::Field, L"", 190, 390, 15, 12},
    {wxID_ANY, K::Label, L"time(s)", 210, 392, 100, 12},
    {res::HD_RELAX, K::Check, L"Let relax heuristics", 430, 15, 70, 12},
    {res::HD_SHOW, K::Button, L"Show", 510, 16, 22, 10},
    {res::HD_PASS2, K::Check, L"Let program run pass 2 (without heuristics)", 430, 27, 151, 12},
    {res::HD_FALLBACK, K::Check, L"Enable heur.fallback", 430, 39, 75, 12},
    {res::HD_SORT_INDICATIONS, K::Button, L"Sort indications...", 430, 55, 80, 14},
    {wxID_OK, K::DefaultButton, L"&OK", 430, 75, 30, 14},
    {wxID_CANCEL, K::Button, L"&Cancel", 430, 95, 50, 14},
    {res::HD_QUICK_MODE_TEXT, K::Label, L"", 429, 395, 150, 12},
};
// Pixels a field's frame takes above and below its text.
constexpr int kFieldMargin = 2;
// The template's client area, in dialog units.
constexpr int kTemplateWidth = 580;
constexpr int kTemplateHeight = 420;

// Whether the text shows whole within the field's visible width: its width
// less `frame`, the pixels of the field's frame and margins.
bool FitsVisibleWidth(const wxTextCtrl* field, const wxString& text, int frame)
{
    // The current width of the field is read at each call, so the test follows the size
    // BuildControls has given it.
    return field->GetTextExtent(text).x <= field->GetSize().x - frame;
}

// The field's text with its selection (or, without one, the caret) replaced by `inserted`.
wxString TextWithInsertion(const wxTextCtrl* field, const wxString& inserted)
{
    // Without a selection both ends equal the caret, and nothing is removed. In "E4" with the 4
    // selected (from 1 to 2), inserting "5" gives "E5", not "E54".
    long from = 0;
    long to = 0;
    field->GetSelection(&from, &to);
    const wxString text = field->GetValue();
    return text.Left(static_cast<std::size_t>(from)) + inserted + text.Mid(static_cast<std::size_t>(to));
}

// Shared by all fields that do not scroll. While it is empty the toolkit's bell sounds;
// SetRefusedInputSignal replaces it, and an empty function brings the bell back.
TRefusedInputSignal g_refusedInputSignal;

// The beep of a field that refuses what would not show within it.
void SignalRefusedInput()
{
    if (g_refusedInputSignal)
        g_refusedInputSignal();
    else
        wxBell();
}

// A one-line field that does not scroll: as a field without automatic
// scrolling, it refuses with a beep a typed character whose text would not
// fit its visible width, and takes of a paste only what fits, beeping when
// it leaves some of the paste out.
void KeepWithinVisibleWidth(wxTextCtrl* field)
{
    // The frame as the toolkit reckons it for a new field: once shown, its
    // reckoning adds the text's scroll offset, which is no part of the frame.
    const int frame = field->GetSizeFromTextSize(0).x;
    // Returning without Skip swallows the character; with Skip the event goes on to the text
    // control, which then inserts it itself.
    field->Bind(wxEVT_CHAR, [field, frame](wxKeyEvent& event) {
        const wxChar typed = event.GetUnicodeKey();
        // Ctrl or Alt alone make a shortcut; both together are AltGr, which types.
        const bool shortcut = event.ControlDown() != event.AltDown();
        // Keys that add no text must get through even in a full field: arrows have no character
        // (WXK_NONE), Backspace, Tab and Enter lie below the space, and Delete is named apart.
        const bool inserts = typed != WXK_NONE && typed >= WXK_SPACE && typed != WXK_DELETE && !shortcut;
        // Measures the text as it would stand after the key, selection replaced, so a letter can
        // still be typed over another one in a field that is already full.
        if (inserts && !FitsVisibleWidth(field, TextWithInsertion(field, wxString(typed)), frame)) {
            SignalRefusedInput();
            return;
        }
        event.Skip();
    });
    // The event is never skipped, so the control's own paste does not happen; whatever is inserted
    // goes through WriteText below.
    field->Bind(wxEVT_TEXT_PASTE, [field, frame](wxClipboardTextEvent&) {
        wxString pasted;
        // If the clipboard cannot be opened or holds no text, `pasted` stays empty and the field
        // is left as it is, without a beep.
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                pasted = data.GetText();
            wxTheClipboard->Close();
        }
        // A one-line field takes the first line only. Both cuts are needed for a line that ends in
        // "\r\n": "e4\r\nd5" becomes "e4\r" and then "e4".
        pasted = pasted.BeforeFirst(L'\n').BeforeFirst(L'\r');
        bool bCut = false;
        // Drops characters from the end until the whole field text fits. The loop ends at the
        // latest when nothing of the paste is left.
        while (!pasted.empty() && !FitsVisibleWidth(field, TextWithInsertion(field, pasted), frame)) {
            pasted.RemoveLast();
            bCut = true;
        }
        // With nothing left to insert the call is left out, so a selected text is not replaced by
        // an empty one.
        if (!pasted.empty())
            field->WriteText(pasted);
        if (bCut)
            SignalRefusedInput();
    });
}

// The widest square name, which a field that does not scroll must show whole.
int WidestSquareNameWidth(const wxWindow* field)
{
    // Letters differ in width in a proportional font, so all 64 names are measured, in capitals
    // and in small letters: the fill writes both forms into these fields, and the user may type
    // either.
    int widest = 0;
    for (const wchar_t* files : {L"ABCDEFGH", L"abcdefgh"})
        for (const wchar_t* file = files; *file != 0; ++file)
            for (wchar_t rank = L'1'; rank <= L'8'; ++rank)
                widest = std::max(widest, field->GetTextExtent(wxString(*file) + rank).x);
    return widest;
}

// Makes the control as a child of the dialog, which by the toolkit's rules also deletes it.
// Position and size are left at their defaults, since BuildControls sets them afterwards.
wxWindow* NewTemplateControl(wxWindow* parent, const TTemplateControl& c)
{
    switch (c.kind) {
    case K::Check:
        return new wxCheckBox(parent, c.id, c.text);
    case K::Radio:
    case K::FirstRadio:
        // wxRB_GROUP opens a new group; the radio buttons created after it without that style join
        // it. The order of creation, and so the order of the template, therefore decides which
        // buttons exclude each other.
        return new wxRadioButton(parent, c.id, c.text, wxDefaultPosition, wxDefaultSize,
                                 c.kind == K::FirstRadio ? wxRB_GROUP : 0);
    case K::Label:
        return new wxStaticText(parent, c.id, c.text);
    case K::Field:
        return new wxTextCtrl(parent, c.id);
    // An ordinary text control with two handlers added; the limit is in the handlers, so a
    // ChangeValue by the program is not held back.
    case K::FixedField: {
        auto* field = new wxTextCtrl(parent, c.id);
        KeepWithinVisibleWidth(field);
        return field;
    }
    case K::Box:
        return new wxStaticBox(parent, c.id, c.text);
    case K::Button:
    case K::DefaultButton:
        // wxBU_EXACTFIT keeps the best size close to the label. Without it the toolkit's standard
        // button width could widen small buttons such as "Show", because BuildControls enlarges a
        // control to its best size.
        return new wxButton(parent, c.id, c.text, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    }
    // Each kind in the enum returns above. BuildControls uses the result without a test for null,
    // so a new kind needs a case of its own.
    return nullptr;
}

// Whether the template's control is the last radio button of its group.
bool EndsRadioGroup(const TTemplateControl* c, const TTemplateControl* end)
{
    const bool radio = c->kind == K::Radio || c->kind == K::FirstRadio;
    // The test for the last row comes first, so that the row after the table is never read. A
    // following FirstRadio ends the group too, as it opens the next one.
    return radio && (c + 1 == end || (c + 1)->kind != K::Radio);
}

// This toolkit's radio group always has a button checked: each group ends in
// a hidden button of its own, which is checked when none of the shown ones is.
wxRadioButton* NewNoneCheckedButton(wxWindow* parent)
{
    // Has no wxRB_GROUP style, so it joins the group created just before it; it must be made right
    // after the last shown button of that group. Setting it unchecks the button that the toolkit
    // had checked.
    auto* none = new wxRadioButton(parent, wxID_ANY, wxEmptyString);
    none->Hide();
    none->SetValue(true);
    return none;
}

// The hidden button that ends the group of the shown one.
wxRadioButton* NoneCheckedButtonOf(const wxRadioButton* shown)
{
    // The children are kept in order of creation. Starting at the shown button, the first hidden
    // radio met is the one that closes its own group, as each group has one at its end. IsShown
    // gives a control's own state, so this also works in the constructor, before the dialog is on
    // the screen.
    const wxWindowList& children = shown->GetParent()->GetChildren();
    for (auto node = children.Find(const_cast<wxRadioButton*>(shown)); node; node = node->GetNext())
        if (auto* radio = dynamic_cast<wxRadioButton*>(node->GetData()); radio && !radio->IsShown())
            return radio;
    return nullptr;
}

} // namespace

// An empty function is allowed and restores the bell.
void SetRefusedInputSignal(TRefusedInputSignal signal) { g_refusedInputSignal = std::move(signal); }

// Checking a button unchecks the others of its group. Switching one off moves the check to the
// hidden button, and only if that button was checked; a call with `on` false for another button
// leaves the group's choice alone. So a series of calls, one for each button, ends with the
// matching one checked, in whatever order they come.
void THeuristicsDialog::SetRadio(int id, bool on)
{
    wxRadioButton* radio = Radio(id);
    if (on)
        radio->SetValue(true);
    else if (radio->GetValue()) {
        wxRadioButton* none = NoneCheckedButtonOf(radio);
        // BuildControls gives each group its hidden button, so a null here means that the template
        // and the group logic no longer agree.
        TQ_CHECK(none != nullptr);
        none->SetValue(true);
    }
}

void THeuristicsDialog::BuildControls()
{
    // The dialog's own point size, which its dialog units and the controls take over.
    wxFont font = GetFont();
    // The font has to be set before the first ConvertDialogToPixels, since the conversion depends
    // on it; the controls created later take it over from the dialog.
    font.SetPointSize(kDialogPointSize);
    SetFont(font);
    // Set before the loop, which measures against the client width to keep controls within the
    // right edge.
    SetClientSize(ConvertDialogToPixels(wxSize(kTemplateWidth, kTemplateHeight)));
    for (const TTemplateControl& c : kTemplate) {
        wxWindow* control = NewTemplateControl(this, c);
        const wxPoint at = ConvertDialogToPixels(wxPoint(c.x, c.y));
        wxSize size = ConvertDialogToPixels(wxSize(c.width, c.height));
        // A control is never smaller than its text needs in this toolkit's
        // font and theme (a field than a digit inside its frame): a cut label
        // or field would hide what it says or holds. A field keeps the
        // template's height, which holds a line of text, so that the fields of
        // adjacent rows do not overlap.
        // A field that does not scroll holds a square's name, which its
        // template width holds in the template's own font and frame.
        auto* field = dynamic_cast<wxTextCtrl*>(control);
        const int shownWidth = c.kind == K::FixedField ? WidestSquareNameWidth(control)
                               : field                 ? field->GetTextExtent(L"0").x
                                                       : 0;
        const wxSize best = field ? wxSize(field->GetSizeFromTextSize(shownWidth).x,
                                           field->GetTextExtent(L"0").y + kFieldMargin)
                                  : control->GetBestSize();
        // A frame keeps the size of the template: it surrounds other controls, and its best size
        // says nothing about the room they need.
        if (c.kind != K::Box)
            size.IncTo(best);
        // The pass-2 check box reaches one unit past the client area: it ends at its edge.
        size.x = std::max(best.x, std::min(size.x, GetClientSize().x - at.x));
        // The needed width wins over the edge: a control is narrowed to end at the client area,
        // but not below best.x, so a long label may run past the edge rather than be cut.
        control->SetSize(wxRect(at, size));
        // Only the DefaultButton kind reaches the cast, and NewTemplateControl makes a wxButton
        // for it. The default button is the one Enter presses.
        if (c.kind == K::DefaultButton)
            static_cast<wxButton*>(control)->SetDefault();
        // Radio buttons start unchecked.
        if (EndsRadioGroup(&c, std::end(kTemplate)))
            NewNoneCheckedButton(this);
    }
}

void THeuristicsDialog::AttachTooltips()
{
    // The texts are long: give them room and time to be read.
#ifdef __WXMSW__
    // Elsewhere the toolkit's tips take their width from the theme: it offers no maximum to set.
    wxToolTip::SetMaxWidth(750);
#endif
    // In milliseconds, so a tip stays for up to 32 seconds. The toolkit's tooltip settings are
    // global and also hold for the tips of other windows.
    wxToolTip::SetAutoPop(32000);
    // Each tip is the toolkit's own, set on its control: its text shows as it stands (an '&'
    // marks no mnemonic); its shape and window are the theme's, as this toolkit draws no
    // balloon tips and shows every tip of the dialog in a window of its own making.
    for (const auto& tip : HeuristicsDialogTooltips()) {
        // Tips are matched to controls by id; a tip whose id is not in the dialog is passed over.
        wxWindow* control = FindWindow(tip.id);
        if (control == nullptr)
            continue;
        control->SetToolTip(tip.text);
        // The relaxation count's help is made anew each time its field loses the focus.
        if (tip.id == res::HD_FFM_RELAXATIONS)
            control->Bind(wxEVT_KILL_FOCUS, [control, text = tip.text](wxFocusEvent& event) {
                // The text was captured by value, so the handler does not depend on the loop
                // variable, which is gone by the time the focus changes.
                control->UnsetToolTip();
                control->SetToolTip(text);
                // The toolkit needs focus events for its own handling of the control, so they must
                // be passed on.
                event.Skip();
            });
    }
}

// These three cast without a test, and their callers use the result at once: the id must belong to
// a row of kTemplate of the matching kind, as FindWindow gives null for an unknown id.
wxCheckBox* THeuristicsDialog::Check(int id) const { return static_cast<wxCheckBox*>(FindWindow(id)); }
wxRadioButton* THeuristicsDialog::Radio(int id) const { return static_cast<wxRadioButton*>(FindWindow(id)); }
wxTextCtrl* THeuristicsDialog::Field(int id) const { return static_cast<wxTextCtrl*>(FindWindow(id)); }

// Lists the moves stored in the problem's zugzwang map, one blank between them, in the order of
// the map. ApplyZugzwang compares the field with this same text to see whether the user changed
// it, so both must keep one format. Without a problem the text is empty.
std::wstring THeuristicsDialog::ZugzwangMapText() const
{
    const TChessProblem* problem = m_position.m_pProblem;
    std::wstring text;
    if (problem == nullptr)
        return text;
    for (const auto& [move, entry] : *problem->Analysis().positionMap) {
        if (move.from == move.to)
            continue; // the entry of equal counts is the engine's own, not a move
        if (!text.empty())
            text += L' ';
        text += MoveText(move);
    }
    return text;
}

// Needs the position before the move: the moving piece is read from the start square, and a man on
// the target square makes it a capture in the text.
std::wstring THeuristicsDialog::MoveText(const TMove& move) const
{
    char buffer[kMoveTextSize] = {};
    MoveToText(move, buffer, m_position.m_aBoard[move.from], m_position.m_aBoard[move.to] != PIECE_EMPTY);
    return NarrowToWide(buffer);
}

// Has two cases. With SH_SEASNAKE set, the squares in the search context are shown and the "only
// after" field stays empty. Otherwise the engine looks for a sea snake itself, and the dialog
// shows one if it found first moves after which it applies.
void THeuristicsDialog::FillSeaSnake()
{
    TSearchProgressSnapshot x = TakeSearchProgressSnapshot(*m_position.m_pSearchContext);
    TChessProblem* problem = m_position.m_pProblem;
    const DWORD m = m_position.m_dwSpecialHeuristics;
    for (int id : {res::HD_SEA_SNAKE_APPROACH, res::HD_SEA_SNAKE_TURN_BACK, res::HD_SEA_SNAKE_PENDULUM1,
                   res::HD_SEA_SNAKE_PENDULUM2, res::HD_SEA_SNAKE_AFTER}) {
        Field(id)->ChangeValue(wxEmptyString);
        // Undoes the disabling at the end of this method, should the dialog be filled again.
        Field(id)->Enable();
    }
    Check(res::HD_SEA_SNAKE)->SetValue((m & SH_SEASNAKE) != 0);
    if (m & SH_SEASNAKE) {
        Field(res::HD_SEA_SNAKE_APPROACH)->ChangeValue(UpperSquareName(x.sqSeaSnakeApproach));
        Field(res::HD_SEA_SNAKE_TURN_BACK)->ChangeValue(UpperSquareName(x.sqSeaSnakeTurnBack));
        Field(res::HD_SEA_SNAKE_PENDULUM2)->ChangeValue(UpperSquareName(x.sqSeaSnakePendulum2));
        Field(res::HD_SEA_SNAKE_PENDULUM1)->ChangeValue(LowerSquareName(x.sqSeaSnakePendulum1));
        return;
    }
    // The moves are passed with a BYTE count. ShowHeuristicsDialog takes its count as a BYTE too,
    // so the cast loses nothing for a dialog opened there.
    DetectSeaSnake(m_position, static_cast<BYTE>(m_firstMoves.size()), m_firstMoves.data());
    // Taken anew because the detection works on the context: the first snapshot would still show
    // the squares from before it.
    x = TakeSearchProgressSnapshot(*m_position.m_pSearchContext);
    if (problem == nullptr || problem->SeaSnakeFirstMoves().empty())
        return;
    // The engine found a sea snake that applies after some first moves only.
    std::wstring moves;
    for (const TMove& move : problem->SeaSnakeFirstMoves())
        moves += (moves.empty() ? L"" : L" ") + MoveText(move);
    Field(res::HD_SEA_SNAKE_AFTER)->ChangeValue(moves);
    Check(res::HD_SEA_SNAKE)->SetValue(true);
    Field(res::HD_SEA_SNAKE_APPROACH)->ChangeValue(UpperSquareName(x.sqSeaSnakeApproach));
    Field(res::HD_SEA_SNAKE_TURN_BACK)->ChangeValue(UpperSquareName(x.sqSeaSnakeTurnBack));
    Field(res::HD_SEA_SNAKE_PENDULUM1)->ChangeValue(UpperSquareName(x.sqSeaSnakePendulum1));
    Field(res::HD_SEA_SNAKE_PENDULUM2)->ChangeValue(UpperSquareName(x.sqSeaSnakePendulum2));
    // Approach and turn-back squares of a detected sea snake are for reading only; the pendulum
    // squares and the moves can still be edited.
    Field(res::HD_SEA_SNAKE_APPROACH)->Disable();
    Field(res::HD_SEA_SNAKE_TURN_BACK)->Disable();
    // FindForcedMate and a sea snake exclude each other, as ApplySeaSnake also insists, so the bit
    // is dropped here. m_dwHeurParams is derived from the mask and has to be computed again after
    // the change.
    if (m & SH_FINDFORCEDMATE) {
        m_position.m_dwSpecialHeuristics &= ~DWORD{SH_FINDFORCEDMATE};
        m_position.m_dwHeurParams = ComputeHeurParams(m_position);
    }
}

// FillSeaSnake has to run before FillPassOptions: it may clear SH_FINDFORCEDMATE, and the
// FindForcedMate box must show the mask as it then stands. For the same reason the mask for the
// zugzwang box is read only after it.
void THeuristicsDialog::FillHeuristicsDialog()
{
    static_cast<wxStaticText*>(FindWindow(res::HD_QUICK_MODE_TEXT))->SetLabel(GetQuickModeStatusText(m_position));
    FillKingGroup();
    FillBandRelaxation();
    FillBlackMen();
    FillKeyFigureAndLines();
    FillSeaSnake();
    const DWORD m = m_position.m_dwSpecialHeuristics;
    Check(res::HD_ZUGZWANG)->SetValue((m & SH_ZUGZWANG) != 0);
    Field(res::HD_ZUGZWANG_MOVES)->ChangeValue((m & SH_ZUGZWANG) ? ZugzwangMapText() : L"");
    FillPassOptions();
}

void THeuristicsDialog::FillKingGroup()
{
    const DWORD m = m_position.m_dwSpecialHeuristics;
    const TSearchProgressSnapshot x = TakeSearchProgressSnapshot(*m_position.m_pSearchContext);
    // One bit stands behind two boxes. Its strict flag tells "don't let the king move" (strict)
    // from "don't let it out of the edge" (not strict), so at most one of them is shown checked.
    // The extended edge below works the same way with its own bit and flag.
    const bool edge = (m & SH_KEEPKINGONTHEEDGE) != 0;
    Check(res::HD_DONT_LET_KING_MOVE)->SetValue(edge && x.parameters.EdgeStrict());
    Check(res::HD_ALLOW_EXCEPTIONS)->SetValue(edge && x.parameters.EdgeStrict() && x.parameters.EdgeAlmostStrict());
    Check(res::HD_KING_ON_EDGE)->SetValue(edge && !x.parameters.EdgeStrict());
    Check(res::HD_INCL_CORNER)->SetValue(x.parameters.EdgeCornerIncluded() != 0);
    const bool extEdge = (m & SH_KEEPKINGWITHINEXTEDGE) != 0;
    Check(res::HD_OUT_OF_EXT_EDGE)->SetValue(extEdge && !x.parameters.ExtendedEdgeStrict());
    Check(res::HD_MOVE_UNLESS_ON_EDGE)->SetValue(extEdge && x.parameters.ExtendedEdgeStrict());
    Check(res::HD_NEAR_CORNER)->SetValue((m & SH_KEEPKINGNEARCORNER) != 0);
    // The sign of the limit carries the unit and the field shows only the size: 3 appears as "3"
    // with "squares" checked, -2 as "2" with "squares" unchecked. ApplyKingGroup puts the sign
    // back.
    Field(res::HD_NEAR_CORNER_DISTANCE)->ChangeValue(std::to_wstring(std::abs(int(x.parameters.NearCornerLimit()))));
    // A distance in king moves unchecks "squares" only: OK reads an unchecked "squares" as moves away.
    SetRadio(res::HD_NEAR_CORNER_SQUARES, x.parameters.NearCornerLimit() >= 0);
    Check(res::HD_SURROUNDED)->SetValue((m & SH_ASSERTBLACKKINGSURROUNDED) != 0);
    Check(res::HD_SURROUNDED_STRICT)->SetValue((m & SH_ASSERTBLACKKINGSURROUNDED) && x.parameters.SurroundedStrict());
}

// The relaxation settings are shown as stored, whether or not one of the edge heuristics is on.
void THeuristicsDialog::FillBandRelaxation()
{
    const TSearchProgressSnapshot x = TakeSearchProgressSnapshot(*m_position.m_pSearchContext);
    Check(res::HD_BAND_ADVANCED_PAWN)->SetValue(x.parameters.BandAdvancedPawnTrigger() != 0);
    Field(res::HD_BAND_CAPTURES)->ChangeValue(std::to_wstring(x.parameters.BandCaptureCount()));
    Field(res::HD_BAND_DEFER)->ChangeValue(std::to_wstring(x.parameters.BandDeferMoves()));
    Check(res::HD_BAND_EXT_EDGE_ONLY)->SetValue(x.parameters.BandExtendedEdgeOnly() != 0);
    Check(res::HD_BAND_SKIP_DEFER)->SetValue(x.parameters.BandSkipDeferCheck() != 0);
    Check(res::HD_BAND_AUTOMATIC)->SetValue(x.parameters.DynamicRelaxation() != 0);
}

void THeuristicsDialog::FillBlackMen()
{
    const DWORD m = m_position.m_dwSpecialHeuristics;
    const TSearchProgressSnapshot x = TakeSearchProgressSnapshot(*m_position.m_pSearchContext);
    // LostFiguresMode qualifies the main bit: 1 includes pawns, above 1 promotable pawns, 0
    // neither. The two extra boxes are shown only while the main bit is set, so a leftover mode
    // does not check them.
    const bool lose = (m & SH_DONTLOSEANYFIGURES) != 0;
    Check(res::HD_DONT_LOSE_FIGURES)->SetValue(lose);
    Check(res::HD_INCL_PAWNS)->SetValue(lose && x.parameters.LostFiguresMode() == 1);
    Check(res::HD_INCL_PROMOTABLE_PAWNS)->SetValue(lose && x.parameters.LostFiguresMode() > 1);
    // Fills the boxes of all groups in the table, including those that have nothing to do with
    // black men, so no other Fill method needs to handle them.
    for (const auto& c : kBitChecks)
        Check(c.id)->SetValue((m & c.bit) != 0);
    Check(res::HD_MAIN_DIAGONAL)->SetValue((m & SH_DONTLEAVEMAINDIAGONAL) != 0);
    Field(res::HD_MAIN_DIAGONAL_SQUARE)->ChangeValue(LowerSquareName(x.parameters.MainDiagonalSquare()));

    Check(res::HD_PROMOTED)->SetValue((m & (SH_DONTLETPROMOTEDQUEENMOVE | SH_DONTLETPROMOTEDFIGUREMOVE)) != 0);
    // Both bits set check only "any figure move": a radio group holds one checked button.
    SetRadio(res::HD_PROMOTED_QUEEN, (m & SH_DONTLETPROMOTEDQUEENMOVE) != 0);
    SetRadio(res::HD_PROMOTED_ANY, (m & SH_DONTLETPROMOTEDFIGUREMOVE) != 0);
    Check(res::HD_PROMOTED_STRICT)->SetValue(x.parameters.PromotedStrict() != 0);

    const bool unblock = (m & SH_DONTLETFIGUREUNBLOCK) != 0;
    Check(res::HD_UNBLOCK)->SetValue(unblock);
    // Fields past the stored count are blanked, so old entries do not return with the next OK.
    // With the heuristic off all of them are blank, whatever the context still holds.
    for (int k = 0; k < kMaxUnblockFigures; ++k)
        Field(res::HD_UNBLOCK_FIRST_SQUARE + k)
            ->ChangeValue(unblock && k < x.nBlockingFigures ? LowerSquareName(x.aBlockingFigureSquares[k]) : L"");
    Check(res::HD_UNBLOCK_DYNAMIC)->SetValue(x.bApplyUnblockDynamically != 0);

    std::wstring targets;
    // The target list ends at its first value above 63. Squares 60 and 54 followed by such a value
    // give "e8, g7".
    if (m & SH_SINGLEQUEENMATE)
        for (BYTE square : x.aSingleQueenTargets) {
            if (square > 63)
                break;
            targets += (targets.empty() ? L"" : L", ") + LowerSquareName(square);
        }
    static_cast<wxStaticText*>(FindWindow(res::HD_SINGLE_QUEEN_TARGETS))->SetLabel(targets);
}

void THeuristicsDialog::FillKeyFigureAndLines()
{
    const DWORD m = m_position.m_dwSpecialHeuristics;
    const TSearchProgressSnapshot x = TakeSearchProgressSnapshot(*m_position.m_pSearchContext);
    Check(res::HD_KEY_WHITE_FIGURE)->SetValue((m & SH_KEYWHITEFIGURE) != 0);
    Field(res::HD_KEY_WHITE_FIGURE_SQUARE)->ChangeValue((m & SH_KEYWHITEFIGURE) ? UpperSquareName(x.parameters.KeyFigureSquare()) : L"");

    const TChessProblem* problem = m_position.m_pProblem;
    Check(res::HD_KEY_LINE)->SetValue((m & SH_KEYLINE) != 0);
    Field(res::HD_KEY_LINE_FILE)->ChangeValue(wxEmptyString);
    // A file from 0 to 7 becomes 'A' to 'H'. ApplyKeyLines stores 255 for "none", which leaves the
    // field blank.
    if ((m & SH_KEYLINE) && problem != nullptr && problem->m_byKeyLineFile < 8)
        Field(res::HD_KEY_LINE_FILE)->ChangeValue(wxString(wchar_t(L'A' + problem->m_byKeyLineFile)));
    Check(res::HD_KEY_DIAGONAL)->SetValue((m & SH_KEYDIAGONAL) != 0);
    Field(res::HD_KEY_DIAGONAL_FIRST)->ChangeValue(wxEmptyString);
    Field(res::HD_KEY_DIAGONAL_SECOND)->ChangeValue(wxEmptyString);
    if ((m & SH_KEYDIAGONAL) && problem != nullptr) {
        // Two squares share the 16-bit value, the first in the low byte, the second in the high
        // one: 12034 is 47 * 256 + 2, shown as "c1" and "h6". The unsigned type keeps the shift of
        // an unset -1 from dragging the sign along: both halves become 255 and show as blank.
        const auto diagonal = static_cast<std::uint16_t>(problem->m_shKeyDiagonal);
        Field(res::HD_KEY_DIAGONAL_FIRST)->ChangeValue(LowerSquareName(diagonal & 0xFF));
        Field(res::HD_KEY_DIAGONAL_SECOND)->ChangeValue(LowerSquareName(diagonal >> 8));
    }
}

void THeuristicsDialog::FillPassOptions()
{
    const TSearchContext& context = *m_position.m_pSearchContext;
    const TSearchProgressSnapshot x = TakeSearchProgressSnapshot(context);
    Check(res::HD_RELAX)->SetValue(context.m_solveFlags.RelaxHeuristics() != 0);
    Check(res::HD_FALLBACK)->SetValue(context.m_solveFlags.HeuristicsFallback() != 0);
    Check(res::HD_PASS2)->SetValue(context.m_solveFlags.AllowSecondPass() != 0);
    Check(res::HD_FIND_FORCED_MATE)->SetValue((m_position.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) != 0);
    // 1 is "Yes" and 0 is "No"; any other value means partial checking, where the flag for the
    // preliminary pass picks between the two partial buttons.
    const int verifyId = x.nVerifyHeuristicsSource == 1   ? res::HD_VERIFY_YES
                         : x.nVerifyHeuristicsSource == 0 ? res::HD_VERIFY_NO
                         : x.bFFMPreliminary              ? res::HD_VERIFY_PARTIAL_EDGE
                                                            : res::HD_VERIFY_PARTIAL;
    Radio(verifyId)->SetValue(true);
    // A level outside the radios' range leaves all of them unchecked, with the hidden button of
    // the group checked; ApplyFindForcedMate then reads the default level.
    SetRadio(res::HD_FFM_CHECK, x.nFFMLevel == kFfmDefaultLevel);
    for (const auto& l : kFfmLevels)
        SetRadio(l.id, x.nFFMLevel == l.level);
    Check(res::HD_FFM_ADD_CAPTURES)->SetValue(x.bFFMAddCaptures != 0);
    Field(res::HD_FFM_RELAXATIONS)->ChangeValue(std::to_wstring(x.nFFMRelaxCount));
}

// Returns false whatever happens, so that a check can end with "return Fail(...)". Where the
// result is dropped, the message is a mere warning and the method goes on.
bool THeuristicsDialog::Fail(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian)
{
    return Fail(SelectTextByLanguage(polish, english, ukrainian));
}

bool THeuristicsDialog::Fail(const wchar_t* message)
{
    ShowMessageBoxByLanguage(this, message, TCaption::Information, wxOK | wxICON_INFORMATION);
    return false;
}

// Checks the combinations first and writes afterwards: up to the last conflict test neither the
// mask nor m_edits is touched. The distance from the corner is the exception, as it is checked
// after the writing has begun.
bool THeuristicsDialog::ApplyKingGroup()
{
    DWORD& mask = m_position.m_dwSpecialHeuristics;
    const bool kingMove = Check(res::HD_DONT_LET_KING_MOVE)->GetValue();
    const bool allowExc = Check(res::HD_ALLOW_EXCEPTIONS)->GetValue();
    const bool strictSurrounded = Check(res::HD_SURROUNDED_STRICT)->GetValue();
    const bool onEdge = Check(res::HD_KING_ON_EDGE)->GetValue();
    const bool outOfExt = Check(res::HD_OUT_OF_EXT_EDGE)->GetValue();
    const bool moveUnless = Check(res::HD_MOVE_UNLESS_ON_EDGE)->GetValue();
    const bool nearCorner = Check(res::HD_NEAR_CORNER)->GetValue();
    if (outOfExt && moveUnless)
        Fail(L"Konflikt heurystyk: wybierz tylko jedną z 'Don't let black king out of (sub)band' i '(Don't let "
             L"black king) move unless on band'",
             L"Conflict of heuristics: select only one of 'Don't let black king out of (sub)band' and '(Don't let "
             L"black king) move unless on band'",
             L"Конфлікт евристик: виберіть лише одну з 'Don't let black king out of (sub)band' та '(Don't let "
             L"black king) move unless on band'"); // a warning: the choice still goes through
    if (kingMove && onEdge)
        return Fail(L"Konflikt heurystyk (\"Don't let black king move\" i \"Don't let black king out of band "
                    L"and/or subband\") ",
                    L"Conflict of heuristics (\"Don't let black king move\" and \"Don't let black king out of band "
                    L"and/or subband\") ",
                    L"Конфлікт евристик (\"Don't let black king move\" та \"Don't let black king out of band "
                    L"and/or subband\") ");
    // The exception box only refines the strict king rule, so it is refused on its own.
    if (!kingMove && allowExc)
        return Fail(L"Heurystyka 'Don't let black king move' jest wyłączona, a 'allow exc' włączona.\nWymaga to "
                    L"poprawienia.",
                    L"Heuristics 'Don't let black king move' is off, while 'allow exc' is on.\nIt requires correction.",
                    L"Евристика 'Don't let black king move' вимкнена, а 'allow exc' увімкнена.\nЦе потребує "
                    L"виправлення.");
    // From here on the settings are written.
    m_edits.edgeInclCorner = Check(res::HD_INCL_CORNER)->GetValue();
    SetBit(mask, SH_KEEPKINGNEARCORNER, nearCorner);
    if (nearCorner) {
        const bool squares = Radio(res::HD_NEAR_CORNER_SQUARES)->GetValue();
        const long distance = ReadNumberField(Field(res::HD_NEAR_CORNER_DISTANCE));
        // The largest distance depends on the unit: 5 squares or 2 king moves. An empty or
        // non-numeric field reads as 0 and is refused by the same test.
        if (distance == 0 || distance > (squares ? 5 : 2))
            return Fail(L"Niepoprawna maksymalna odległość od narożnika w parametrze heurystyki 'Keep king near corner'",
                        L"Invalid maximum distance from corner in the parameter of heuristics 'Keep king near corner'",
                        L"Неправильна максимальна відстань від кута в параметрі евристики 'Keep king near corner'");
        // King moves are stored as a negative number, so one signed value holds distance and unit:
        // 2 moves away become -2. FillKingGroup reads the unit back from the sign.
        m_edits.nearCornerLimit = static_cast<signed char>(squares ? distance : -distance);
    }
    SetBit(mask, SH_KEEPKINGONTHEEDGE, kingMove || onEdge);
    // The pair holds the strict flag and the "almost strict" flag. "Don't let out of the edge"
    // gives {false, false}, the king-move rule {true, false}, and with exceptions {true, true}.
    m_edits.edgeStrictness = std::array<bool, 2>{kingMove, kingMove && allowExc};
    SetBit(mask, SH_KEEPKINGWITHINEXTEDGE, outOfExt || moveUnless);
    // When both boxes of the extended edge are checked, which only draws a warning above, the
    // strict reading wins.
    m_edits.extEdgeStrict = moveUnless;
    // Checking "strict" alone is enough to switch the heuristic on.
    SetBit(mask, SH_ASSERTBLACKKINGSURROUNDED, Check(res::HD_SURROUNDED)->GetValue() || strictSurrounded);
    m_edits.surroundedStrict = strictSurrounded;
    return true;
}

bool THeuristicsDialog::ApplyBandRelaxation()
{
    const bool advancedPawn = Check(res::HD_BAND_ADVANCED_PAWN)->GetValue();
    m_edits.bandSwitches = std::array<bool, 4>{Check(res::HD_BAND_EXT_EDGE_ONLY)->GetValue(), Check(res::HD_BAND_SKIP_DEFER)->GetValue(),
                                               Check(res::HD_BAND_AUTOMATIC)->GetValue(), advancedPawn};
    // A count that reads 0 is only a count when it was written as "0".
    auto readCount = [&](int id) {
        // Pairs the number with the fact that the field holds exactly "0". wcstol also gives 0 for
        // an empty or non-numeric field; the second value lets the checks below accept a real zero
        // and refuse the rest.
        const std::wstring text = TrimmedFieldText(Field(id)->GetValue().Left(7));
        return std::make_pair(std::wcstol(text.c_str(), nullptr, 10), text == L"0");
    };
    const auto [captures, capturesZero] = readCount(res::HD_BAND_CAPTURES);
    const BYTE captureCount = static_cast<BYTE>(captures);
    m_edits.bandCaptures = captureCount;
    if (captureCount == 0 && !capturesZero)
        return Fail(L"Niepoprawna liczba figur do zbicia dla rozluźnienia heurystyk pasa",
                    L"Invalid number of figures to capture for relaxation of band heuristics",
                    L"Неправильна кількість фігур для взяття для послаблення евристик смуги");
    const auto [defer, deferZero] = readCount(res::HD_BAND_DEFER);
    const WORD deferMoves = static_cast<WORD>(defer);
    m_edits.bandDeferMoves = deferMoves;
    if (deferMoves == 0 && !deferZero)
        return Fail(L"Niepoprawna liczba ruchów odroczenia", L"Invalid number of moves to defer",
                    L"Неправильна кількість ходів відкладення");
    // Deferring needs something to defer. With 4 moves to defer, a capture count of 0 and no
    // advanced-pawn trigger, no relaxation could start, so the entry is refused.
    if (deferMoves != 0 && captureCount == 0 && !advancedPawn) {
        ShowMessageBoxByLanguage(this, L"Defer check is meaningful only when 'on advanced pawn' or 'on figure captured' "
                                       L"selected.",
                                 TCaption::Information, wxOK | wxICON_INFORMATION);
        return false;
    }
    return true;
}

namespace {

// The bits of one group's check boxes.
void TakeBitChecks(const THeuristicsDialog& dialog, DWORD& mask, TBitGroup group)
{
    // Both states of a box are written: an unchecked one clears its bit. Bits of other groups are
    // left alone.
    for (const auto& c : kBitChecks)
        if (c.group == group)
            SetBit(mask, c.bit, dialog.Check(c.id)->GetValue());
}

} // namespace

bool THeuristicsDialog::ApplyMaterialGroup()
{
    TakeBitChecks(*this, m_position.m_dwSpecialHeuristics, TBitGroup::WithMaterial);
    const bool pawns = Check(res::HD_INCL_PAWNS)->GetValue();
    const bool promotable = Check(res::HD_INCL_PROMOTABLE_PAWNS)->GetValue();
    if (pawns && promotable)
        return Fail(L"Only one of additional options of Don't lose any figures (incl. pawns + incl.promotable pawns) "
                    L"can be selected.");
    // Either pawn option switches the heuristic on, even if the main box is unchecked.
    const bool any = pawns || promotable || Check(res::HD_DONT_LOSE_FIGURES)->GetValue();
    SetBit(m_position.m_dwSpecialHeuristics, SH_DONTLOSEANYFIGURES, any);
    // 1 stands for pawns, 2 for promotable pawns, 0 for figures only or for the heuristic being
    // off; FillBlackMen decodes the same values.
    m_edits.lostFiguresMode = static_cast<BYTE>(any ? (pawns ? 1 : promotable ? 2 : 0) : 0);
    return true;
}

bool THeuristicsDialog::ApplyPromoted()
{
    DWORD& mask = m_position.m_dwSpecialHeuristics;
    m_edits.promotedStrict = Check(res::HD_PROMOTED_STRICT)->GetValue();
    const bool promoted = Check(res::HD_PROMOTED)->GetValue();
    // The two radios exclude each other, so at most one of these bits is set, and with the main
    // box off both are cleared.
    SetBit(mask, SH_DONTLETPROMOTEDFIGUREMOVE, promoted && Radio(res::HD_PROMOTED_ANY)->GetValue());
    SetBit(mask, SH_DONTLETPROMOTEDQUEENMOVE, promoted && Radio(res::HD_PROMOTED_QUEEN)->GetValue());
    TakeBitChecks(*this, mask, TBitGroup::AfterPromoted);
    return true;
}

// Reads up to kMaxUnblockFigures squares into a list without gaps, kept twice: in m_edits for the
// search context and in the position's own array. The first field must be filled when the
// heuristic is on, the others may be empty.
bool THeuristicsDialog::ApplyUnblockFigures()
{
    const TSearchContext& x = *m_position.m_pSearchContext;
    m_edits.unblockDynamic = Check(res::HD_UNBLOCK_DYNAMIC)->GetValue();
    // With the box off the square fields are not read at all, so a wrong entry in them cannot
    // block OK.
    if (!Check(res::HD_UNBLOCK)->GetValue()) {
        m_position.m_dwSpecialHeuristics &= ~DWORD{SH_DONTLETFIGUREUNBLOCK};
        return true;
    }
    m_position.m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    THeuristicsDialogSettings::TBlockingList& list = m_edits.blockingList.emplace();
    // Both copies start with NO_SQUARE in each place, so places after the last entry do not keep
    // squares from an earlier list. The memset works bytewise, which suits an array of one-byte
    // squares.
    list.squares.fill(NO_SQUARE);
    std::memset(m_position.m_aBlockingFigureSquares, NO_SQUARE, sizeof m_position.m_aBlockingFigureSquares);
    int count = 0;
    // k counts from 1 because it appears in the message to the user; the field's id offset is k -
    // 1.
    for (int k = 1; k <= kMaxUnblockFigures; ++k) {
        const std::wstring name = L"Figure not let unblock #" + std::to_wstring(k);
        const BYTE square = ReadSquareField(res::HD_UNBLOCK_FIRST_SQUARE + k - 1, name.c_str(), k > 1);
        if (square == kBadSquareField)
            return false;
        // Empty fields are skipped and leave no gap: "e5", blank, "g7" gives 36 and 54 in places 0
        // and 1, and a count of 2.
        if (square == kEmptySquareField)
            continue;
        if (!IsBlackPiece(m_position.m_aBoard[square]))
            return Fail((std::wstring(SelectTextByLanguage(L"Niepoprawne pole:", L"Improper field:", L"Неправильне поле:")) + L" " +
                         name)
                            .c_str());
        list.squares[static_cast<std::size_t>(count)] = square;
        // `listed` grows with each accepted field, while `count` is set only once all fields have
        // passed. After a failure the two therefore differ.
        list.listed = static_cast<BYTE>(count + 1);
        m_position.m_aBlockingFigureSquares[count] = square;
        ++count;
    }
    list.count = static_cast<BYTE>(count);
    // The start position is this one if it is the root or if the context knows no root; otherwise
    // it is the context's root. Whether pawns are allowed depends on what stands on the listed
    // squares there, not on the current board.
    const TChessboard* root = m_position.IsRoot() || x.m_placement.Root() == nullptr ? &m_position : x.m_placement.Root();
    m_edits.unblockPawnsAllowed = std::any_of(m_position.m_aBlockingFigureSquares, m_position.m_aBlockingFigureSquares + count,
                                              [&](BYTE square) { return IsBlackPawnByte(root->m_aBoard[square]); });
    // The route searches below play on the context: they see the list as it now stands.
    CommitEdits();
    // The second search runs only when the first finds no route; a hit in either sets the mark on
    // the position.
    if (HasSafeWhiteKingRouteAgainstHeavyPieces(m_position, true) || SearchSafeWhiteKingRoute(m_position, 4))
        SetMark(m_position, kMarkKeyField);
    m_edits.markUnblockListAtRoot = true;
    return true;
}

namespace {

// The black man that a white line piece on `figure` pins against the black king: the first
// black knight on the line through the king, or bishop on a file or rank, or rook on a
// diagonal; NO_SQUARE when the figure is not on a line with the king or none is met.
BYTE FindPinnedByKeyFigure(const TChessboard& position, int figure)
{
    // The walk needs a king on the board and on another square than the figure; otherwise there is
    // no direction to follow.
    const int king = position.BlackKingSquare();
    if (king < 0 || king == figure)
        return NO_SQUARE;
    const int df = SquareFile(king) - SquareFile(figure);
    const int dr = SquareRank(king) - SquareRank(figure);
    const bool straight = df == 0 || dr == 0;
    // Off the files and ranks, only equal distances in both directions make a diagonal. From a1 to
    // a king on d4 the differences are 3 and 3; with a king on d5 they are 3 and 4, so there is no
    // line.
    if (!straight && std::abs(df) != std::abs(dr))
        return NO_SQUARE;
    // Reduces each difference to its sign: 3 gives 1, -5 gives -1, 0 gives 0. The pair is the step
    // of one square towards the king.
    const int stepFile = (df > 0) - (df < 0);
    const int stepRank = (dr > 0) - (dr < 0);
    for (int file = SquareFile(figure) + stepFile, rank = SquareRank(figure) + stepRank;
         file >= 0 && file < 8 && rank >= 0 && rank < 8; file += stepFile, rank += stepRank) {
        const BYTE piece = position.m_aBoard[MakeSquare(file, rank)];
        // Looks for a man that cannot move along the line it stands on: a knight never can, a
        // bishop not on a file or rank, a rook not on a diagonal. Other men are passed over, and
        // the walk goes on to the edge of the board.
        if (piece == BLACK_KNIGHT || (straight && piece == BLACK_BISHOP) || (!straight && piece == BLACK_ROOK))
            return static_cast<BYTE>(MakeSquare(file, rank));
    }
    return NO_SQUARE;
}

} // namespace

bool THeuristicsDialog::ApplyKeyWhiteFigure()
{
    // With the box off only the bit is cleared; the square field is not read.
    if (!Check(res::HD_KEY_WHITE_FIGURE)->GetValue()) {
        m_position.m_dwSpecialHeuristics &= ~DWORD{SH_KEYWHITEFIGURE};
        return true;
    }
    // Requested before the checks, so it is also part of m_edits when one of them fails and
    // ApplyGroup commits.
    m_edits.clearKeyFigure = true;
    const BYTE square = ReadSquareField(res::HD_KEY_WHITE_FIGURE_SQUARE, L"Key white figure", false);
    if (square == kBadSquareField)
        return false;
    const BYTE piece = m_position.m_aBoard[square];
    // Only a bishop, rook or queen acts along a line, which the search for the pinned man relies
    // on.
    if (!IsWhitePiece(piece) || (PieceType(piece) != TYPE_BISHOP && PieceType(piece) != TYPE_ROOK &&
                                 PieceType(piece) != TYPE_QUEEN))
        return Fail(L"Niepoprawna kluczowa biała figura", L"Invalid key white figure", L"Неправильна ключова біла фігура");
    const BYTE pinned = FindPinnedByKeyFigure(m_position, square);
    if (pinned == NO_SQUARE)
        return Fail(L"Niepoprawna kluczowa biała figura (nie znaleziono związanej bierki)",
                    L"Invalid key white figure (pinned piece not found)",
                    L"Неправильна ключова біла фігура (зв'язану фігуру не знайдено)");
    // The bit is set after all checks have passed, together with the square, the pinned man's
    // square and whether the figure is a rook.
    m_position.m_dwSpecialHeuristics |= SH_KEYWHITEFIGURE;
    m_edits.keyFigure = THeuristicsDialogSettings::TKeyFigure{square, pinned, piece == WHITE_ROOK};
    return true;
}

// Adds the moves in the field to `moves` and returns their number. An empty field gives
// kNoMovesGiven, which is no error; the first bad move is reported, gives kBadMoveGiven and ends
// the reading.
WORD THeuristicsDialog::ReadSeaSnakeAfterMoves(std::vector<TMove>& moves)
{
    const std::string text = WideToNarrow(TrimmedFieldText(Field(res::HD_SEA_SNAKE_AFTER)->GetValue().Left(1023)));
    if (text.empty())
        return kNoMovesGiven;
    // Words are separated by spaces only: a tab belongs to its word.
    std::size_t cursor = std::string::npos;
    for (std::string word; !(word = NextSpaceSeparatedWord(text, cursor)).empty();) {
        TMove move{};
        try {
            ParseMoveDescription(m_position, move, word.c_str());
        } catch (const ChessException&) {
            // A text that cannot be parsed becomes a move with equal start and target squares, so
            // the test below handles it together with illegal moves and one message serves both.
            move = TMove{};
        }
        if (move.from == move.to || !IsLegalMove(m_position, move)) {
            Fail(L"Niepoprawny ruch: \nSea snake: Only after\"", L"Invalid move: \nSea snake: Only after\"",
                 L"Неправильний хід: \nSea snake: Only after\"");
            return kBadMoveGiven;
        }
        moves.push_back(move);
    }
    return static_cast<WORD>(moves.size());
}

bool THeuristicsDialog::ApplySeaSnake()
{
    TChessProblem* problem = m_position.m_pProblem;
    const bool seaSnake = Check(res::HD_SEA_SNAKE)->GetValue();
    // A sea snake that applies after some first moves only keeps the bit as the engine set it.
    if (problem == nullptr || problem->SeaSnakeFirstMoves().empty())
        SetBit(m_position.m_dwSpecialHeuristics, SH_SEASNAKE, seaSnake);
    m_edits.seaSnakeRequested = seaSnake;
    if (!seaSnake)
        return true;
    // All four squares are read before any result is judged, and ReadSquareField reports each bad
    // one by itself, so the user hears of all of them in one go. Only the turn-back square may be
    // empty.
    const BYTE approach = ReadSquareField(res::HD_SEA_SNAKE_APPROACH, L"Sea snake - approach field", false);
    const BYTE turnBack = ReadSquareField(res::HD_SEA_SNAKE_TURN_BACK, L"Sea snake - turn back field", true);
    const BYTE pendulum1 = ReadSquareField(res::HD_SEA_SNAKE_PENDULUM1, L"Sea snake - pendulum field 1 (approachable)", false);
    const BYTE pendulum2 = ReadSquareField(res::HD_SEA_SNAKE_PENDULUM2, L"Sea snake - pendulum field 2", false);
    m_edits.seaSnakeSquares = std::array<BYTE, 4>{approach, turnBack, pendulum1, pendulum2};
    // The moves are read (and tried) on the context as it now stands.
    CommitEdits();
    std::vector<TMove> moves;
    const WORD read = ReadSeaSnakeAfterMoves(moves);
    if (approach >= kBadSquareField || turnBack == kBadSquareField || pendulum1 == kBadSquareField || pendulum2 == kBadSquareField ||
        read == kBadMoveGiven)
        return false;
    // The problem's list is replaced only now, when squares and moves have all been accepted, so a
    // bad entry leaves the old list in place. An empty field empties the list.
    if (problem != nullptr) {
        problem->SeaSnakeFirstMoves().clear();
        problem->SeaSnakeFirstMoves().insert(moves.begin(), moves.end());
    }
    // Without any "only after" moves the sea snake holds from the start position on, provided the
    // bit is really set in the mask.
    if (moves.empty() && (m_position.m_dwSpecialHeuristics & SH_SEASNAKE)) {
        m_edits.seaSnakeFromRoot = true;
        CommitEdits();
    }
    // Asks the check box and not the mask: SH_FINDFORCEDMATE is taken over by ApplyFindForcedMate,
    // which runs after this group, so the bit may still hold the former choice.
    if (Check(res::HD_FIND_FORCED_MATE)->GetValue())
        return Fail(L"FindForcedMate nie może być użyte razem z SeaSnake.",
                    L"FindForcedMate cannot be used together with SeaSnake.",
                    L"FindForcedMate не можна використовувати разом із SeaSnake.");
    return true;
}

// Turns the typed moves into the problem's position map: each move is the key of the position it
// leads to and of that position's target squares.
bool THeuristicsDialog::ApplyZugzwang()
{
    TChessProblem* problem = m_position.m_pProblem;
    if (!Check(res::HD_ZUGZWANG)->GetValue()) {
        m_position.m_dwSpecialHeuristics &= ~DWORD{SH_ZUGZWANG};
        return true;
    }
    m_position.m_dwSpecialHeuristics |= SH_ZUGZWANG;
    // The map belongs to the problem, so without one the bit is all there is to set.
    if (problem == nullptr)
        return true;
    const std::wstring shown = ZugzwangMapText();
    const std::wstring text = Field(res::HD_ZUGZWANG_MOVES)->GetValue().Left(1023).ToStdWstring();
    if (!shown.empty() && text == shown)
        return true; // unchanged: the positions stored with the moves stay
    // The map is built anew from the text, so moves the user deleted disappear.
    problem->Analysis().positionMap->clear();
    const std::string narrow = WideToNarrow(text);
    std::size_t cursor = std::string::npos;
    for (std::string word; !(word = NextSpaceSeparatedWord(narrow, cursor)).empty();) {
        TMove move{};
        try {
            ParseMoveDescription(m_position, move, word.c_str());
        } catch (const ChessException&) {
            // Empties the map again, so that a list broken off at a bad move does not stay behind
            // half filled.
            problem->Analysis().positionMap->clear();
            return Fail(L"Niepoprawny ruch dla SH_ZUGZWANG", L"Invalid move for SH_ZUGZWANG",
                        L"Неправильний хід для SH_ZUGZWANG");
        }
        // The move is played on a child position, so m_position itself stays as it is.
        TChessboard* child = PrepareChildSlot(m_position);
        // The move is played from a copy; `move` stays as parsed and is the key of the entry.
        TMove played = move;
        MakeWhiteMoveUnpruned(*child, played);
        TChessProblem::TPositionMapEntry entry;
        // The child's bytes are saved before PrepareZugzwangEntry gets it. Pointers in the image,
        // such as the one to the problem, still refer to the same objects.
        std::memcpy(entry.position.data(), static_cast<const void*>(child), sizeof(TChessboard));
        TSquareList24 targets;
        PrepareZugzwangEntry(*child, targets);
        // The target list is stored as raw bytes; the assertion stops the build if its size no
        // longer equals that of the entry's field.
        static_assert(sizeof targets == std::tuple_size_v<decltype(entry.evaluation)>);
        std::memcpy(entry.evaluation.data(), &targets, sizeof targets);
        (*problem->Analysis().positionMap)[move] = entry;
    }
    return true;
}

// Cannot fail. The values wait in m_edits until the caller commits them.
void THeuristicsDialog::ApplyPassOptions()
{
    m_edits.relaxHeuristics = Check(res::HD_RELAX)->GetValue() ? 1 : 0;
    m_edits.heuristicsFallback = Check(res::HD_FALLBACK)->GetValue() ? 1 : 0;
    m_edits.allowSecondPass = Check(res::HD_PASS2)->GetValue() ? 1 : 0;
}

bool THeuristicsDialog::ApplyFindForcedMate()
{
    const TSearchContext& x = *m_position.m_pSearchContext;
    const bool ffm = Check(res::HD_FIND_FORCED_MATE)->GetValue();
    SetBit(m_position.m_dwSpecialHeuristics, SH_FINDFORCEDMATE, ffm);
    if (ffm) {
        BYTE level = kFfmDefaultLevel;
        // The first checked radio decides. If none of these is checked, which is so when
        // "check+excps" is, the default level stays.
        for (const auto& l : kFfmLevels)
            if (Radio(l.id)->GetValue()) {
                level = l.level;
                break;
            }
        m_edits.ffmLevel = level;
        const std::wstring relaxations = Field(res::HD_FFM_RELAXATIONS)->GetValue().ToStdWstring();
        // The text is neither cut nor trimmed here, so a blank, a sign or an empty field is
        // refused.
        if (!IsDigitsOnly(relaxations))
            return Fail(L"Niepoprawna wartość w polu z liczbą rozluźnień heurystyk dla FFM (FindForcedMate)",
                        L"Invalid value in field with number of heuristics relaxations for FFM (FindForcedMate)",
                        L"Неправильне значення в полі з кількістю послаблень евристик для FFM (FindForcedMate)");
        // Any run of digits is a count; a long one stays large enough to be refused below.
        int n = 0;
        // The cap is applied at every digit, so the product stays at 10009 or less and no length
        // of input can overflow the int.
        for (const wchar_t digit : relaxations)
            n = std::min(n * 10 + (digit - L'0'), 1000);
        // The level and the relaxations share one limit. At level 5, 4 relaxations reach 9 and
        // pass; 5 are refused, and the message names 9 - 5 = 4 as the maximum.
        if (n + level > kMaxFfmLevel) {
            const std::wstring message =
                SelectTextByLanguage(L"Liczba rozluźnień heurystyk dla FFM jest zbyt duża (max = ",
                                     L"Number of heuristics relaxations for FFM is too large (max = ",
                                     L"Кількість послаблень евристик для FFM завелика (max = ") +
                std::to_wstring(kMaxFfmLevel - level) + L" => #5)";
            return Fail(message.c_str());
        }
        m_edits.ffmFirstLevel = level;
        m_edits.ffmRelaxations = static_cast<BYTE>(n);
        // Reads the flag from the live context, where ApplyHeuristicsDialog has just committed the
        // "Let relax heuristics" box.
        if (n != 0 && x.m_solveFlags.RelaxHeuristics() == 0)
            Fail((SelectTextByLanguage(L"Uwaga: rozluźnianie heurystyk jest wyłączone, więc ustawienie dla FFM (",
                                       L"Note: relaxation of heuristics is off, so setting for FFM (",
                                       L"Увага: послаблення евристик вимкнено, тож налаштування для FFM (") +
                  std::to_wstring(n) +
                  SelectTextByLanguage(L" raz(y)) zostanie zignorowane", L" time(s)) will be ignored",
                                       L" раз(и)) буде проігноровано"))
                     .c_str()); // a note: the choice still goes through
    }
    // This option and the verification mode are taken over even when FindForcedMate is off.
    m_edits.ffmAddCaptures = Check(res::HD_FFM_ADD_CAPTURES)->GetValue();
    using TVerify = THeuristicsDialogSettings::TVerify;
    m_edits.verify = Radio(res::HD_VERIFY_YES)->GetValue()           ? TVerify::Always
                     : Radio(res::HD_VERIFY_NO)->GetValue()          ? TVerify::Never
                     : Radio(res::HD_VERIFY_PARTIAL_EDGE)->GetValue() ? TVerify::PartiallyWithEdgePass
                                                                     : TVerify::Partially;
    return true;
}

// Returns a square from 0 to 63, kEmptySquareField for a blank field where that is allowed, or
// kBadSquareField after telling the user. Callers must test for the two special values before they
// use the result as an index.
BYTE THeuristicsDialog::ReadSquareField(int id, const wchar_t* name, bool bEmptyAllowed)
{
    std::wstring text = TrimmedFieldText(Field(id)->GetValue().Left(7));
    // The first of three characters is dropped without being looked at: "Ke8" becomes "e8", file 4
    // and rank 7, square 60. Capital and small file letters count alike.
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
    Fail((std::wstring(SelectTextByLanguage(L"Niepoprawna bierka (", L"Invalid piece (", L"Неправильна фігура (")) + name +
          L")")
             .c_str());
    return kBadSquareField;
}

bool THeuristicsDialog::ApplyMainDiagonal()
{
    SetBit(m_position.m_dwSpecialHeuristics, SH_DONTLEAVEMAINDIAGONAL, Check(res::HD_MAIN_DIAGONAL)->GetValue());
    // The square is checked even when the box is off, so a wrong entry always stops OK. An empty
    // field is accepted and names no piece.
    const BYTE square = ReadSquareField(res::HD_MAIN_DIAGONAL_SQUARE, L"Black figure not let leave main diagonal", true);
    if (square == kBadSquareField)
        return false;
    if (square != kEmptySquareField && (!IsBlackPiece(m_position.m_aBoard[square]) || !OnLongDiagonal(square)))
        return Fail(L"Niepoprawne pole (Black figure not let leave main diagonal)",
                    L"Improper field (Black figure not let leave main diagonal)",
                    L"Неправильне поле (Black figure not let leave main diagonal)");
    m_edits.mainDiagonalSquare = square;
    return true;
}

bool THeuristicsDialog::ApplyKeyLines()
{
    TChessProblem* problem = m_position.m_pProblem;
    DWORD& mask = m_position.m_dwSpecialHeuristics;
    const bool keyLine = Check(res::HD_KEY_LINE)->GetValue();
    SetBit(mask, SH_KEYLINE, keyLine);
    if (keyLine && problem != nullptr) {
        // Set to "none" before the check, so a wrong letter does not leave the former file in
        // force.
        problem->m_byKeyLineFile = 255;
        const std::wstring text = TrimmedFieldText(Field(res::HD_KEY_LINE_FILE)->GetValue());
        // Any text that is not exactly one character becomes 0, which fails the range test
        // together with wrong letters. 'c' turns into 'C' and is stored as 2.
        const wint_t letter = text.size() == 1 ? std::towupper(static_cast<wint_t>(text[0])) : 0;
        if (letter < L'A' || letter > L'H')
            return Fail(L"Niepoprawne pole Key line", L"Invalid field Key line", L"Неправильне поле Key line");
        problem->m_byKeyLineFile = static_cast<BYTE>(letter - L'A');
    }
    const bool keyDiagonal = Check(res::HD_KEY_DIAGONAL)->GetValue();
    SetBit(mask, SH_KEYDIAGONAL, keyDiagonal);
    if (keyDiagonal && problem != nullptr) {
        // -1 means "none" and stays if one of the two squares is refused.
        problem->m_shKeyDiagonal = -1;
        const BYTE first = ReadSquareField(res::HD_KEY_DIAGONAL_FIRST, L"Key diagonal - field 1", false);
        if (first == kBadSquareField)
            return false;
        const BYTE second = ReadSquareField(res::HD_KEY_DIAGONAL_SECOND, L"Key diagonal - field 2", false);
        if (second == kBadSquareField)
            return false;
        // Two squares lie on one diagonal when the distances in files and ranks are equal: c1 and
        // h6 differ by 5 and 5.
        if (std::abs(SquareFile(first) - SquareFile(second)) != std::abs(SquareRank(first) - SquareRank(second)))
            return Fail(L"Niepoprawne pole Key diagonal", L"Invalid field Key diagonal",
                        L"Неправильне поле Key diagonal");
        // The first square goes into the low byte, the second into the high one. With squares up
        // to 63 the value stays at or below 16191, so it is never negative and cannot be mistaken
        // for -1.
        problem->m_shKeyDiagonal = static_cast<std::int16_t>(first | (second << 8));
    }
    return true;
}

bool THeuristicsDialog::ApplyHeuristicsDialog()
{
    // The groups in the order the user is told about them; the edits of each
    // reach the search context as it ends, before the next group reads it.
    auto bits = [this](TBitGroup group) {
        // Wraps the plain boxes of one group as a step that always succeeds, so that they can
        // stand between the checked groups in the list.
        return [this, group] {
            TakeBitChecks(*this, m_position.m_dwSpecialHeuristics, group);
            return true;
        };
    };
    const std::function<bool()> groups[] = {
        [this] { return ApplyKingGroup(); },      [this] { return ApplyBandRelaxation(); },
        [this] { return ApplyMaterialGroup(); },  [this] { return ApplyMainDiagonal(); },
        [this] { return ApplyPromoted(); },       [this] { return ApplyUnblockFigures(); },
        bits(TBitGroup::AfterUnblock),            [this] { return ApplyKeyWhiteFigure(); },
        bits(TBitGroup::AfterKeyFigure),          [this] { return ApplyKeyLines(); },
        [this] { return ApplySeaSnake(); },       bits(TBitGroup::AfterSeaSnake),
        [this] { return ApplyZugzwang(); }};
    // Stops at the first group that fails. What the groups before it have written stays, and the
    // later ones are not run.
    for (const auto& group : groups)
        if (!ApplyGroup(group))
            return false;
    // The pass options have to be in the context before ApplyFindForcedMate runs, because it reads
    // the relaxation flag from there for its note.
    ApplyPassOptions();
    CommitEdits();
    if (!ApplyGroup([this] { return ApplyFindForcedMate(); }))
        return false;
    // Derived from the finished mask, and therefore the last step; after a failed group it is not
    // reached.
    m_position.m_dwHeurParams = ComputeHeurParams(m_position);
    return true;
}

// Commits whether or not the group passed, so values gathered before a failed check reach the
// context too.
bool THeuristicsDialog::ApplyGroup(const std::function<bool()>& group)
{
    const bool passed = group();
    CommitEdits();
    return passed;
}

// Also called in the middle of a group wherever an engine routine is about to read the context, as
// before the king-route searches and the parsing of the sea snake's moves.
void THeuristicsDialog::CommitEdits() { ApplyHeuristicsDialogSettings(m_position, m_edits); }

// Applies the dialog like OK, then lets the engine relax the heuristics step by step and writes
// down the set after each step. The text is shown and also returned; it is empty when an entry was
// refused or no heuristic is chosen. The boxes are not refilled, so a later OK reads them as the
// user left them.
std::wstring THeuristicsDialog::ShowHeuristicPasses()
{
    if (!ApplyHeuristicsDialog())
        return {};
    TChessboard& p = m_position;
    const TSearchContext& x = *p.m_pSearchContext;
    if (p.m_dwSpecialHeuristics == 0) {
        Fail(L"No heuristics selected.");
        return {};
    }
    if (TakeSearchProgressSnapshot(x).bFFMPreliminary && (p.m_dwSpecialHeuristics & SH_FINDFORCEDMATE)) {
        // The preliminary pass runs with the edge heuristics in place of the king-move ones.
        m_edits.preliminaryMask = p.m_dwSpecialHeuristics;
        CommitEdits();
        p.m_dwSpecialHeuristics = (p.m_dwSpecialHeuristics & ~DWORD{SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED}) |
                                  SH_KEEPKINGWITHINEXTEDGE;
        p.m_dwHeurParams = ComputeHeurParams(p);
    }
    // Reads the mask at the time of each call, so the same call describes the new set after every
    // relaxation.
    auto heuristics = [&] { return NarrowToWide(SpecialHeuristics2String(p)); };
    std::wstring text = L"Pass 1: " + heuristics();
    // The first pass is printed without a letter. The loop raises the letter before printing, so
    // the first relaxed pass is "1b", or "1c" if the sea snake's extra pass has already taken 'b'.
    wchar_t letter = L'a';
    if (!(p.m_dwSpecialHeuristics & SH_SEASNAKE)) {
        DetectSeaSnake(p, static_cast<BYTE>(m_firstMoves.size()), m_firstMoves.data());
        if (p.m_pProblem != nullptr && !p.m_pProblem->SeaSnakeFirstMoves().empty()) {
            std::wstring after = L"some moves";
            // Shorter lists are written out; from 64 moves on the text just says "some moves".
            if (p.m_pProblem->SeaSnakeFirstMoves().size() < 64) {
                const std::vector<TMove> set(p.m_pProblem->SeaSnakeFirstMoves().begin(),
                                             p.m_pProblem->SeaSnakeFirstMoves().end());
                // The numbered list goes on one line: its line breaks become blanks, so the moves stay apart.
                std::string listed = PrintNumberedMoveList(set.data(), set.size(), true, p.m_aBoard);
                std::replace(listed.begin(), listed.end(), '\n', ' ');
                after = NarrowToWide(std::string(platform::TrimBlanks(listed)));
            }
            const std::wstring h = heuristics();
            // Replaces the first line by two passes: one with the sea snake, valid only after the
            // listed moves, and one with the same heuristics without it.
            text = L"Pass 1: " + h + L", SH_SEASNAKE(after " + after + L" only)\n\nPass 1b: " + h;
            letter = L'b';
        }
    }
    if (p.m_pProblem != nullptr)
        p.m_pProblem->Run().RestartTimeRuleClock(platform::GetTickCount64());
    // TryRelaxSpecialHeuristics works on the live context, so its step is remembered here and put
    // back after the loop.
    const BYTE savedStep = TakeSearchProgressSnapshot(x).byRelaxationStep;
    bool timeDependent = false;
    // Each call performs one relaxation; 0 means that none is left. The 0x80 bit of the result
    // marks a step that depends on time, which gets an asterisk and, once, the footnote below.
    for (DWORD step; (step = TryRelaxSpecialHeuristics(p)) != 0;) {
        ++letter;
        const bool marked = (step & 0x80) != 0;
        timeDependent |= marked;
        text += L"\n\nPass 1" + std::wstring(1, letter) + (marked ? L"*" : L"") + L": " + heuristics();
    }
    m_edits.relaxationStep = savedStep;
    CommitEdits();
    if (timeDependent)
        text += L"\n\n* time-dependent relaxation (non-deterministic) - possible, but actually occurs only if all "
                L"previous passes are completed in a short time";
    ShowMessageBoxByLanguage(this, text, TCaption::Information, wxOK | wxICON_INFORMATION);
    return text;
}

// EndModal may be called only while the dialog runs modally. Shown in any other way, it just
// stores the result and hides.
void THeuristicsDialog::Finish(int result)
{
    if (IsModal())
        EndModal(result);
    else {
        SetReturnCode(result);
        Hide();
    }
}

// Does nothing for a position without a problem, so the callers need no test of their own.
void THeuristicsDialog::SetProblemDialogFlag(BYTE open)
{
    if (m_position.m_pProblem != nullptr)
        m_position.m_pProblem->Run().m_userCommands.SetHeuristicsDialogOpen(open != 0);
}

// The flag goes down before the fields are checked: after a failed OK the
// dialog stays open, and the solve's time limit runs again meanwhile.
void THeuristicsDialog::OnOk(wxCommandEvent&)
{
    SetProblemDialogFlag(0);
    if (ApplyHeuristicsDialog())
        Finish(kHeuristicsAccepted);
}

void THeuristicsDialog::OnCancel(wxCommandEvent&)
{
    // EndModal only ends the modal loop and does not destroy the dialog, so its members can still
    // be used for lowering the flag.
    Finish(kHeuristicsCancelled);
    SetProblemDialogFlag(0);
}

int ShowHeuristicsDialog(wxWindow* owner, TChessboard& position, const TMove* firstMoves, BYTE count)
{
    // The choice serves the solve run (its position and the run's remembered settings); the
    // problem's collection entry keeps the heuristics it was read with.
    THeuristicsDialog dialog(owner, position,
                             std::vector<TMove>(firstMoves, firstMoves + (firstMoves != nullptr ? count : 0)));
    const int result = dialog.ShowModal();
    // Any result other than acceptance counts as cancelled, so the caller has just two outcomes to
    // handle. A null move list was turned into an empty one above, whatever the count says.
    return result == kHeuristicsAccepted ? kHeuristicsAccepted : kHeuristicsCancelled;
}
