// Opening the help picture and the readme with the desktop's viewer, and starting another
// instance of the program on a collection file. Paths travel as single arguments, never
// through a shell, so blanks and shell characters in them are harmless.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct TBoardView;

inline constexpr const char* kHelpPictureFile = "help.png";
inline constexpr const char* kReadmeFile = "readme.txt";
// The text the help picture shows, beside it in the program's own viewer.
inline constexpr const char* kHelpTextFile = "help_text.txt";

// What starts processes: opens a document with its viewer, or runs a program with its
// arguments (argv[0] the program) in the given folder. Tests replace them; empty restores
// the real ones. Both answer whether the start succeeded.
struct TProcessLauncher {
    std::function<bool(const std::filesystem::path& document)> openDocument;
    std::function<bool(const std::vector<std::wstring>& argv, const std::filesystem::path& folder)> run;
};
void SetProcessLauncher(TProcessLauncher launcher);

// The help picture and the readme shipped with the program (the program folder's copy, else
// the one beside the executable), opened with the desktop's viewer or, when none opens
// them, in the program's own window (the picture with its text); false when neither shows
// it, without a word.
bool OpenHelpPicture();
bool OpenReadme();
// Starts the program's own executable with the path as its only argument, in the program
// folder (a new instance opens the collection it is given).
bool StartNewInstanceWithPath(const std::filesystem::path& collection);

// The position of the line under analysis that the mouse is over (the progress panel's
// preview) handed to a new instance: a one-problem collection "tmp/<number>_<k>.cp" (".cpx" in
// comment compatibility mode) below the program folder, numbered 1, its description prefixed
// with the moves played; the new instance is started on it. False when nothing is hovered, the
// file cannot be written or the program cannot be started.
bool OpenPositionInNewInstance(const TBoardView& board);
