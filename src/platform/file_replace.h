// Replacing a whole file so that a crash or a full disk never leaves a torn one.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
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

// The moments of a replacement that keeps a backup, in the order they come. At each of
// them the target holds a whole version (the old one until Replaced, then the new one),
// and so does the backup once it exists (the one before the old version until
// BackupReplaced, then the old version).
enum class ReplaceStep {
    TemporaryOpened, // the temporary is ours (a leftover of a killed save is reused) and empty
    HalfWritten,     // half of the new contents are in the temporary
    Written,         // the new contents are whole and synced in the temporary
    BackupStaged,    // the old file is also reachable under the backup's temporary name
    BackupReplaced,  // the backup's name holds the old file
    Replaced,        // the target's name holds the new file
};

struct ReplaceResult {
    ReplaceOutcome outcome = ReplaceOutcome::Replaced;
    std::filesystem::path failedFile; // the file that could not be created or written
    std::string reason;               // the system's words for the failure, empty on success
};

// As ReplaceFileAtomically, keeping the old target (when there is one) under the backup
// name without ever leaving a torn backup: the old file gets a second name beside the
// backup (a hard link, or a synced copy where links are refused) that is renamed over
// the backup before the new file is renamed over the target. A kill at any moment
// therefore leaves whole files under both names (see ReplaceStep).
//
// The temporary is created and locked; a temporary left by a killed save is reused,
// one that another program is writing at this moment (locked) fails the replacement.
// onStep, when given, is called at each step (tests stop the program there).
ReplaceResult ReplaceFileKeepingBackup(const std::filesystem::path& target, std::string_view contents,
                                       const std::filesystem::path& temporary, const std::filesystem::path& backup,
                                       const std::function<void(ReplaceStep)>& onStep = {});

// The temporary name under which ReplaceFileKeepingBackup stages the backup.
std::filesystem::path BackupStagingPath(const std::filesystem::path& backup);

// Removes the temporaries that ReplaceFileKeepingBackup left when it was killed, when they
// are older than minimumAge and no replacement is writing them now. False when any is kept.
bool RemoveReplaceLeftovers(const std::filesystem::path& temporary, const std::filesystem::path& backup,
                            std::chrono::seconds minimumAge);

// The system's text for an error number ("Permission denied").
std::string SystemErrorText(int error);

} // namespace platform
