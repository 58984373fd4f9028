// The commands that walk through the positions of the displayed position's
// type in the precalculated data: the next and previous index, the value and
// index of the displayed position, a position pasted by its index, and the
// positions holding the type's longest mate. They run on the UI thread; the
// loads they cause may ask the user.
#pragma once

#include <string>

#include "board/chessboard.h"

// Steps the displayed position to the next (+1) or previous (-1) index that is
// a position of its type, then shows its information.
void GoToAdjacentPositionOfType(int step);
// The stored value and the index of the displayed position, in the status text.
void ShowPositionInfo();
// Sets the displayed position from a pasted index; a text that is no index of
// the type is refused with a message and the board stays as it was.
void PastePositionOfTypeByIndex(const std::string& text);
// The next (or previous) position holding the type's longest mate.
void FindMaxMateOfType(bool bPrevious);
// Forgets the walk of FindMaxMateOfType (its set, its register and the ordinal
// shown): the next Ctrl+M starts a new walk.
void ForgetMaxMateWalk();

// The material of the position ("white+black") and, where the engine itself
// would consult the precalculated data, its stored value, in the status text.
// Sets or clears the position's global-register flag on the way.
void ShowPrecalcDataForDisplayedPosition(TChessboard& position);

// Hands the register's GUI-log lines, boxes and questions to the shell.
void InstallGlobalRegisterUserInterface();
