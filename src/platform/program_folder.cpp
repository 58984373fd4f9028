#include "platform/program_folder.h"

#include <mutex>
#include <system_error>

namespace platform {

namespace {
std::mutex g_folderMutex;
std::filesystem::path g_folder;

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::filesystem::current_path();
    return exe.parent_path();
}
} // namespace

std::filesystem::path ProgramFolder()
{
    std::lock_guard lock(g_folderMutex);
    if (g_folder.empty())
        g_folder = ExecutableFolder();
    return g_folder;
}

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_folder = folder;
}

std::filesystem::path JoinRelative(const std::filesystem::path& base, std::string_view relativeName)
{
    std::filesystem::path result = base;
    std::string part;
    auto flush = [&] {
        if (!part.empty() && part != ".")
            result /= part;
        part.clear();
    };
    if (!relativeName.empty() && relativeName.front() == '/')
        result = "/";
    for (char c : relativeName) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    flush();
    return result;
}

std::filesystem::path ProgramPath(std::string_view relativeName)
{
    if (!relativeName.empty() && relativeName.front() == '/')
        return JoinRelative("/", relativeName);
    return JoinRelative(ProgramFolder(), relativeName);
}

} // namespace platform
