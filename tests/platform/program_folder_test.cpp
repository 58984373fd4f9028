#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/program_folder.h"
#include "support/scoped_environment.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool IsEmptyFolder(const fs::path& folder) { return fs::is_directory(folder) && fs::is_empty(folder); }

// A user with a fresh home (no XDG variables set) and a program folder of
// its own; afterwards the run's folders are chosen afresh for the test program.
class ProgramFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(m_home);
        fs::create_directories(m_exe);
        m_env.Set("HOME", m_home.string());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            m_env.Unset(name);
        m_savedFolder = platform::ProgramFolder();
        platform::SetProgramFolder({});
    }
    void TearDown() override { platform::SetProgramFolder(m_savedFolder); }

    const support::TTempFolder m_scratch{"tq_program_folder"};
    const fs::path m_home = m_scratch.Path("home");
    const fs::path m_exe = m_scratch.Path("opt-tarnwick");
    support::TScopedEnvironment m_env;
    fs::path m_savedFolder;
};

TEST_F(ProgramFolders, AFreshHomeGetsTheXdgFolders)
{
    const platform::TProgramFolders chosen = platform::ChooseProgramFolders(m_exe);
    EXPECT_EQ(chosen.settings, m_home / ".config" / "tarnwick");
    EXPECT_EQ(chosen.data, m_home / ".local" / "share" / "tarnwick");
    EXPECT_EQ(chosen.logs, m_home / ".local" / "state" / "tarnwick");
    EXPECT_FALSE(chosen.singleFolder);
    EXPECT_TRUE(fs::is_empty(m_home)); // choosing creates nothing

    platform::ChooseProgramFoldersFor(m_exe);
    struct Case {
        fs::path asked;
        fs::path expected;
    } cases[] = {
        {platform::SettingsPath("options.ini"), chosen.settings / "options.ini"},
        {platform::DataPath("SolvedProblemsDB"), chosen.data / "SolvedProblemsDB"},
        {platform::DataPath("Precalc\\Q.precalc"), chosen.data / "Precalc" / "Q.precalc"},
        {platform::DataPath("SavedTmpSyzygyData"), chosen.data / "SavedTmpSyzygyData"},
        {platform::LogPath("vorirURA.log"), chosen.logs / "vorirURA.log"},
        {platform::LogPath("SearchProblems.log"), chosen.logs / "SearchProblems.log"},
        {platform::LogPath("MovesLogger_problem1_thread0.log"), chosen.logs / "MovesLogger_problem1_thread0.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.asked, c.expected);
    // Asking made the folders, for the user alone; nothing went beside the program.
    for (const fs::path& folder : {chosen.settings, chosen.data, chosen.logs}) {
        ASSERT_TRUE(fs::is_directory(folder)) << folder;
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    EXPECT_TRUE(platform::IsProgramFolderWritable());
    EXPECT_TRUE(IsEmptyFolder(m_exe));
    // Without a runtime folder the lock file goes to the user's log folder.
    EXPECT_EQ(platform::InstanceLockFolder(), chosen.logs);
    m_env.Set("XDG_RUNTIME_DIR", m_scratch.Path().string());
    EXPECT_EQ(platform::InstanceLockFolder(), m_scratch.Path());
}

TEST_F(ProgramFolders, XdgVariablesNameTheFoldersAndRelativeOnesAreIgnored)
{
    m_env.Set("XDG_CONFIG_HOME", m_scratch.Path("cfg").string());
    m_env.Set("XDG_DATA_HOME", "relative/share"); // not absolute: ignored, as the XDG rules ask
    m_env.Set("XDG_STATE_HOME", m_scratch.Path("st").string());
    const platform::TProgramFolders chosen = platform::ChooseProgramFolders(m_exe);
    EXPECT_EQ(chosen.settings, m_scratch.Path("cfg") / "tarnwick");
    EXPECT_EQ(chosen.data, m_home / ".local" / "share" / "tarnwick");
    EXPECT_EQ(chosen.logs, m_scratch.Path("st") / "tarnwick");
}

TEST_F(ProgramFolders, WithoutAnyHomeEveryKindStaysBesideTheProgram)
{
    m_env.Unset("HOME");
    const platform::TProgramFolders chosen = platform::ChooseProgramFolders(m_exe);
    EXPECT_EQ(chosen.settings, m_exe);
    EXPECT_EQ(chosen.data, m_exe);
    EXPECT_EQ(chosen.logs, m_exe);
}

TEST_F(ProgramFolders, ThePortableMarkerKeepsEverythingBesideTheExecutable)
{
    std::ofstream(m_exe / "portable").put('\n');
    std::ofstream(m_exe / "options.ini") << "[chess]\nLanguageId=2\n";
    const platform::TProgramFolders chosen = platform::ChooseProgramFolders(m_exe);
    EXPECT_TRUE(chosen.singleFolder);
    EXPECT_EQ(chosen.settings, m_exe);
    EXPECT_EQ(chosen.data, m_exe);
    EXPECT_EQ(chosen.logs, m_exe);

    platform::ChooseProgramFoldersFor(m_exe);
    EXPECT_EQ(platform::SettingsPath("options.ini"), m_exe / "options.ini");
    EXPECT_EQ(platform::DataPath("SolvedProblemsDB"), m_exe / "SolvedProblemsDB");
    EXPECT_EQ(platform::LogPath("RegressionTest.log"), m_exe / "RegressionTest.log");
    EXPECT_FALSE(platform::CarryOverSettingsFile("options.ini")); // it is where it belongs
    EXPECT_TRUE(fs::is_empty(m_home));                            // nothing made in the home
}

TEST_F(ProgramFolders, AnOldSettingsFileBesideTheProgramIsCarriedOverOnce)
{
    const std::string old = "; mine\r\n[chess]\r\nLanguageId=2\r\n";
    std::ofstream(m_exe / "options.ini", std::ios::binary) << old;
    platform::ChooseProgramFoldersFor(m_exe);
    const fs::path copy = m_home / ".config" / "tarnwick" / "options.ini";

    EXPECT_TRUE(platform::CarryOverSettingsFile("options.ini"));
    EXPECT_EQ(ReadAll(copy), old);
    // Later changes beside the program are not carried again, nor is the
    // file brought back once the user has removed the copy.
    std::ofstream(m_exe / "options.ini", std::ios::binary) << "[chess]\nLanguageId=0\n";
    EXPECT_FALSE(platform::CarryOverSettingsFile("options.ini"));
    EXPECT_EQ(ReadAll(copy), old);
    fs::remove(copy);
    EXPECT_FALSE(platform::CarryOverSettingsFile("options.ini"));
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(ReadAll(m_exe / "options.ini"), "[chess]\nLanguageId=0\n"); // the old file is left alone
}

TEST_F(ProgramFolders, NothingToCarryOverMakesNoFolder)
{
    platform::ChooseProgramFoldersFor(m_exe);
    EXPECT_FALSE(platform::CarryOverSettingsFile("options.ini"));
    EXPECT_TRUE(fs::is_empty(m_home));
}

// A home where no folder can be made: the folders are named for the notice,
// and the lock file of the instance check goes to the temporary folder.
TEST_F(ProgramFolders, WithoutAnyWritableFolderTheChoiceSaysSo)
{
    std::ofstream(m_scratch.Path("file")) << "not a folder";
    m_env.Set("HOME", (m_scratch.Path("file") / "home").string());
    platform::ChooseProgramFoldersFor(m_exe);
    EXPECT_FALSE(platform::IsProgramFolderWritable());
    const auto home = m_scratch.Path("file") / "home";
    EXPECT_EQ(platform::ProgramFolderCandidates(),
              (std::vector<fs::path>{home / ".config" / "tarnwick", home / ".local" / "share" / "tarnwick",
                                     home / ".local" / "state" / "tarnwick"}));
    EXPECT_EQ(platform::InstanceLockFolder(), fs::temp_directory_path());

    // A folder set for the run that is not there is not made either.
    const auto readOnlyInstall = m_scratch.Path("not-there");
    platform::SetProgramFolder(readOnlyInstall);
    EXPECT_FALSE(platform::IsProgramFolderWritable());
    EXPECT_EQ(platform::ProgramFolderCandidates(), std::vector<fs::path>{readOnlyInstall});
    EXPECT_FALSE(fs::exists(readOnlyInstall));
    EXPECT_EQ(platform::InstanceLockFolder(), fs::temp_directory_path());
    m_env.Set("XDG_RUNTIME_DIR", m_scratch.Path().string());
    EXPECT_EQ(platform::InstanceLockFolder(), m_scratch.Path());
}

TEST(ProgramFolder, WritableFoldersAreRecognised)
{
    const support::TTempFolder scratch("tq_program_folder");
    const auto& dir = scratch.Path();
    EXPECT_TRUE(platform::IsFolderWritable(dir));
    EXPECT_FALSE(platform::IsFolderWritable(dir / "missing"));
    if (::geteuid() != 0) { // root may write anywhere
        ::chmod(dir.c_str(), 0555);
        EXPECT_FALSE(platform::IsFolderWritable(dir));
        ::chmod(dir.c_str(), 0755);
    }
}

TEST(ProgramFolder, ShippedFilesAreFoundBesideTheExecutableWhenNotCopied)
{
    const support::TTempFolder scratch("tq_program_folder");
    const auto& dir = scratch.Path();
    const auto savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(dir);
    // Not in the set folder: the executable's folder is looked at next.
    EXPECT_EQ(platform::ShippedFilePath("test_platform"), platform::ExecutableFolder() / "test_platform");
    std::ofstream(dir / "test_platform") << "copy";
    EXPECT_EQ(platform::ShippedFilePath("test_platform"), dir / "test_platform");
    EXPECT_EQ(platform::ShippedFilePath("help.png"), dir / "help.png");
    platform::SetProgramFolder(savedFolder);
}

} // namespace
