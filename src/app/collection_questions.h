// What the window's commands ask before they change or leave the current
// problem, and how they choose a file: the question whether to save the
// current problem's changes, the save and save-as of the current problem
// that answer it, the window's title that names the saved file, and the two
// file dialogs. Navigation, the editors and the collection commands
// (app/collection_commands.h) ask here; this unit lies below all of them and
// calls none of them. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The file dialogs' filter for an extension, with or without its leading ".":
// "CP Files (*.cp)|*.cp" for "cp", "* Files (*.*)|*.*" for "*".
std::wstring FileDialogFilter(const std::wstring& extension);
// The file dialogs; the chosen path, empty when cancelled.
std::wstring ShowOpenFileDialog(const std::wstring& extension);
std::wstring ShowSaveFileDialog(const std::wstring& extension);
// Replaces the dialogs (tests answer them); an empty handler restores them.
using TFileDialogHandler = std::function<std::wstring(bool bSave, const std::wstring& extension)>;
void SetFileDialogHandler(TFileDialogHandler handler);

// The window's title: the program's name, then " - " and the open
// collection's path when it has one.
void SetMainWindowTitle(const std::wstring& path);

// Saves the collection into the open collection's file (save as when it has
// none); the file replaced is kept as its ".BAK". True when done, also when
// the user declined to save a position the collection already holds; false
// after a write error (reported) or when no name was chosen.
bool SaveProblemFileCommand();
// Saves the collection under a chosen name; the collection keeps its old name
// and file when that fails.
bool SaveProblemFileAsCommand();

// 0 go on; 1 cancelled or not saved; 255 the changes were dropped and a new,
// never saved problem removed. The question's default button (Enter) is Yes (OK).
std::uint8_t AskSaveChangesOfProblem(bool bNoDiscard);
