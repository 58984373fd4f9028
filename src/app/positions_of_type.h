// The commands that walk through the positions of the displayed position's
// type in the precalculated data: the next and previous index, the value and
// index of the displayed position, a position pasted by its index, and the
// positions holding the type's longest mate. They run on the UI thread; the
// loads they cause may ask the user.
#pragma once

#include <string>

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

// Hands the register's GUI-log lines, boxes and questions to the shell.
void InstallGlobalRegisterUserInterface();
