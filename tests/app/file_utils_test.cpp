/*
 * Runs the file helpers on real files in a temporary folder and checks what is left on disk
 * afterwards. The fixture turns a short name into a full narrow or wide path, since some helpers
 * take one kind and some the other, and reads and writes in binary so that contents compare byte
 * for byte. Google Test builds a new fixture for each test, so names used in one do not collide
 * with those of another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/file_utils.h"
#include "app/text_utils.h"
#include "platform/program_folder.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    std::string Narrow(const char* name) const { return (m_dir / name).string(); }
    std::wstring Wide(const char* name) const { return NarrowToWide(Narrow(name)); }
    // The temporary stream closes at the end of the statement, so the contents are on disk before
    // the helper under test runs.
    void Write(const char* name, const std::string& text) const { std::ofstream(m_dir / name, std::ios::binary) << text; }
    std::string Read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Must stay declared before m_dir, whose initializer reads it; members are initialized in
    // order of declaration.
    const support::TTempFolder m_folder{"tq_app"};
    const fs::path m_dir = m_folder.Path();
};

// With false, an existing backup is kept and the number goes up; with true, the plain .BAK is
// replaced.
TEST_F(FileUtilsTest, RenameToBakTakesTheFirstFreeNumber)
{
    RenameToBAK(Narrow("missing.cp").c_str(), false); // nothing to back up
    EXPECT_FALSE(fs::exists(m_dir / "missing.cp.BAK"));

    // .BAK and .BAK1 are taken, so the file moves to .BAK2 and the older backups keep their
    // contents.
    Write("a.cp", "new");
    Write("a.cp.BAK", "old");
    Write("a.cp.BAK1", "older");
    RenameToBAK(Narrow("a.cp").c_str(), false);
    EXPECT_FALSE(fs::exists(m_dir / "a.cp"));
    EXPECT_EQ(Read(m_dir / "a.cp.BAK2"), "new");
    EXPECT_EQ(Read(m_dir / "a.cp.BAK"), "old");

    Write("b.cp", "new");
    Write("b.cp.BAK", "old");
    RenameToBAK(Narrow("b.cp").c_str(), true);
    EXPECT_EQ(Read(m_dir / "b.cp.BAK"), "new");
    EXPECT_FALSE(fs::exists(m_dir / "b.cp.BAK1"));

    Write("c.cp", "new");
    Write("c.cp.BAK", "old");
    // The wide variant has no flag and replaces an existing .BAK.
    RenameToBAKW(Wide("c.cp").c_str());
    EXPECT_EQ(Read(m_dir / "c.cp.BAK"), "new");

    // A folder of the backup's name is never a backup's place: the next number is.
    Write("d.cp", "new");
    fs::create_directory(m_dir / "d.cp.BAK");
    RenameToBAK(Narrow("d.cp").c_str(), true);
    EXPECT_TRUE(fs::is_directory(m_dir / "d.cp.BAK"));
    EXPECT_EQ(Read(m_dir / "d.cp.BAK1"), "new");

    fs::create_directory(m_dir / "folder");
    RenameToBAK(Narrow("folder").c_str(), false); // a directory is left alone
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
}

// An existing file is left as it is (false); a free name gets an empty file (true); a name in
// a missing folder, or a folder's name, cannot take one (false).
TEST_F(FileUtilsTest, FileExistsNarrowCreatesAnEmptyFileUnlessOneExists)
{
    Write("taken.bin", "data");
    EXPECT_FALSE(FileExistsNarrow(Narrow("taken.bin").c_str()));
    EXPECT_EQ(Read(m_dir / "taken.bin"), "data");

    EXPECT_TRUE(FileExistsNarrow(Narrow("free.bin").c_str()));
    ASSERT_TRUE(fs::is_regular_file(m_dir / "free.bin"));
    EXPECT_EQ(fs::file_size(m_dir / "free.bin"), 0u);
    // The name is taken now.
    EXPECT_FALSE(FileExistsNarrow(Narrow("free.bin").c_str()));

    EXPECT_FALSE(FileExistsNarrow(Narrow("no-such-folder/x.bin").c_str()));
    EXPECT_FALSE(fs::exists(m_dir / "no-such-folder"));
    fs::create_directory(m_dir / "folder");
    EXPECT_FALSE(FileExistsNarrow(Narrow("folder").c_str()));
    EXPECT_TRUE(fs::is_directory(m_dir / "folder"));
}

TEST_F(FileUtilsTest, ExistenceAndSizeTests)
{
    Write("five.txt", "12345");
    EXPECT_TRUE(FileExistsW(Wide("five.txt").c_str()));
    EXPECT_FALSE(FileExistsW(Wide("none.txt").c_str()));
    EXPECT_FALSE(FileExistsW(m_dir.wstring().c_str()));
    EXPECT_EQ(GetFileSizeOfPath(Wide("five.txt")), 5);
    // -1 marks a missing file, a value no real size can have.
    EXPECT_EQ(GetFileSizeOfPath(Wide("none.txt")), -1);
    EXPECT_GT(GetTotalPhysicalMemory(), 0u);
}

// Despite its name it answers true for a folder and false for a plain file. The answer is kept by
// path, so asking before a folder is created fixes the answer at false.
TEST_F(FileUtilsTest, FileExistsCachedAnswersForDirectoriesAndKeepsItsAnswer)
{
    EXPECT_TRUE(FileExistsCached(m_dir.wstring()));
    Write("plain.txt", "x");
    EXPECT_FALSE(FileExistsCached(Wide("plain.txt")));
    const std::wstring later = Wide("later");
    EXPECT_FALSE(FileExistsCached(later));
    fs::create_directory(m_dir / "later");
    EXPECT_FALSE(FileExistsCached(later)); // the first answer stands for the run
}

TEST_F(FileUtilsTest, ReadWholeFileAllocatesAndGrows)
{
    Write("empty.bin", "");
    char* buffer = nullptr;
    std::size_t length = 0;
    // An empty file counts as a failure just like a missing one, and the caller's buffer pointer
    // stays null.
    EXPECT_FALSE(ReadWholeFile(Wide("empty.bin").c_str(), &buffer, &length));
    EXPECT_FALSE(ReadWholeFile(Wide("none.bin").c_str(), &buffer, &length));
    EXPECT_EQ(buffer, nullptr);

    // The length is given explicitly because the constructor would otherwise stop at the embedded
    // zero and write only "ab".
    Write("data.bin", std::string("ab\0cd", 5));
    ASSERT_TRUE(ReadWholeFile(Wide("data.bin").c_str(), &buffer, &length));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(std::string(buffer, length), std::string("ab\0cd", 5));

    Write("longer.bin", std::string(1000, 'z'));
    // The buffer from the 5-byte read goes in again and comes back large enough for 1000 bytes.
    // The caller owns it throughout and frees it once, with std::free.
    ASSERT_TRUE(ReadWholeFile(Wide("longer.bin").c_str(), &buffer, &length));
    EXPECT_EQ(length, 1000u);
    EXPECT_EQ(buffer[999], 'z');
    std::free(buffer);
}

TEST_F(FileUtilsTest, WriteTextToTmpFileTakesTheNextFreeName)
{
    const fs::path savedFolder = platform::ProgramFolder();
    platform::SetProgramFolder(m_dir);
    fs::create_directories(m_dir / "tmp");
    Write("tmp/pos1.cp", "");

    // The name goes in as a bare stem and comes back as the full path of the file written.
    std::string name = "pos";
    const std::wstring text = L"#2\nŁ";
    ASSERT_TRUE(WriteTextToTmpFile(name, &text, false));
    EXPECT_EQ(fs::path(name), m_dir / "tmp" / "pos2.cp");
    // The text gets an encoding line and an empty line in front, \n becomes \r\n, and the Polish
    // letter turns into its two UTF-8 bytes.
    EXPECT_EQ(Read(name), "UTF-8\r\n\r\n#2\r\n\xC5\x81");

    std::string xName = "pos";
    // Without a text the file is created empty, with no header. pos1.cpx is free although pos1.cp
    // is taken, as the extension is part of the name tried.
    ASSERT_TRUE(WriteTextToTmpFile(xName, nullptr, true));
    EXPECT_EQ(fs::path(xName), m_dir / "tmp" / "pos1.cpx");
    EXPECT_EQ(fs::file_size(xName), 0u);

    // A stem that would lead out of the tmp folder is refused, and the caller's string stays as it
    // was.
    std::string escaping = "../pos";
    EXPECT_FALSE(WriteTextToTmpFile(escaping, nullptr, false));
    EXPECT_EQ(escaping, "../pos");
    platform::SetProgramFolder(savedFolder);
}

} // namespace
