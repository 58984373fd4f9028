// The program's folder and the paths below it.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The folder that holds the settings, the logs and the data folders: the
// executable's folder when it is writable, otherwise (an installed copy) the
// user's data folder for the program, see UserDataFolder(). A folder set with
// SetProgramFolder takes precedence over both.
std::filesystem::path ProgramFolder();
// Overrides the program folder, for tests and for an installed copy.
void SetProgramFolder(const std::filesystem::path& folder);

// Folder holding the executable itself, whether writable or not.
std::filesystem::path ExecutableFolder();

// $XDG_DATA_HOME/tarnwick, else ~/.local/share/tarnwick (created on demand;
// an empty path when neither variable names a usable home).
std::filesystem::path UserDataFolder();

// The program folder for an executable in the given folder: that folder when
// it is writable, otherwise the user's data folder (or, failing that, the
// executable's folder all the same).
std::filesystem::path SelectBaseFolder(const std::filesystem::path& executableFolder);

// True when a file can be created in the folder (the folder must exist).
bool IsFolderWritable(const std::filesystem::path& folder);

// Turns a relative name written with either separator (".\\SolvedProblemsDB\\",
// "Precalc\\x.bin", "./a/b") into a path below the program folder. An absolute
// name is returned as it stands.
std::filesystem::path ProgramPath(std::string_view relativeName);

// A file shipped with the program (a sample collection, a help picture): the
// copy below the program folder when there is one, otherwise the one beside
// the executable, which an installed copy keeps read-only.
std::filesystem::path ShippedFilePath(std::string_view relativeName);

// Joins a relative name written with either separator onto a base folder.
std::filesystem::path JoinRelative(const std::filesystem::path& base, std::string_view relativeName);

} // namespace platform
