// Change notifications on one folder (not its subfolders).
#pragma once

#include <cstdint>
#include <filesystem>

namespace platform {

// Watches a folder for changes of file names, folder names, sizes and write times. The shell
// polls HasChanged() before each message; a change seen once is not reported again.
class FolderWatch {
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    // The other watch is left disarmed.
    FolderWatch(FolderWatch&& other) noexcept;
    FolderWatch& operator=(FolderWatch&& other) noexcept;

    // Starts watching the folder (closing any earlier watch); false when it cannot be watched.
    bool Arm(const std::filesystem::path& folder);
    void Close();
    bool IsArmed() const { return m_fd >= 0; }

    // True when something changed in the folder since the last call (or since Arm); never blocks.
    bool HasChanged();
    // Waits up to timeoutMs for a change; true when one came.
    bool WaitForChange(int timeoutMs);

private:
    // Drains the queued notifications; true when there was at least one.
    bool Drain();

    int m_fd = -1;
    int m_wd = -1;
};

// Last write time of a file in nanoseconds since the epoch, 0 when it cannot be read.
std::int64_t GetFileLastWriteTime(const std::filesystem::path& file);

} // namespace platform
