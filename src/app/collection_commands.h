// The window's commands on whole collection files: open (by dialog, the
// default or the sample collection), new, save, save as, append the problems
// of another file, remove the problems another file holds, take over the tag
// names of another file. The save of the current problem, the question
// whether to save its changes and the two file dialogs are in
// app/collection_questions.h, which this header includes. User-interface
// thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/collection_questions.h"

std::wstring GetDefaultProblemFilePath();
std::wstring GetSampleProblemsFilePath();

// Opens the file (a dialog when no path is given); with bNewFile a new
// one-problem collection is written there first. Running solves are stopped
// and their threads waited for before any problem is destroyed. A file that
// fails to load leaves the two kings' problem 1 open, without a file.
void OpenProblemFileCommand(const std::optional<std::wstring>& path, bool bNewFile);
void NewProblemFileCommand();
// Asks about running solves only while a solve is pending, and stops them without waiting.
void AppendProblemsOfOtherFile(const std::optional<std::wstring>& path = std::nullopt);
void RemoveProblemsOfOtherFile(const std::optional<std::wstring>& path = std::nullopt);
void JoinTagSetOfOtherFile(const std::optional<std::wstring>& path = std::nullopt);

// Stops every solve and waits for the solve threads (serving the window);
// asks first when any solve runs. False when the user declined, or (the status
// text says so) while a generation or verification of precalculated data runs.
bool StopSolvesBeforeCollectionChange(bool bAskFirst);
