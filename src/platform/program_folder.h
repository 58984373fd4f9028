// The program's folder and the paths below it.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Folder holding the executable (or the one set with SetProgramFolder).
std::filesystem::path ProgramFolder();
// Overrides the program folder, for tests and for an installed copy.
void SetProgramFolder(const std::filesystem::path& folder);

// Turns a relative name written with either separator (".\\SolvedProblemsDB\\",
// "Precalc\\x.bin", "./a/b") into a path below the program folder. An absolute
// name is returned as it stands.
std::filesystem::path ProgramPath(std::string_view relativeName);

// Joins a relative name written with either separator onto a base folder.
std::filesystem::path JoinRelative(const std::filesystem::path& base, std::string_view relativeName);

} // namespace platform
