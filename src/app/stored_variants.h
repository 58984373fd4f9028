// Stored variants on the board: playing a variant (at once or move by move
// on a presentation thread), the main variant of the displayed problem, the
// moves made stored as a variant, and the save, show, present, delete and
// rename actions of the variant box. UI thread, except the presentation
// thread, which reaches the board only through the UI thread.
#pragma once

#include <string>

#include "problems/variants.h"

class TChessProblem;

// Plays the variant from the displayed problem's start position. Silent play
// shows where it ends and, with bReturnToStart, takes the moves back into the
// redo list. Animated play (presentation thread) makes one move at a time.
// False when a move of the variant is invalid.
bool PlayVariantOnBoard(const TProblemVariant& variant, bool bReturnToStart, bool bAnimated, bool bClearStatus);
// Plays the displayed problem's main variant; without bForce only when no
// move has been made and nothing waits to be redone.
void DisplayMainVariant(bool bForce, bool bReturnToStart, bool bAnimated, bool bClearStatus);

// The variant's moves from the moves made on the board (comments taken from
// the stored variants they follow).
void BuildVariantFromMovesMade(TProblemVariant& variant);
// Stores the variant under its name (asks before replacing a different one;
// an identical one is not stored again). True when stored.
bool StoreVariant(const TProblemVariant& variant);
// Command 270.
void SaveMovesAsMainVariant();

// The variant box's action on its text (braces removed, blanks trimmed).
// True when the box is to close. A rename done forgets the variant chosen for it.
bool RunVariantBoxAction(int mode, const std::wstring& typed, std::wstring& renamed);

// Starts the move-by-move presentation of a copy of the variant on a thread
// of its own; command 278 stops it. PlayVariantOnBoard checks the variant first.
void StartVariantPresentation(const TProblemVariant& variant);
void StopVariantPresentation();
// Waits (pumping the window's messages) until no presentation runs.
void WaitForVariantPresentation();
