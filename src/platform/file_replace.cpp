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

ReplaceOutcome ReplaceFileAtomically(const std::filesystem::path& target, std::string_view contents,
                                     const std::filesystem::path& temporary,
                                     const std::function<void()>& beforeRename)
{
    namespace fs = std::filesystem;
    fs::path tmp = temporary;
    if (tmp.empty()) {
        tmp = target;
        tmp += ".tmp" + std::to_string(ProcessId());
    }
    std::error_code ec;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return ReplaceOutcome::CannotCreate;
    bool written = WriteAllAndSync(fd, contents);
    written = ::close(fd) == 0 && written;
    if (!written) {
        fs::remove(tmp, ec);
        return ReplaceOutcome::CannotWrite;
    }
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

} // namespace platform
