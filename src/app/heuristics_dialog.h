// The dialog in which the user chooses the special heuristics of the position about to be
// solved and their parameters, and the per-heuristic options it leaves in the problem's
// collection entry.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "board/chessboard.h"
#include "engine/shell/heuristics_view.h"

class wxCheckBox;
class wxRadioButton;
class wxTextCtrl;
class TChessProblem;

// Answers of the dialog, as the engine's heuristics request reads them.
inline constexpr int kHeuristicsAccepted = 1;
inline constexpr int kHeuristicsCancelled = 2;

inline constexpr BYTE kEmptySquareField = 255;
inline constexpr BYTE kBadSquareField = 254;

// Answers of the sea-snake move reader besides a count of moves.
inline constexpr WORD kNoMovesGiven = 0xFFFF;
inline constexpr WORD kBadMoveGiven = 0xFFFE;

class THeuristicsDialog : public wxDialog {
public:
    // The position must have a search context for as long as the dialog lives. The first moves are
    // White's first moves as the engine handed them over: the sea-snake detection of the fill runs on them.
    THeuristicsDialog(wxWindow* parent, TChessboard& position, std::vector<TMove> firstMoves = {});

    // Shows the position's settings in the controls.
    void FillHeuristicsDialog();
    // Takes the controls over into the position and its search context, checking them group
    // by group; false after the message of the first failed check (the dialog stays open).
    // A failed check leaves what the earlier groups wrote.
    bool ApplyHeuristicsDialog();

    // A square field: 0..63, kEmptySquareField for an empty field when allowed, and
    // kBadSquareField after the message "Invalid piece (name)". "e4", "E4" and "Ne4" all read e4.
    BYTE ReadSquareField(int id, const wchar_t* name, bool bEmptyAllowed);
    // The moves after which the sea snake applies: their count, kNoMovesGiven for an empty
    // field, kBadMoveGiven after the message for a word that is not a legal move here.
    WORD ReadSeaSnakeAfterMoves(std::vector<TMove>& moves);

    // "Show": takes the controls over as OK does and lists the passes the engine would run,
    // in the order of relaxation. Answers the text shown (empty when the check failed or no
    // heuristic is chosen). The dialog stays open.
    std::wstring ShowHeuristicPasses();

    wxCheckBox* Check(int id) const;
    wxRadioButton* Radio(int id) const;
    // Checks the radio button, or unchecks it (its group then has none checked).
    void SetRadio(int id, bool on);
    wxTextCtrl* Field(int id) const;
    DWORD MaskAtOpen() const { return m_maskAtOpen; }

private:
    void BuildControls();
    void AttachTooltips();
    void OnOk(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    // The problem's heuristics-dialog flag, which holds the solve's time limit while the user chooses.
    void SetProblemDialogFlag(BYTE open);
    void Finish(int result);
    // Shows the message (under the information caption) and answers false.
    bool Fail(const wchar_t* message);
    bool Fail(const wchar_t* polish, const wchar_t* english, const wchar_t* ukrainian);
    bool ApplyKingGroup();
    bool ApplyMaterialGroup();
    bool ApplyFindForcedMate();
    bool ApplyMainDiagonal();
    bool ApplyKeyLines();
    bool ApplyBandRelaxation();
    bool ApplyPromoted();
    bool ApplyUnblockFigures();
    bool ApplyKeyWhiteFigure();
    bool ApplySeaSnake();
    bool ApplyZugzwang();
    void ApplyPassOptions();
    // Runs one group of ApplyHeuristicsDialog; its edits reach the engine when
    // it ends, whether its checks passed or not.
    bool ApplyGroup(const std::function<bool()>& group);
    // Hands the edits made since the last call to the engine, which writes them
    // into the position's search context.
    void CommitEdits();
    std::wstring ZugzwangMapText() const;
    // A move of the position in long notation, with the capture mark.
    std::wstring MoveText(const TMove& move) const;
    void FillKingGroup();
    void FillBandRelaxation();
    void FillBlackMen();
    void FillKeyFigureAndLines();
    void FillSeaSnake();
    void FillPassOptions();

    TChessboard& m_position;
    // What the groups changed of the search context's settings and not yet handed over.
    THeuristicsDialogSettings m_edits;
    DWORD m_maskAtOpen = 0;
    std::vector<TMove> m_firstMoves;
};

// The quick-mode line of the dialog for the position's problem and the settings.
std::wstring GetQuickModeStatusText(const TChessboard& position);

// Every SH_ bit that the dialog shows and takes over.
DWORD HeuristicsDialogControlledBits();

// What a field that does not scroll does when it refuses input (a typed
// character, or part of a paste, that would not show within it): the
// toolkit's beep when empty. Tests put a counter in.
using TRefusedInputSignal = std::function<void()>;
void SetRefusedInputSignal(TRefusedInputSignal signal);

// Shows the dialog modally over the owner; on OK the choice is in the position. White's first moves, when given, serve the sea-snake detection.
// Answers kHeuristicsAccepted or kHeuristicsCancelled.
int ShowHeuristicsDialog(wxWindow* owner, TChessboard& position, const TMove* firstMoves = nullptr, BYTE count = 0);
