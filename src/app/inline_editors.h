// The small controls the main window lays over its own drawing: the edit of
// the description, the edit of a variant move's comment, and the drop-down
// boxes of the problem list, the tags and the stored variants, with what
// their Enter and selection do. UI thread only; every control's parent is the
// main window (MainWindowOrNull), and nothing opens without it.
#pragma once

#include <string>

#include <wx/gdicmn.h>

// The description editor over the description's text rectangle of the last
// paint; the description follows the typing, one change record at its close.
void OpenDescriptionEditor();
// Copies the editor's text into the current problem's description.
void ApplyDescriptionEdit();

// The comment of the last move made, when it belongs to the main or another
// stored variant; otherwise the user is told so.
void AddMoveCommentCommand();
// The comment editor for move `moveIndex` of the named stored variant.
void OpenCommentEditor(const std::wstring& variantName, std::size_t moveIndex);
void ApplyCommentEdit();

// The problem box: 0 numbers only, 1 numbers with descriptions. It and the tag
// box close when the keyboard focus leaves them or their list closes without a
// choice.
void ShowProblemCombo(int mode);
// Navigates to the problem of the box's selected entry; bFinal (Enter or a
// click on an entry) also closes the box.
void ApplyComboSelection(bool bFinal);

// The tag box: 0 add a tag, 1 remove one.
void ShowTagCombo(int mode);
// Enter in the tag box: adds or removes the typed or chosen tag.
void TagComboCommand();

// The variant box; its mode: 0 save the moves made under a name, 1 show,
// 2 present, 3 delete, 4 rename (renaming `renamed`).
void ShowVariantCombo(int mode, const std::wstring& renamed = std::wstring());
bool IsVariantComboOpen();
void CloseVariantCombo();
// Enter in the variant box.
void VariantComboCommand();

// Enter pressed while boxes are open: runs the command of each open box (the
// problem number, the tag box, the variant box). False when no box is open.
bool HandleComboEnterKey();

// Text of an open control, for tests and the commands (empty when closed).
std::wstring InlineControlText(int controlId);
// Puts a text into an open control as if typed (tests).
void SetInlineControlText(int controlId, const std::wstring& text);
