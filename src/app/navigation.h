// Moving the current problem of the open collection: next, previous (both
// wrapping), first, last, a given number, back and forth in the history of
// visited problems, and a new problem; and the questions asked before the
// program closes. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>

// target: a delta when not absolute, a problem number when absolute; record:
// the visit enters the navigation history; bVariant: the main variant shown
// on arrival (with the setting on) clears the status text; the collection
// search passes false to keep its own text there.
void NavigateToProblem(std::int32_t target, bool bAbsolute, bool bRecord, bool bVariant);
void NewProblemCommand();
// Appends a free-play problem (the initial position of chess) and shows it in
// the position-setting mode.
void NewFreePlayProblemCommand();
// A new problem with the given number: the defaults of a new problem and the
// two kings on e1 and e8, validated.
class TChessProblem;
TChessProblem* NewTwoKingsProblem(std::int32_t number);
// Goes to the problem of the number typed (its leading decimal digits, of the
// first 30 characters) and closes the problem box and the tag box; false, with
// nothing changed, when no problem has that number.
bool GoToProblemNumberText(const std::wstring& text);
// History back (167) and forward (168).
void NavigateHistoryBack();
void NavigateHistoryForward();
bool ConfirmQuitWithPendingSolves();
bool ConfirmCloseProgram();
