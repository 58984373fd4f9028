// The program's folder and the paths below it.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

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
// it is writable, otherwise the user's data folder when it can be made and
// written, failing both the executable's folder all the same (the program
// then keeps nothing, see IsProgramFolderWritable).
std::filesystem::path SelectBaseFolder(const std::filesystem::path& executableFolder);

// Whether the program folder can be written. False for a read-only install
// whose user has no usable home: settings, logs and solved positions are
// then not kept, and the user is told once.
bool IsProgramFolderWritable();
// The folders looked at for the program folder, in order: the one set with
// SetProgramFolder, or the executable's folder and the user's data folder
// (when a home names one).
std::vector<std::filesystem::path> ProgramFolderCandidates();

// Where the lock file of the single-instance check goes: the user's runtime
// folder ($XDG_RUNTIME_DIR), else the program folder, else the system's
// temporary folder, whichever can be written first.
std::filesystem::path InstanceLockFolder();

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
