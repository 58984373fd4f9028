// Replacing a whole file so that a crash or a full disk never leaves a torn one.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

namespace platform {

enum class ReplaceOutcome {
    Replaced,
    CannotCreate, // the temporary file could not be created (no folder, no right)
    CannotWrite,  // writing, syncing or renaming failed; the old file is untouched
};

// Writes the contents to a temporary file beside the target, syncs it to
// disk, gives it the old file's permissions and renames it over the target,
// so that the path holds either the whole old file or the whole new one. The
// temporary is `temporary` when given, else the target's name followed by
// ".tmp" and this process's id (two copies of the program may save at once).
// beforeRename runs once the new contents are safely on disk, just before
// they take the name (a writer keeping a backup copies the old file there).
// On failure the temporary is removed.
ReplaceOutcome ReplaceFileAtomically(const std::filesystem::path& target, std::string_view contents,
                                     const std::filesystem::path& temporary = {},
                                     const std::function<void()>& beforeRename = {});

// The same for contents too large to hold in memory: `write` fills the temporary file through
// the stream and answers whether it succeeded (a false answer, or a stream error, keeps the old
// file and removes the temporary).
ReplaceOutcome ReplaceFileWithWriter(const std::filesystem::path& target, const std::function<bool(std::FILE*)>& write,
                                     const std::filesystem::path& temporary = {});

} // namespace platform
