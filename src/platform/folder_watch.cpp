#include "platform/folder_watch.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FolderWatch::~FolderWatch()
{
    Close();
}

FolderWatch::FolderWatch(FolderWatch&& other) noexcept : m_fd(other.m_fd), m_wd(other.m_wd)
{
    other.m_fd = -1;
    other.m_wd = -1;
}

FolderWatch& FolderWatch::operator=(FolderWatch&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_wd = other.m_wd;
        other.m_fd = -1;
        other.m_wd = -1;
    }
    return *this;
}

bool FolderWatch::Arm(const std::filesystem::path& folder)
{
    Close();
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;
    // Names, sizes and write times of the folder's entries; subfolders are not followed.
    const std::uint32_t mask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY | IN_CLOSE_WRITE |
                               IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    const int wd = inotify_add_watch(fd, folder.c_str(), mask);
    if (wd < 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_wd = wd;
    return true;
}

void FolderWatch::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_wd = -1;
}

bool FolderWatch::Drain()
{
    if (m_fd < 0)
        return false;
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    while (true) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            any = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break; // EAGAIN: the queue is empty
    }
    return any;
}

bool FolderWatch::HasChanged()
{
    return Drain();
}

bool FolderWatch::WaitForChange(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && Drain();
}

std::int64_t GetFileLastWriteTime(const std::filesystem::path& file)
{
    // Read from the file opened for reading, so that one the program can no longer read counts
    // as changed; without blocking, as a pipe under the name would.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat st {};
    const bool bFile = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!bFile)
        return 0;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

} // namespace platform
