// The undo and redo histories of edits of the displayed problem: the states
// recorded before each edit and the tests that decide whether a step may be
// applied while the problem is being solved. Applying a step is the undo and
// redo commands' work (app/undo_redo.h). UI thread only.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "problems/variants.h"

class TChessProblem;

// One recorded state of a problem's editable data.
struct TProblemSnapshot {
    WORD stipulation = 0;          // plies, made odd
    std::array<BYTE, 64> squares{}; // the start position
    std::wstring description;
    TVariantMap variants;
    std::set<std::wstring> tags;

    TProblemSnapshot() = default;
    // The state of the start position's problem (squares from the position).
    explicit TProblemSnapshot(const TChessboard& startPosition);
};

// A stipulation in plies made odd: ((plies + 1) / 2) * 2 - 1; 0 stays 0.
WORD OddStipulation(WORD plies);

// The undo and redo histories, newest at the back. They hold steps of the
// displayed problem only; the displayed problem (app/displayed_problem.h)
// owns them.
struct TChangeHistories {
    std::deque<TProblemSnapshot> undo;
    std::deque<TProblemSnapshot> redo;

    // Pushes the state of the problem before an edit, its squares those of its
    // start position as the window shows it (while the problem is solved, the
    // window's copy: the solve thread writes the start position): empties the
    // redo history when asked and puts the old description or the old
    // variants, when given, in place of the current ones. The displayed
    // problem's RecordProblemChange adds the menu refresh.
    void Push(const TChessboard& start, bool bClearRedo, const std::wstring* oldDescription,
              const TVariantMap* oldVariants);
    // Pushes the current state with the old description in its place.
    void RecordChangeWithDescription(const TChessboard& start, const std::wstring& oldDescription);
    // Pushes the current state with the old variants in their place.
    void RecordChangeWithVariants(const TChessboard& start, const TVariantMap& oldVariants);
    // Empties both.
    void Clear();
};

// Whether the step differs from the problem in its description or tags only,
// so that it may be applied while the problem is being solved; its squares are
// compared with shownStart, the start position as the window shows it.
bool IsStepLimitedToTextAndTags(const TProblemSnapshot& step, const TChessProblem& problem, const TChessboard* shownStart);

bool TagSetsDiffer(const std::set<std::wstring>& a, const std::set<std::wstring>& b);

// Cuts the text at every character of the delimiters: each field before a
// delimiter is appended (empty ones too), the rest after the last delimiter
// only when it is not empty. The list is emptied first.
void SplitByAnyOf(const std::string& text, std::vector<std::string>& fields, const std::string& delimiters);
