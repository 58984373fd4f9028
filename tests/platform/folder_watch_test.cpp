#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/folder_watch.h"

namespace {

// A fresh folder below the system's temporary folder, removed with everything in it.
class TempFolder {
public:
    TempFolder()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("tq_watch_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }

private:
    static inline int s_counter = 0;
    std::filesystem::path m_path;
};

void WriteFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

} // namespace

TEST(FolderWatch, SeesAFileWrittenInTheFolder)
{
    TempFolder folder;
    const auto file = folder.path() / "collection.cp";
    WriteFile(file, "1");

    platform::FolderWatch watch;
    ASSERT_TRUE(watch.Arm(folder.path()));
    EXPECT_TRUE(watch.IsArmed());
    EXPECT_FALSE(watch.HasChanged());

    WriteFile(file, "12");
    EXPECT_TRUE(watch.WaitForChange(2000));
    // A change is reported once.
    EXPECT_FALSE(watch.HasChanged());

    std::filesystem::remove(file);
    EXPECT_TRUE(watch.WaitForChange(2000));
}

TEST(FolderWatch, IgnoresChangesInSubfolders)
{
    TempFolder folder;
    const auto sub = folder.path() / "sub";
    std::filesystem::create_directories(sub);
    platform::FolderWatch watch;
    ASSERT_TRUE(watch.Arm(folder.path()));
    WriteFile(sub / "inner.txt", "x");
    EXPECT_FALSE(watch.WaitForChange(200));
}

TEST(FolderWatch, MissingFolderCannotBeArmedAndMovesLeaveTheSourceDisarmed)
{
    TempFolder folder;
    platform::FolderWatch missing;
    EXPECT_FALSE(missing.Arm(folder.path() / "does-not-exist"));
    EXPECT_FALSE(missing.IsArmed());
    EXPECT_FALSE(missing.HasChanged());
    EXPECT_FALSE(missing.WaitForChange(10));

    platform::FolderWatch first;
    ASSERT_TRUE(first.Arm(folder.path()));
    platform::FolderWatch second(std::move(first));
    EXPECT_FALSE(first.IsArmed());
    EXPECT_TRUE(second.IsArmed());
    WriteFile(folder.path() / "a", "a");
    EXPECT_TRUE(second.WaitForChange(2000));
    second.Close();
    EXPECT_FALSE(second.IsArmed());
}

TEST(FolderWatch, LastWriteTimeOfFiles)
{
    TempFolder folder;
    const auto file = folder.path() / "f.cp";
    EXPECT_EQ(platform::GetFileLastWriteTime(file), 0);
    EXPECT_EQ(platform::GetFileLastWriteTime(folder.path()), 0); // a folder is no file
    WriteFile(file, "x");
    const auto t1 = platform::GetFileLastWriteTime(file);
    EXPECT_NE(t1, 0);
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_NE(platform::GetFileLastWriteTime(file), t1);
}
