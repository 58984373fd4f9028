/*
 * Exercises replacing a file through a temporary that is renamed over the target, with the
 * contents given as a string or streamed by a writer into an open `FILE*`. Each test has its own
 * temp folder, reads the target back as raw bytes, and looks for a leftover temporary by name or
 * by counting entries. A temporary that cannot be made gives CannotCreate, a later failure gives
 * CannotWrite, and the old contents must survive both.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/file_replace.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ReplaceFileAtomically;
using platform::ReplaceOutcome;

// Binary mode keeps zero bytes and line breaks as they are. A file that cannot be opened reads as
// an empty string, the same as an empty file.
std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Only the named files are left in the folder: no temporary stays behind.
std::size_t FileCount(const fs::path& folder)
{
    std::size_t n = 0;
    // Not recursive: a subfolder counts as one entry and what lies inside it is not counted.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++n;
    return n;
}

TEST(ReplaceFileAtomically, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions)
{
    support::TTempFolder folder("tq_replace");
    const fs::path target = folder.Path("data.txt");
    ASSERT_EQ(ReplaceFileAtomically(target, "first"), ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadAll(target), "first");

    // This is mode 0640. Under the common umask 022 a new file gets 0644, so a replacement that
    // kept the temporary's default mode would show up below.
    const fs::perms chosen = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, chosen);
    ASSERT_EQ(ReplaceFileAtomically(target, std::string("second\0with a zero", 17)), ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadAll(target), std::string("second\0with a zero", 17));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, chosen);
    EXPECT_EQ(FileCount(folder.Path()), 1u);
}

TEST(ReplaceFileAtomically, BeforeRenameSeesTheOldFileAndTheNewContentsOnDisk)
{
    support::TTempFolder folder("tq_replace");
    const fs::path target = folder.Path("data.txt");
    const fs::path temporary = folder.Path("data.txt.saving");
    support::WriteFile(target, "old");
    std::string seenTarget, seenTemporary;
    // The hook runs after the temporary is written and before the rename, the one moment when both
    // files exist. It stores what it reads, because the temporary is gone once the call returns.
    const auto outcome = ReplaceFileAtomically(target, "new", temporary, [&] {
        seenTarget = ReadAll(target);
        seenTemporary = ReadAll(temporary);
    });
    EXPECT_EQ(outcome, ReplaceOutcome::Replaced);
    EXPECT_EQ(seenTarget, "old");
    EXPECT_EQ(seenTemporary, "new");
    EXPECT_EQ(ReadAll(target), "new");
    EXPECT_FALSE(fs::exists(temporary));
}

TEST(ReplaceFileAtomically, FailuresLeaveTheOldFileAndNoTemporary)
{
    support::TTempFolder folder("tq_replace");
    const fs::path target = folder.Path("data.txt");
    support::WriteFile(target, "old");
    bool called = false;
    const auto mark = [&] { called = true; };

    // The temporary's name is taken by a folder: it cannot be created.
    fs::create_directory(folder.Path("blocked"));
    // The hook must stay uncalled here: with no temporary there is nothing to rename, which the
    // check of `called` at the end confirms.
    EXPECT_EQ(ReplaceFileAtomically(target, "new", folder.Path("blocked"), mark), ReplaceOutcome::CannotCreate);
    // A folder where the file should go: written, but the rename fails.
    fs::create_directory(folder.Path("folder"));
    // The entry inside keeps the folder from being removed as an empty one, so nothing can clear
    // the way for the rename.
    fs::create_directory(folder.Path("folder") / "inside");
    EXPECT_EQ(ReplaceFileAtomically(folder.Path("folder"), "new", folder.Path("t"), {}), ReplaceOutcome::CannotWrite);
    EXPECT_FALSE(fs::exists(folder.Path("t")));
    // No folder for the file at all.
    EXPECT_EQ(ReplaceFileAtomically(folder.Path("missing") / "x.txt", "new"), ReplaceOutcome::CannotCreate);

    EXPECT_FALSE(called);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(FileCount(folder.Path()), 3u); // data.txt, blocked, folder
}

TEST(ReplaceFileWithWriter, AStreamedFileReplacesTheOldOneOnlyWhenWrittenWhole)
{
    support::TTempFolder folder("tq_replace");
    const fs::path target = folder.Path("dump.bin");
    support::WriteFile(target, "old");
    // The writer gives up half-way: the old file stays and no temporary is left.
    EXPECT_EQ(platform::ReplaceFileWithWriter(target,
                                              [](std::FILE* out) {
                                                  // Some bytes are already in the stream when the
                                                  // writer returns false. Its return value alone has
                                                  // to stop the rename, since no write has failed.
                                                  std::fputs("half", out);
                                                  return false;
                                              }),
              ReplaceOutcome::CannotWrite);
    EXPECT_EQ(ReadAll(target), "old");
    EXPECT_EQ(FileCount(folder.Path()), 1u);
    // The writer would report success, yet the outcome is CannotCreate, because the temporary's
    // folder does not exist.
    EXPECT_EQ(platform::ReplaceFileWithWriter(folder.Path("missing") / "x.bin", [](std::FILE*) { return true; }),
              ReplaceOutcome::CannotCreate);
    EXPECT_EQ(platform::ReplaceFileWithWriter(target,
                                              [](std::FILE* out) {
                                                  std::fputs("new contents", out);
                                                  return true;
                                              }),
              ReplaceOutcome::Replaced);
    EXPECT_EQ(ReadAll(target), "new contents");
    EXPECT_EQ(FileCount(folder.Path()), 1u);
}

} // namespace
