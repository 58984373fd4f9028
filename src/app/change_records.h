// What the displayed problem asks of the change histories: recording the state
// before an edit, emptying them when another problem becomes current, and the
// tag comparison of a saved and a current state. The histories themselves are
// in app/change_history.h. UI thread only.
#pragma once

#include <set>
#include <string>

#include "board/chessboard.h"
#include "problems/variants.h"

// Records the state before an edit of the position's problem: empties the
// redo history when asked, pushes the problem's state (with the old
// description or the old variants in place of the current ones, when given)
// and refreshes the menus.
void RecordProblemChange(const TChessboard& position, bool bClearRedo, const std::wstring* oldDescription,
                         const TVariantMap* oldVariants);

bool TagSetsDiffer(const std::set<std::wstring>& a, const std::set<std::wstring>& b);

// Empties both histories (another problem became current) and refreshes the menus.
void ClearChangeHistories();
