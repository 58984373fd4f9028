// Where the program's files go: the one place that answers it.
//
// By default a user's files follow the XDG base directories:
//   settings ("options.ini")            $XDG_CONFIG_HOME/tarnwick   (~/.config/tarnwick)
//   data (SolvedProblemsDB/, Precalc/,
//     SavedTmpRegisterData/, SavedTmpSyzygyData/, the default collection, ...)
//                                       $XDG_DATA_HOME/tarnwick     (~/.local/share/tarnwick)
//   logs (the program log, Search*.log, RegressionTest.log, MovesLogger files, ...)
//                                       $XDG_STATE_HOME/tarnwick    (~/.local/state/tarnwick)
//   the lock file of the instance check $XDG_RUNTIME_DIR, else a folder of the user's
// A file named "portable" beside the executable keeps all of them beside the
// executable instead. Files shipped with the program (sample collections, help,
// readme, images) are read from the program's own folder, never written.
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

namespace platform {

// The marker file beside the executable that keeps every file there.
inline constexpr const char* kPortableMarkerName = "portable";
// The program's folder below each base directory.
inline constexpr const char* kUserFolderName = "tarnwick";

// The folders of one run, one per kind of file.
struct TProgramFolders {
    std::filesystem::path settings;
    std::filesystem::path data;
    std::filesystem::path logs;
    // Every kind in one folder given beforehand (the portable marker, or a
    // folder set with SetProgramFolder): nothing is created there.
    bool singleFolder = false;
};

// The folders for an executable in the given folder, from the portable marker
// and the environment (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_STATE_HOME, HOME;
// relative values are ignored, as the XDG rules ask). A kind whose variable
// and HOME both fail goes beside the executable. Creates nothing.
TProgramFolders ChooseProgramFolders(const std::filesystem::path& executableFolder);

// The folders of this run: those set with SetProgramFolder, else those chosen
// for the executable at the first call.
TProgramFolders ProgramFolders();
// Makes the choice of this run now, for an executable in the given folder
// (the program's own folder is taken at the first question otherwise); tests
// use it with a folder and an environment of their own.
void ChooseProgramFoldersFor(const std::filesystem::path& executableFolder);

// Each kind's folder, created (with its parents) when it is a folder of the
// user's that is not there yet.
std::filesystem::path SettingsFolder();
std::filesystem::path DataFolder();
std::filesystem::path LogFolder();

// A name written with either separator ("SolvedProblemsDB\\x.cpdb",
// "./a/b") below the kind's folder; an absolute name stands as it is.
std::filesystem::path SettingsPath(std::string_view relativeName);
std::filesystem::path DataPath(std::string_view relativeName);
std::filesystem::path LogPath(std::string_view relativeName);

// Keeps every kind of file in the one folder (tests, tools with a folder of
// their own); an empty path goes back to the choice for the executable.
void SetProgramFolder(const std::filesystem::path& folder);
// The folder set with SetProgramFolder; empty while each kind has its own
// folder (so that a caller can put back what it found).
std::filesystem::path ProgramFolder();

// Folder holding the executable itself, whether writable or not.
std::filesystem::path ExecutableFolder();

// Copies an old settings file of the name from beside the executable (where
// earlier versions kept it) into the settings folder, when that folder is not
// there yet: so the copy is made once, at the first run that uses the folder.
// Nothing is done while every kind stays beside the executable. True when a
// copy was made.
bool CarryOverSettingsFile(std::string_view name);

// Whether the settings, data and log folders can all be written (made when
// missing). False for a read-only portable copy, or a user without a usable
// home: settings, logs and solved positions are then not kept, and the user
// is told once.
bool IsProgramFolderWritable();
// The folders the program writes to, without repeats, for telling the user.
std::vector<std::filesystem::path> ProgramFolderCandidates();

// Where the lock file of the single-instance check goes: the user's runtime
// folder ($XDG_RUNTIME_DIR), else the log folder, else the system's temporary
// folder, whichever can be written first.
std::filesystem::path InstanceLockFolder();

// True when a file can be created in the folder (the folder must exist).
bool IsFolderWritable(const std::filesystem::path& folder);

// A file shipped with the program (a sample collection, a help picture): the
// copy in the folder set with SetProgramFolder when there is one there, else
// the one beside the executable, else the one in the installed share folder
// (../share/tarnwick beside a bin folder).
std::filesystem::path ShippedFilePath(std::string_view relativeName);

// Joins a relative name written with either separator onto a base folder.
std::filesystem::path JoinRelative(const std::filesystem::path& base, std::string_view relativeName);

} // namespace platform
