#include "platform/file_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/process.h"

namespace platform {

namespace {

// Every byte written, retrying short writes and interruptions.
bool WriteAll(int fd, std::string_view contents)
{
    const char* p = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAllAndSync(int fd, std::string_view contents)
{
    return WriteAll(fd, contents) && ::fsync(fd) == 0;
}

} // namespace

namespace {

std::filesystem::path TemporaryBeside(const std::filesystem::path& target, const std::filesystem::path& temporary)
{
    if (!temporary.empty())
        return temporary;
    std::filesystem::path tmp = target;
    tmp += ".tmp" + std::to_string(ProcessId());
    return tmp;
}

// Gives the new file the old one's permissions and its name; the temporary goes on failure.
ReplaceOutcome RenameOver(const std::filesystem::path& tmp, const std::filesystem::path& target,
                          const std::function<void()>& beforeRename)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status oldStatus = fs::status(target, ec);
    if (!ec && fs::is_regular_file(oldStatus))
        fs::permissions(tmp, oldStatus.permissions(), ec);
    if (beforeRename)
        beforeRename();
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return ReplaceOutcome::CannotWrite;
    }
    return ReplaceOutcome::Replaced;
}

} // namespace

ReplaceOutcome ReplaceFileAtomically(const std::filesystem::path& target, std::string_view contents,
                                     const std::filesystem::path& temporary,
                                     const std::function<void()>& beforeRename)
{
    const std::filesystem::path tmp = TemporaryBeside(target, temporary);
    std::error_code ec;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return ReplaceOutcome::CannotCreate;
    bool written = WriteAllAndSync(fd, contents);
    written = ::close(fd) == 0 && written;
    if (!written) {
        std::filesystem::remove(tmp, ec);
        return ReplaceOutcome::CannotWrite;
    }
    return RenameOver(tmp, target, beforeRename);
}

ReplaceOutcome ReplaceFileWithWriter(const std::filesystem::path& target, const std::function<bool(std::FILE*)>& write,
                                     const std::filesystem::path& temporary)
{
    const std::filesystem::path tmp = TemporaryBeside(target, temporary);
    std::error_code ec;
    std::FILE* file = std::fopen(tmp.c_str(), "wb");
    if (file == nullptr)
        return ReplaceOutcome::CannotCreate;
    bool written = write(file);
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    written = ::fsync(::fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
    if (!written) {
        std::filesystem::remove(tmp, ec);
        return ReplaceOutcome::CannotWrite;
    }
    return RenameOver(tmp, target, {});
}

namespace {

// The temporary's descriptor, locked against other copies of the program and closed (which
// releases the lock) when it goes.
class TLockedTemporary {
public:
    ~TLockedTemporary()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Fd() const { return m_fd; }

    // Opens (creating it when absent) and locks the temporary, then empties it. A leftover of a
    // killed save holds no lock and is reused; one locked now belongs to a save under way. The
    // name is checked to still lead to the locked file: a save that held the lock before may
    // have renamed its temporary over its target meanwhile.
    bool Open(const std::filesystem::path& path, ReplaceResult& result)
    {
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd < 0)
                return Fail(path, errno, result);
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
                ::close(fd);
                result = {ReplaceOutcome::CannotCreate, path, "another save is writing it"};
                return false;
            }
            // Other lock errors (a file system without locks) leave the file unlocked: the
            // save goes on, as it would without the lock.
            struct stat opened {}, named {};
            if (::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
                opened.st_ino == named.st_ino && S_ISREG(opened.st_mode)) {
                if (::ftruncate(fd, 0) != 0) {
                    const int error = errno;
                    ::close(fd);
                    return Fail(path, error, result);
                }
                m_fd = fd;
                return true;
            }
            ::close(fd);
        }
        result = {ReplaceOutcome::CannotCreate, path, "it keeps being replaced by another program"};
        return false;
    }

private:
    static bool Fail(const std::filesystem::path& path, int error, ReplaceResult& result)
    {
        result = {ReplaceOutcome::CannotCreate, path, SystemErrorText(error)};
        return false;
    }

    int m_fd = -1;
};

bool WriteAllWithStep(int fd, std::string_view contents, const std::function<void(ReplaceStep)>& onStep)
{
    const std::size_t half = contents.size() / 2;
    if (!WriteAll(fd, contents.substr(0, half)))
        return false;
    if (onStep)
        onStep(ReplaceStep::HalfWritten);
    return WriteAllAndSync(fd, contents.substr(half));
}

// A rename is only durable once the folder holding the names is synced.
void SyncFolderOf(const std::filesystem::path& file)
{
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A synced copy of the file under a new name; false (with errno set) on any failure.
bool CopyAndSync(const std::filesystem::path& from, const std::filesystem::path& to)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    ok = ok && ::fsync(out) == 0;
    const int error = errno;
    ::close(out);
    ::close(in);
    errno = error;
    return ok;
}

// The old target under the backup's name, through a second name staged beside it: the
// backup's name holds a whole file at every moment.
bool ReplaceBackup(const std::filesystem::path& target, const std::filesystem::path& backup,
                   const std::function<void(ReplaceStep)>& onStep, ReplaceResult& result)
{
    const std::filesystem::path staged = BackupStagingPath(backup);
    // A staged name left by a killed save: ours to remove, as we hold the save's lock.
    if (::unlink(staged.c_str()) != 0 && errno != ENOENT) {
        result = {ReplaceOutcome::CannotWrite, staged, SystemErrorText(errno)};
        return false;
    }
    if (::link(target.c_str(), staged.c_str()) != 0 && !CopyAndSync(target, staged)) {
        const int error = errno;
        ::unlink(staged.c_str());
        result = {ReplaceOutcome::CannotWrite, staged, SystemErrorText(error)};
        return false;
    }
    if (onStep)
        onStep(ReplaceStep::BackupStaged);
    if (::rename(staged.c_str(), backup.c_str()) != 0) {
        const int error = errno;
        ::unlink(staged.c_str());
        result = {ReplaceOutcome::CannotWrite, backup, SystemErrorText(error)};
        return false;
    }
    // When the backup already was the old file (a save killed after taking the backup), the
    // two names are links of one file and the rename leaves both.
    ::unlink(staged.c_str());
    SyncFolderOf(backup);
    if (onStep)
        onStep(ReplaceStep::BackupReplaced);
    return true;
}

} // namespace

std::string SystemErrorText(int error)
{
    return std::generic_category().message(error);
}

std::filesystem::path BackupStagingPath(const std::filesystem::path& backup)
{
    std::filesystem::path staged = backup;
    staged += ".saving";
    return staged;
}

ReplaceResult ReplaceFileKeepingBackup(const std::filesystem::path& target, std::string_view contents,
                                       const std::filesystem::path& temporary, const std::filesystem::path& backup,
                                       const std::function<void(ReplaceStep)>& onStep)
{
    ReplaceResult result;
    TLockedTemporary file;
    if (!file.Open(temporary, result))
        return result;
    if (onStep)
        onStep(ReplaceStep::TemporaryOpened);
    const auto failWrite = [&](const std::filesystem::path& failed, int error) {
        ::unlink(temporary.c_str());
        return ReplaceResult{ReplaceOutcome::CannotWrite, failed, SystemErrorText(error)};
    };
    if (!WriteAllWithStep(file.Fd(), contents, onStep))
        return failWrite(temporary, errno);
    // The new file keeps the old one's permissions.
    struct stat old {};
    const bool bOldExists = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (bOldExists)
        ::fchmod(file.Fd(), old.st_mode & 07777);
    if (onStep)
        onStep(ReplaceStep::Written);
    if (bOldExists && !backup.empty() && !ReplaceBackup(target, backup, onStep, result)) {
        ::unlink(temporary.c_str());
        return result;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0)
        return failWrite(target, errno);
    SyncFolderOf(target);
    if (onStep)
        onStep(ReplaceStep::Replaced);
    return result;
}

bool RemoveReplaceLeftovers(const std::filesystem::path& temporary, const std::filesystem::path& backup,
                            std::chrono::seconds minimumAge)
{
    // Without a temporary no save is under way, but one may start at any moment: a staged
    // backup is only removed under the lock, and the next save removes it anyway.
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT;
    struct stat opened {}, named {};
    const bool bOurs = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
                       ::stat(temporary.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
                       opened.st_ino == named.st_ino && S_ISREG(opened.st_mode);
    bool bAllGone = false;
    if (bOurs) {
        if (!backup.empty())
            ::unlink(BackupStagingPath(backup).c_str());
        const auto written = std::chrono::seconds(opened.st_mtim.tv_sec);
        const auto now = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::system_clock::now().time_since_epoch());
        if (now - written >= minimumAge)
            bAllGone = ::unlink(temporary.c_str()) == 0;
    }
    ::close(fd);
    return bAllGone;
}

} // namespace platform
