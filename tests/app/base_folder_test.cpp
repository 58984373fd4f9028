/*
 * Checks which folder the platform layer chooses for the program's data, how it judges a folder
 * writable, and where it looks for shipped files. Each test works in a temporary folder, but the
 * environment variables and the folder set with SetProgramFolder are shared by the whole process.
 * A test that changes them therefore saves the old value first and puts it back at the end, for
 * XDG_DATA_HOME through the scope of a TXdgDataHome object.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_folder.h"
#include "support/temp_folder.h"

namespace {

// Points XDG_DATA_HOME at a folder for one test and restores the old value.
class TXdgDataHome {
public:
    explicit TXdgDataHome(const std::filesystem::path& folder)
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        m_hadOld = old != nullptr;
        // Copied before setenv runs, because the pointer from getenv may not survive a change of
        // the environment.
        m_old = old ? old : "";
        ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    ~TXdgDataHome()
    {
        if (m_hadOld)
            ::setenv("XDG_DATA_HOME", m_old.c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

private:
    // Tells an unset variable from one set to an empty text; m_old is empty in both cases.
    bool m_hadOld;
    std::string m_old;
};

TEST(BaseFolder, UserDataFolderFollowsXdgDataHome)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    {
        const TXdgDataHome xdg(dir);
        EXPECT_EQ(platform::UserDataFolder(), dir / "tarnwick");
        // The test never creates this folder, so asking for its path must have done so.
        EXPECT_TRUE(std::filesystem::is_directory(dir / "tarnwick"));
    }
}

TEST(BaseFolder, InstalledCopyKeepsItsDataInTheUserDataFolder)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    {
        const TXdgDataHome xdg(dir / "data");
        EXPECT_EQ(platform::SelectBaseFolder(dir), dir);                                  // writable: beside the program
        EXPECT_EQ(platform::SelectBaseFolder(dir / "not-there"), dir / "data" / "tarnwick"); // not writable
    }
}

// Neither the executable's folder nor the user's data folder can be written:
// the choice says so (the executable's folder, unwritable) and names both
// folders, and the lock file of the instance check goes elsewhere.
TEST(BaseFolder, WithoutAnyWritableFolderTheChoiceSaysSo)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    // A regular file where a parent folder is needed: no folder can be created below it, not even
    // by root.
    std::ofstream(dir / "file") << "not a folder";
    const auto savedFolder = platform::ProgramFolder();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = runtime ? runtime : "";
    {
        const TXdgDataHome xdg(dir / "file" / "share"); // a home that cannot hold folders
        const auto readOnlyInstall = dir / "not-there";
        const auto chosen = platform::SelectBaseFolder(readOnlyInstall);
        EXPECT_EQ(chosen, readOnlyInstall);
        EXPECT_FALSE(platform::IsFolderWritable(chosen));

        // With no program folder set, the candidates are the executable's folder and then the
        // user's data folder; once one is set, as below, it is the only candidate.
        platform::SetProgramFolder({});
        const auto candidates = platform::ProgramFolderCandidates();
        ASSERT_EQ(candidates.size(), 2u);
        EXPECT_EQ(candidates[0], platform::ExecutableFolder());
        EXPECT_EQ(candidates[1], dir / "file" / "share" / "tarnwick");

        platform::SetProgramFolder(readOnlyInstall);
        EXPECT_FALSE(platform::IsProgramFolderWritable());
        EXPECT_EQ(platform::ProgramFolderCandidates(), std::vector<std::filesystem::path>{readOnlyInstall});
        ::unsetenv("XDG_RUNTIME_DIR");
        // Without a runtime folder the lock goes to the system's temporary folder; with one, it
        // goes there.
        EXPECT_EQ(platform::InstanceLockFolder(), std::filesystem::temp_directory_path());
        ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
        EXPECT_EQ(platform::InstanceLockFolder(), dir);
    }
    // The pointer serves only as a null test here; the text comes from the copy.
    if (runtime)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    platform::SetProgramFolder(savedFolder);
}

TEST(BaseFolder, WritableFoldersAreRecognised)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    EXPECT_TRUE(platform::IsFolderWritable(dir));
    EXPECT_FALSE(platform::IsFolderWritable(dir / "missing"));
    if (::geteuid() != 0) { // root may write anywhere
        ::chmod(dir.c_str(), 0555);
        // Mode 0555 allows listing and entering but not writing. Mode 0755 afterwards lets the
        // temporary folder be cleaned up.
        EXPECT_FALSE(platform::IsFolderWritable(dir));
        ::chmod(dir.c_str(), 0755);
    }
}

TEST(BaseFolder, ShippedFilesAreFoundBesideTheExecutableWhenNotCopied)
{
    const support::TTempFolder scratch("tq_app");
    const auto& dir = scratch.Path();
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(dir);
    // Not in the program folder: the executable's folder is looked at next.
    EXPECT_EQ(platform::ShippedFilePath("test_app"), platform::ExecutableFolder() / "test_app");
    // The unnamed stream closes at the end of the statement, so the file exists before the next
    // lookup, where the program folder now wins.
    std::ofstream(dir / "test_app") << "copy";
    EXPECT_EQ(platform::ShippedFilePath("test_app"), dir / "test_app");
    // A name found in neither folder still yields a path, the one in the program folder.
    EXPECT_EQ(platform::ShippedFilePath("help.png"), dir / "help.png");
    platform::SetProgramFolder(savedFolder);
}

} // namespace
