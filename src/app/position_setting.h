// Editing a problem's start position on the board: the position-setting mode
// and its switch, the change of the stipulation, the whole-board edits (shift,
// quarter turn, colour swap) with their refusals and questions, the change
// between the direct-mate and selfmate types and the hidden command that
// starts a free-play game. UI thread only.
#pragma once

// Enters or leaves the position-setting mode. Leaving validates the start
// position: when it fails the validation's message is shown, the mode is left
// all the same and the answer is false; entering answers false. While the
// problem is solved nothing changes: true when the mode is off, false when it
// is on.
bool TogglePositionSettingMode();
// True while the board edits the displayed problem's start position.
bool IsSettingAtStart();

// Raises or lowers the stipulation by whole moves (1..599 plies); only in the
// position-setting mode while the problem is not solved. True when changed.
bool ChangeStipulation(int deltaMoves);

// The whole-board edits of the start position (refused while the problem is
// solved or a line is played on the board; a question first when another
// position than the start is displayed). Each leaves one change record.
void ShiftPieces(int delta);
void RotatePosition90();
void SwapColours();

// Makes the displayed problem a direct mate (1) or a selfmate (2) of the same
// length in moves.
void ChangeProblemType(int newType);
