// What the window's commands ask before they change or leave the current
// problem, and how they choose a file: the question whether to save the
// current problem's changes and the two file dialogs. The collection commands
// (app/collection_commands.h) answer them; the commands below those ask
// through this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The file dialogs; the chosen path, empty when cancelled.
std::wstring ShowOpenFileDialog(const std::wstring& extension);
std::wstring ShowSaveFileDialog(const std::wstring& extension);
// Replaces the dialogs (tests answer them); an empty handler restores them.
using TFileDialogHandler = std::function<std::wstring(bool bSave, const std::wstring& extension)>;
void SetFileDialogHandler(TFileDialogHandler handler);

// 0 go on; 1 cancelled or not saved; 255 the changes were dropped and a new,
// never saved problem removed.
std::uint8_t AskSaveChangesOfProblem(bool bNoDiscard);
