// Scratch folders and files for the tests that touch the file system.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>
#include <system_error>

#include "platform/program_folder.h"

namespace support {

// A fresh, empty folder below the system's temporary folder, removed with
// everything in it when the object goes. The name holds the prefix, the
// process id and a counter, so neither two folders of one run nor test
// processes running side by side ever share one.
class TTempFolder {
public:
    explicit TTempFolder(const std::string& prefix)
        : m_path(std::filesystem::temp_directory_path() /
                 (prefix + "_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++)))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TTempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path Path(const std::string& name) const { return m_path / name; }

private:
    static inline std::atomic<int> s_counter{0};
    std::filesystem::path m_path;
};

// The lines of a text file (none when it cannot be read).
inline std::vector<std::string> ReadTextLines(const std::filesystem::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A fresh folder that is the program's folder (where logs and settings go)
// for the object's lifetime; the folder set before (or the default choice,
// when none was set) comes back after, so that one may hold another.
class TTempProgramFolder {
public:
    explicit TTempProgramFolder(const std::string& prefix) : m_folder(prefix), m_before(platform::ProgramFolder())
    {
        platform::SetProgramFolder(m_folder.Path());
    }
    ~TTempProgramFolder() { platform::SetProgramFolder(m_before); }
    TTempProgramFolder(const TTempProgramFolder&) = delete;
    TTempProgramFolder& operator=(const TTempProgramFolder&) = delete;

    const std::filesystem::path& Path() const { return m_folder.Path(); }

private:
    TTempFolder m_folder;
    std::filesystem::path m_before;
};

// Replaces the file's content with the bytes.
inline void WriteFile(const std::filesystem::path& file, const std::string& bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

} // namespace support
