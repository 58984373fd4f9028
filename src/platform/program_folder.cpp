#include "platform/program_folder.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::mutex g_folderMutex;
// The folder set with SetProgramFolder (empty: none).
std::filesystem::path g_setFolder;
// The choice for the executable, made at the first question, and the
// executable's folder it was made for.
std::optional<TProgramFolders> g_chosen;
std::filesystem::path g_chosenFor;

// An environment variable that names an absolute folder; empty otherwise
// (the XDG rules say a relative value is to be ignored).
std::filesystem::path AbsoluteFolderFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return {};
    return value;
}

// $variable/tarnwick, else $HOME/<below home>/tarnwick, else the fallback.
std::filesystem::path UserFolder(const char* variable, const char* belowHome, const std::filesystem::path& fallback)
{
    std::filesystem::path root = AbsoluteFolderFromEnvironment(variable);
    if (root.empty()) {
        const std::filesystem::path home = AbsoluteFolderFromEnvironment("HOME");
        if (home.empty())
            return fallback;
        root = JoinRelative(home, belowHome);
    }
    return root / kUserFolderName;
}

bool IsRegularFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Makes a folder of the user's (and its parents) when missing; as the XDG
// rules ask, only the user may enter the folders made.
void MakeUserFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec))
        return;
    std::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        if (!std::filesystem::is_directory(partial, ec))
            ::mkdir(partial.c_str(), 0700);
    }
}

// A kind's folder of this run, made when it is the user's.
std::filesystem::path FolderOfKind(std::filesystem::path TProgramFolders::*kind)
{
    const TProgramFolders folders = ProgramFolders();
    if (!folders.singleFolder)
        MakeUserFolder(folders.*kind);
    return folders.*kind;
}

std::filesystem::path PathBelow(const std::filesystem::path& folder, std::string_view relativeName)
{
    if (!relativeName.empty() && relativeName.front() == '/')
        return JoinRelative("/", relativeName);
    return JoinRelative(folder, relativeName);
}

} // namespace

TProgramFolders ChooseProgramFolders(const std::filesystem::path& executableFolder)
{
    if (IsRegularFile(executableFolder / kPortableMarkerName))
        return {executableFolder, executableFolder, executableFolder, true};
    TProgramFolders folders;
    folders.settings = UserFolder("XDG_CONFIG_HOME", ".config", executableFolder);
    folders.data = UserFolder("XDG_DATA_HOME", ".local/share", executableFolder);
    folders.logs = UserFolder("XDG_STATE_HOME", ".local/state", executableFolder);
    return folders;
}

TProgramFolders ProgramFolders()
{
    std::lock_guard lock(g_folderMutex);
    if (!g_setFolder.empty())
        return {g_setFolder, g_setFolder, g_setFolder, true};
    if (!g_chosen) {
        g_chosenFor = ExecutableFolder();
        g_chosen = ChooseProgramFolders(g_chosenFor);
    }
    return *g_chosen;
}

void ChooseProgramFoldersFor(const std::filesystem::path& executableFolder)
{
    std::lock_guard lock(g_folderMutex);
    g_chosenFor = executableFolder;
    g_chosen = ChooseProgramFolders(executableFolder);
}

std::filesystem::path SettingsFolder() { return FolderOfKind(&TProgramFolders::settings); }
std::filesystem::path DataFolder() { return FolderOfKind(&TProgramFolders::data); }
std::filesystem::path LogFolder() { return FolderOfKind(&TProgramFolders::logs); }

std::filesystem::path SettingsPath(std::string_view relativeName) { return PathBelow(SettingsFolder(), relativeName); }
std::filesystem::path DataPath(std::string_view relativeName) { return PathBelow(DataFolder(), relativeName); }
std::filesystem::path LogPath(std::string_view relativeName) { return PathBelow(LogFolder(), relativeName); }

void SetProgramFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(g_folderMutex);
    g_setFolder = folder;
    // Back to the automatic choice: made afresh, from the environment of now.
    if (folder.empty())
        g_chosen.reset();
}

std::filesystem::path ProgramFolder()
{
    std::lock_guard lock(g_folderMutex);
    return g_setFolder;
}

std::filesystem::path ExecutableFolder()
{
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty())
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

bool CarryOverSettingsFile(std::string_view name)
{
    const TProgramFolders folders = ProgramFolders();
    std::filesystem::path executableFolder;
    {
        std::lock_guard lock(g_folderMutex);
        executableFolder = g_chosenFor;
    }
    const std::filesystem::path old = PathBelow(executableFolder, name);
    std::error_code ec;
    // A settings folder that is there already has had its chance: the old
    // file is carried over once, not again after the user removed the copy.
    if (folders.singleFolder || !IsRegularFile(old) || std::filesystem::exists(folders.settings, ec))
        return false;
    const std::filesystem::path target = PathBelow(SettingsFolder(), name);
    return std::filesystem::copy_file(old, target, std::filesystem::copy_options::none, ec) && !ec;
}

bool IsFolderWritable(const std::filesystem::path& folder)
{
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return false;
    // access() answers for the real user; that is who writes the files.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsProgramFolderWritable()
{
    return IsFolderWritable(SettingsFolder()) && IsFolderWritable(DataFolder()) && IsFolderWritable(LogFolder());
}

std::vector<std::filesystem::path> ProgramFolderCandidates()
{
    const TProgramFolders folders = ProgramFolders();
    std::vector<std::filesystem::path> result;
    for (const auto* folder : {&folders.settings, &folders.data, &folders.logs}) {
        bool seen = false;
        for (const auto& earlier : result)
            seen = seen || earlier == *folder;
        if (!seen)
            result.push_back(*folder);
    }
    return result;
}

std::filesystem::path InstanceLockFolder()
{
    const std::filesystem::path runtime = AbsoluteFolderFromEnvironment("XDG_RUNTIME_DIR");
    if (IsFolderWritable(runtime))
        return runtime;
    if (const auto logs = LogFolder(); IsFolderWritable(logs))
        return logs;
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

std::filesystem::path ShippedFilePath(std::string_view relativeName)
{
    if (!relativeName.empty() && relativeName.front() == '/')
        return JoinRelative("/", relativeName);
    std::error_code ec;
    if (const auto set = ProgramFolder(); !set.empty()) {
        const auto inSet = JoinRelative(set, relativeName);
        if (std::filesystem::exists(inSet, ec))
            return inSet;
    }
    const auto exeFolder = ExecutableFolder();
    const auto beside = JoinRelative(exeFolder, relativeName);
    if (std::filesystem::exists(beside, ec))
        return beside;
    const auto installed = JoinRelative(exeFolder.parent_path() / "share" / kUserFolderName, relativeName);
    if (std::filesystem::exists(installed, ec))
        return installed;
    // Missing everywhere: the name where the program looks first.
    return ProgramFolder().empty() ? beside : JoinRelative(ProgramFolder(), relativeName);
}

} // namespace platform
