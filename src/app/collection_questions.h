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

// How a save ended: written (or left alone at the user's word that the same
// position is already in the file), declined at a question that protects a
// file on disk (another program's version, another file, a write-protected
// file), or failed (a write error, or no name chosen).
enum class TSaveOutcome { Saved, Declined, Failed };

// Saves the current problem into the open collection's file (save as when it
// has none). A file that another program changed since it was read or last
// saved, or that is write-protected, is replaced only when the user says so.
TSaveOutcome SaveProblemFileWithOutcome();
// The same; true only when saved.
bool SaveProblemFileCommand();
// Saves the collection under a chosen name; the collection keeps its old name
// and file when that fails.
TSaveOutcome SaveProblemFileAsWithOutcome();
bool SaveProblemFileAsCommand();

// 0 go on; 1 cancelled or not saved; 255 the changes were dropped and a new,
// never saved problem removed. The question's default button (Enter) is Yes (OK).
std::uint8_t AskSaveChangesOfProblem(bool bNoDiscard);
