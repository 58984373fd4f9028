// The commands "Undo last change" (208, Ctrl+Z) and "Redo last change" (209,
// Ctrl+Y): they bring back earlier states of the displayed problem's
// stipulation, start position, description, stored variants and tags from the
// histories of app/change_history.h. UI thread only.
#pragma once

// Applies the newest undo step, recording the current state for redo. While
// the displayed problem is being solved only a step that differs in the
// description or the tags is applied.
void UndoLastChange();
// The mirror image with the redo history.
void RedoLastChange();
// Drops the newest undo step (an edit that recorded it failed).
void DropLastUndoStep();
// Whether the newest undo (redo) step differs from the displayed problem in
// its description or tags only, so that it may be applied during a solve.
bool IsUndoLimitedToTextAndTags();
bool IsRedoLimitedToTextAndTags();

// Other names the window code uses for the same commands.
inline void UndoProblemChange() { UndoLastChange(); }
inline void RedoProblemChange() { RedoLastChange(); }
inline void DropLastProblemChange() { DropLastUndoStep(); }
