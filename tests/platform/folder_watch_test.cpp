/*
 * Checks a folder watch that is armed on one folder and then polled with HasChanged or waited on
 * with WaitForChange, and a reader of file times that gives 0 when there is no readable file. The
 * 2000 ms waits are upper bounds for a slow machine, while a wait that should see nothing is kept
 * short.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/folder_watch.h"
#include "support/temp_folder.h"

using support::WriteFile;

TEST(FolderWatch, SeesAFileWrittenInTheFolder)
{
    support::TTempFolder folder("tq_watch");
    const auto file = folder.Path() / "collection.cp";
    // Written before arming, so the file's creation must not be reported as a change.
    WriteFile(file, "1");

    platform::FolderWatch watch;
    ASSERT_TRUE(watch.Arm(folder.Path()));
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
    support::TTempFolder folder("tq_watch");
    const auto sub = folder.Path() / "sub";
    // Made before arming, because creating it later would itself be a change in the watched
    // folder.
    std::filesystem::create_directories(sub);
    platform::FolderWatch watch;
    ASSERT_TRUE(watch.Arm(folder.Path()));
    WriteFile(sub / "inner.txt", "x");
    EXPECT_FALSE(watch.WaitForChange(200));
}

TEST(FolderWatch, MissingFolderCannotBeArmedAndMovesLeaveTheSourceDisarmed)
{
    support::TTempFolder folder("tq_watch");
    platform::FolderWatch missing;
    EXPECT_FALSE(missing.Arm(folder.Path() / "does-not-exist"));
    EXPECT_FALSE(missing.IsArmed());
    EXPECT_FALSE(missing.HasChanged());
    EXPECT_FALSE(missing.WaitForChange(10));

    platform::FolderWatch first;
    ASSERT_TRUE(first.Arm(folder.Path()));
    // The move carries the armed watch along: `second` sees a write made after it, while `first`
    // must read as disarmed.
    platform::FolderWatch second(std::move(first));
    EXPECT_FALSE(first.IsArmed());
    EXPECT_TRUE(second.IsArmed());
    WriteFile(folder.Path() / "a", "a");
    EXPECT_TRUE(second.WaitForChange(2000));
    second.Close();
    EXPECT_FALSE(second.IsArmed());
}

TEST(FolderWatch, LastWriteTimeOfFiles)
{
    support::TTempFolder folder("tq_watch");
    const auto file = folder.Path() / "f.cp";
    EXPECT_EQ(platform::GetFileLastWriteTime(file), 0);
    EXPECT_EQ(platform::GetFileLastWriteTime(folder.Path()), 0); // a folder is no file
    WriteFile(file, "x");
    const auto t1 = platform::GetFileLastWriteTime(file);
    EXPECT_NE(t1, 0);
    // Moving the time by five seconds makes the difference certain; a second write could fall
    // within the same tick of a coarse file clock.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_NE(platform::GetFileLastWriteTime(file), t1);
    // A file that can no longer be opened for reading reads as time 0 (the superuser opens any file).
    std::filesystem::permissions(file, std::filesystem::perms::none);
    if (::geteuid() != 0)
        EXPECT_EQ(platform::GetFileLastWriteTime(file), 0);
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
}
