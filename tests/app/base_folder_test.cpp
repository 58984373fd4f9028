#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_folder.h"
#include "test_folder.h"

namespace {

TEST(BaseFolder, UserDataFolderFollowsXdgDataHome)
{
    const auto dir = MakeTestFolder();
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    EXPECT_EQ(platform::UserDataFolder(), dir / "tarnwick");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "tarnwick"));
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dir);
}

TEST(BaseFolder, InstalledCopyKeepsItsDataInTheUserDataFolder)
{
    const auto dir = MakeTestFolder();
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    ::setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    EXPECT_EQ(platform::SelectBaseFolder(dir), dir);                                  // writable: beside the program
    EXPECT_EQ(platform::SelectBaseFolder(dir / "not-there"), dir / "data" / "tarnwick"); // not writable
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(dir);
}

TEST(BaseFolder, WritableFoldersAreRecognised)
{
    const auto dir = MakeTestFolder();
    EXPECT_TRUE(platform::IsFolderWritable(dir));
    EXPECT_FALSE(platform::IsFolderWritable(dir / "missing"));
    if (::geteuid() != 0) { // root may write anywhere
        ::chmod(dir.c_str(), 0555);
        EXPECT_FALSE(platform::IsFolderWritable(dir));
        ::chmod(dir.c_str(), 0755);
    }
    std::filesystem::remove_all(dir);
}

TEST(BaseFolder, ShippedFilesAreFoundBesideTheExecutableWhenNotCopied)
{
    const auto dir = MakeTestFolder();
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(dir);
    // Not in the program folder: the executable's folder is looked at next.
    EXPECT_EQ(platform::ShippedFilePath("test_app"), platform::ExecutableFolder() / "test_app");
    std::ofstream(dir / "test_app") << "copy";
    EXPECT_EQ(platform::ShippedFilePath("test_app"), dir / "test_app");
    EXPECT_EQ(platform::ShippedFilePath("help.png"), dir / "help.png");
    platform::SetProgramFolder(savedFolder);
    std::filesystem::remove_all(dir);
}

} // namespace
