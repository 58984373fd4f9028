#include "app/file_utils.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "app/text_utils.h"
#include "platform/critical_section.h"
#include "platform/program_folder.h"
#include "platform/system_info.h"

namespace fs = std::filesystem;

namespace {

fs::path WidePath(const std::wstring& path) { return fs::path(WideToNarrow(path)); }

bool IsExistingFile(const fs::path& path)
{
    std::error_code ec;
    auto status = fs::status(path, ec);
    return !ec && fs::exists(status) && !fs::is_directory(status);
}

bool NameIsTaken(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Moves the file to its backup name; the numbered names are tried while the
// plain ".BAK" is still taken.
void MoveToBackup(const fs::path& file, bool deleteOld)
{
    if (!IsExistingFile(file))
        return;
    fs::path backup = file;
    backup += ".BAK";
    std::error_code ec;
    if (deleteOld && IsExistingFile(backup))
        fs::remove(backup, ec);
    // A folder of a backup's name counts as taken too: moving the file onto it would fail and keep no backup.
    if (NameIsTaken(backup)) {
        for (unsigned n = 1;; ++n) {
            fs::path candidate = file;
            candidate += ".BAK" + std::to_string(n);
            if (!NameIsTaken(candidate)) {
                backup = candidate;
                break;
            }
        }
    }
    fs::rename(file, backup, ec);
}

platform::CriticalSection g_directoryCacheLock(4000);
std::map<std::wstring, bool> g_directoryCache;

} // namespace

std::int64_t GetFileSizeOfPath(const std::wstring& path)
{
    fs::path p = WidePath(path);
    std::ifstream in(p, std::ios::binary);
    if (!in || !IsExistingFile(p))
        return -1;
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool FileExistsW(const wchar_t* path)
{
    return path && IsExistingFile(WidePath(path));
}

bool FileExistsNarrow(const char* path)
{
    if (!path || !*path)
        return false;
    const fs::path p = WidePath(CStrToWideViaString(path));
    std::error_code ec;
    if (fs::is_regular_file(p, ec))
        return false;
    // Anything else at the path (nothing, a folder) is tried: the empty file made here holds the
    // name for the writer that asked.
    std::FILE* f = std::fopen(p.c_str(), "w");
    if (!f)
        return false;
    return std::fclose(f) == 0;
}

bool FileExistsCached(const std::wstring& path)
{
    {
        TCriticalSectionLock lock(g_directoryCacheLock);
        auto it = g_directoryCache.find(path);
        if (it != g_directoryCache.end())
            return it->second;
    }
    std::error_code ec;
    const bool isDirectory = fs::is_directory(WidePath(path), ec) && !ec;
    TCriticalSectionLock lock(g_directoryCacheLock);
    g_directoryCache[path] = isDirectory;
    return isDirectory;
}

std::uint64_t GetTotalPhysicalMemory() { return platform::TotalPhysicalMemory(); }

bool ReadWholeFile(const wchar_t* path, char** buffer, std::size_t* length)
{
    if (!path || !buffer || !length)
        return false;
    const std::int64_t size = GetFileSizeOfPath(path);
    if (size <= 0)
        return false;
    const std::size_t bytes = static_cast<std::size_t>(size);
    if (*buffer == nullptr || *length < bytes) {
        void* grown = std::realloc(*buffer, bytes + 16);
        if (!grown)
            return false;
        *buffer = static_cast<char*>(grown);
    }
    *length = bytes;
    std::FILE* f = std::fopen(WidePath(path).c_str(), "rb");
    if (!f)
        return false;
    const std::size_t read = std::fread(*buffer, 1, bytes, f);
    std::fclose(f);
    return read == bytes;
}

void RenameToBAK(const char* path, bool deleteOld)
{
    if (path && *path)
        MoveToBackup(WidePath(CStrToWide(path)), deleteOld);
}

void RenameToBAKW(const wchar_t* path)
{
    if (path && *path)
        MoveToBackup(WidePath(path), true);
}

bool WriteTextToTmpFile(std::string& name, const std::wstring* text, bool xFlag)
{
    // The name comes from the program, but never let it leave the folder.
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "..")
        return false;
    const fs::path folder = platform::DataPath("tmp");
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        fs::create_directories(folder, ec);
    fs::path candidate;
    for (unsigned n = 1;; ++n) {
        candidate = folder / (name + std::to_string(n) + (xFlag ? ".cpx" : ".cp"));
        if (!IsExistingFile(candidate))
            break;
    }
    std::FILE* f = std::fopen(candidate.c_str(), "a");
    if (!f)
        return false;
    if (text) {
        // Line breaks are written as carriage return and line feed, as the
        // collection reader of any platform accepts.
        std::string body = "UTF-8\n\n" + WideToNarrow(*text);
        std::string out;
        out.reserve(body.size() + body.size() / 16);
        for (char c : body) {
            if (c == '\n')
                out += '\r';
            out += c;
        }
        std::fwrite(out.data(), 1, out.size(), f);
    }
    const bool ok = std::fclose(f) == 0;
    if (ok)
        name = candidate.string();
    return ok;
}
