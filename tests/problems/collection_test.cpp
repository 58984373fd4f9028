/*
 * Exercises TProblemFile and LoadCollectionInto on small files: how a path is split, when the
 * change watch is armed, when a poll reports a change, what a move hands over and what a load
 * replaces. SetProblemFilePath records the file's write time and arms the watch on its folder, and
 * PollFileChanged then works against that record. Tests that need a folder declare the TempFolder
 * ahead of the collections, so the collections are destroyed before the folder object. Problems go
 * into m_problems as raw pointers, which the collection then owns.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/folder_watch.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/text_encoding.h"
#include "support/temp_folder.h"

namespace {

class TempFolder : public support::TTempFolder {
public:
    TempFolder() : TTempFolder("tq_collection") {}
    std::wstring Wide(const std::string& name) const { return Utf8ToWide(Path(name).string()); }
    std::wstring FolderText() const { return Utf8ToWide(Path().string()); }
};

using support::WriteFile;

// Polls the collection for up to two seconds.
bool PollWithin(TProblemFile& file, int ms = 2000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition stands at the end, so the file is polled at least once, even with a wait of
    // zero.
    do {
        if (file.PollFileChanged())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Sets the number alone. The caller stores the pointer under the same number in a collection's
// m_problems, which takes over deleting it.
TChessProblem* NewProblem(std::int32_t number)
{
    auto* p = new TChessProblem;
    p->m_nNumber = number;
    return p;
}

} // namespace

TEST(Collection, PathSplitsIntoFolderAndFileName)
{
    struct Case {
        std::wstring path;
        std::wstring folder;
        std::wstring fileName;
    };
    // Both separators count and the last of either kind makes the cut: "a/b\c.cp" is cut at the
    // backslash into "a/b" and "c.cp". With no separator the folder is ".", and a trailing one
    // leaves an empty file name.
    const Case cases[] = {
        {L"plain.cp", L".", L"plain.cp"},
        {L"a/b/c.cp", L"a/b", L"c.cp"},
        {L"a\\b.cp", L"a", L"b.cp"},
        {L"a/b\\c.cp", L"a/b", L"c.cp"},
        {L"dir/", L"dir", L""},
    };
    for (const auto& c : cases) {
        TProblemFile f;
        f.SetProblemFilePath(c.path);
        EXPECT_EQ(f.m_path, c.path);
        EXPECT_EQ(f.m_folder, c.folder);
        EXPECT_EQ(f.m_fileName, c.fileName);
    }
}

TEST(Collection, MissingFileStillArmsTheWatchOnItsFolder)
{
    TempFolder tmp;
    TProblemFile f;
    f.SetProblemFilePath(tmp.Wide("new.cp"));
    // Zero stands for a file that does not exist yet.
    EXPECT_EQ(f.m_lastWriteTime, 0);
    EXPECT_EQ(f.m_folder, tmp.FolderText());
    EXPECT_EQ(f.m_fileName, L"new.cp");
    EXPECT_TRUE(f.IsWatchArmed());

    TProblemFile unarmed; // destroyed without a watch
    EXPECT_FALSE(unarmed.IsWatchArmed());
    TProblemFile missingFolder;
    missingFolder.SetProblemFilePath(tmp.Wide("no/such/folder.cp"));
    // The watch sits on the folder, so a folder that does not exist leaves it unarmed, and polling
    // then simply answers false.
    EXPECT_FALSE(missingFolder.IsWatchArmed());
    EXPECT_FALSE(missingFolder.PollFileChanged());
}

TEST(Collection, PollOffersAReloadOnlyWhenTheFileItselfChanged)
{
    TempFolder tmp;
    WriteFile(tmp.Path("c.cp"), "1");
    TProblemFile f;
    f.SetProblemFilePath(tmp.Wide("c.cp"));
    EXPECT_NE(f.m_lastWriteTime, 0);
    EXPECT_FALSE(f.PollFileChanged());

    // Another file of the folder changes: the watch fires but the write time is the same.
    WriteFile(tmp.Path("other.txt"), "x");
    EXPECT_FALSE(PollWithin(f, 300));

    WriteFile(tmp.Path("c.cp"), "12");
    // Two quick writes can carry the same time stamp, and the poll would then see no change;
    // moving the time three seconds ahead makes it differ for sure.
    std::filesystem::last_write_time(tmp.Path("c.cp"), std::filesystem::last_write_time(tmp.Path("c.cp")) + std::chrono::seconds(3));
    EXPECT_TRUE(PollWithin(f));
    // The poll that reports a change also stores the new write time, so the next poll is quiet
    // again.
    EXPECT_EQ(f.m_lastWriteTime, platform::GetFileLastWriteTime(tmp.Path("c.cp")));
    EXPECT_FALSE(f.PollFileChanged());
}

TEST(Collection, MovesHandOverProblemsAndWatch)
{
    TempFolder tmp;
    TProblemFile a;
    a.m_problems[1] = NewProblem(1);
    a.m_problems[5] = NewProblem(5);
    a.SetProblemFilePath(tmp.Wide("a.cp"));

    TProblemFile b(std::move(a));
    // The source must end up empty: had it kept the pointers, both collections would delete the
    // same problems.
    EXPECT_TRUE(a.m_problems.empty());
    EXPECT_TRUE(a.m_path.empty());
    EXPECT_TRUE(a.m_folder.empty());
    EXPECT_FALSE(a.IsWatchArmed());
    EXPECT_EQ(b.m_problems.size(), 2u);
    EXPECT_EQ(b.m_fileName, L"a.cp");
    EXPECT_TRUE(b.IsWatchArmed());

    TProblemFile c;
    c.m_problems[9] = NewProblem(9);
    c = std::move(b); // problem 9 is deleted, not leaked
    EXPECT_EQ(c.m_problems.size(), 2u);
    EXPECT_EQ(c.m_problems.count(9), 0u);
    EXPECT_TRUE(c.IsWatchArmed());
    EXPECT_FALSE(b.IsWatchArmed());
    c.DeleteAllProblems();
    EXPECT_TRUE(c.m_problems.empty());
}

TEST(Collection, AFailedLoadKeepsTheOpenCollection)
{
    TempFolder tmp;
    TProblemFile open;
    open.m_problems[3] = NewProblem(3);
    open.SetProblemFilePath(tmp.Wide("old.cp"));

    EXPECT_ANY_THROW(LoadCollectionInto(open, tmp.Wide("missing.cp")));
    ASSERT_EQ(open.m_problems.size(), 1u);
    EXPECT_EQ(open.m_problems.count(3), 1u);
    EXPECT_EQ(open.m_fileName, L"old.cp");

    // The second entry has no closing brace, so the load fails after problem 1 was read. Problem 1
    // goes to the partial collection, while the open one keeps problem 3.
    WriteFile(tmp.Path("broken.cp"), "1 #2 { W: Ke1 B: ke8 }\n2 #2 { W: Ke1 B: ke8 ");
    TProblemFile partial;
    bool thrown = false;
    try {
        LoadCollectionInto(open, tmp.Wide("broken.cp"), &partial);
    } catch (const std::string& e) {
        thrown = true;
        EXPECT_NE(e.find("when loading file"), std::string::npos) << e;
    } catch (const std::wstring& e) {
        thrown = true;
        EXPECT_NE(e.find(L"when loading file"), std::wstring::npos);
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(open.m_problems.count(3), 1u);
    EXPECT_EQ(open.m_fileName, L"old.cp");
    EXPECT_EQ(partial.m_problems.size(), 1u);
    EXPECT_EQ(partial.m_problems.count(1), 1u);
}

TEST(Collection, ASuccessfulLoadReplacesTheProblemsAndWatchesTheNewFile)
{
    TempFolder tmp;
    WriteFile(tmp.Path("good.cp"), "UTF-8\r\n1 #2 { W: Ke1 B: ke8 }\r\n7 #3 { W: Ka1, Qb2 B: kh8 }\r\n");
    TProblemFile open;
    open.m_problems[3] = NewProblem(3);
    LoadCollectionInto(open, tmp.Wide("good.cp"));
    // Two problems, numbered 1 and 7, mean that the earlier problem 3 is gone and was not merged
    // with the new ones.
    ASSERT_EQ(open.m_problems.size(), 2u);
    EXPECT_EQ(open.m_problems.count(1), 1u);
    EXPECT_EQ(open.m_problems.count(7), 1u);
    EXPECT_EQ(open.m_problems.at(7)->m_nNumber, 7);
    EXPECT_EQ(open.m_fileName, L"good.cp");
    EXPECT_NE(open.m_lastWriteTime, 0);
    EXPECT_TRUE(open.IsWatchArmed());
}
