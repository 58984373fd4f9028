#include "platform/program_folder.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include <unistd.h>

namespace platform {

namespace {
std::mutex g_folderMutex;
std::filesystem::path g_folder;
bool g_folderSetByCaller = false;

constexpr const char* kProgramDataFolderName = "tarnwick";

// $XDG_DATA_HOME/tarnwick or ~/.local/share/tarnwick, not created; empty
// when neither variable names an absolute folder.
std::filesystem::path UserDataFolderPath()
{
    std::filesystem::path root;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        root = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/')
            return {};
        root = std::filesystem::path(home) / ".local" / "share";
    }
    return root / kProgramDataFolderName;
}

} // namespace

std::filesystem::path SelectBaseFolder(const std::filesystem::path& executableFolder)
{
    if (IsFolderWritable(executableFolder))
        return executableFolder;
    auto dataFolder = UserDataFolder();
    return IsFolderWritable(dataFolder) ? dataFolder : executableFolder;
}

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

bool IsFolderWritable(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return false;
    // access() answers for the real user; that is who writes the files.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

std::filesystem::path UserDataFolder()
{
    auto folder = UserDataFolderPath();
    if (folder.empty())
        return {};
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::filesystem::path ProgramFolder()
{
    std::lock_guard lock(g_folderMutex);
    if (g_folder.empty())
        g_folder = SelectBaseFolder(ExecutableFolder());
    return g_folder;
}

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_folder = folder;
    g_folderSetByCaller = !folder.empty();
}

bool IsProgramFolderWritable() { return IsFolderWritable(ProgramFolder()); }

std::vector<std::filesystem::path> ProgramFolderCandidates()
{
    {
        std::lock_guard lock(g_folderMutex);
        if (g_folderSetByCaller)
            return {g_folder};
    }
    std::vector<std::filesystem::path> folders{ExecutableFolder()};
    if (auto dataFolder = UserDataFolderPath(); !dataFolder.empty())
        folders.push_back(dataFolder);
    return folders;
}

std::filesystem::path InstanceLockFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && IsFolderWritable(runtime))
        return runtime;
    if (IsProgramFolderWritable())
        return ProgramFolder();
    std::error_code ec;
    return std::filesystem::temp_directory_path(ec);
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

std::filesystem::path ShippedFilePath(std::string_view relativeName)
{
    auto inBase = ProgramPath(relativeName);
    std::error_code ec;
    if (std::filesystem::exists(inBase, ec))
        return inBase;
    if (!relativeName.empty() && relativeName.front() == '/')
        return inBase;
    auto beside = JoinRelative(ExecutableFolder(), relativeName);
    return std::filesystem::exists(beside, ec) ? beside : inBase;
}

} // namespace platform
