#include "platform/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "platform/process.h"

namespace platform {

namespace {

// Every byte written (retrying short writes and interruptions), then synced.
bool WriteAllAndSync(int fd, std::string_view contents)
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
    return ::fsync(fd) == 0;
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

} // namespace platform
