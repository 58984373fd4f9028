// What a save of a collection leaves when it fails or is killed: the change watch
// armed, a whole collection under the file's name and a whole one as its backup.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "collection_test_support.h"
#include "problems/chess_problem.h"
#include "problems/collection.h"
#include "problems/collection_reader.h"
#include "problems/collection_writer.h"
#include "problems/text_encoding.h"
#include "support/temp_folder.h"

using collection_test::ReadFileBytes;

namespace {

namespace fs = std::filesystem;
using platform::ReplaceStep;

class TFolder : public support::TTempFolder {
public:
    TFolder() : TTempFolder("tq_save_safety") {}
    std::wstring Wide(const std::string& name) const { return Utf8ToWide(Path(name).string()); }
};

// Version n of a collection: problems whose descriptions carry the version, enough of
// them that a save takes a while.
void LoadVersion(TProblemFile& collection, int version, int problems = 2000)
{
    std::string text;
    for (int i = 1; i <= problems; ++i)
        text += std::to_string(i) + " #2 {\nDescription: version " + std::to_string(version) +
                "\nW: Ke1, Qd1 B: ke8 }\n";
    collection.DeleteAllProblems();
    LoadProblemText(text, L"version.cp", collection.m_problems);
}

std::string VersionText(int version)
{
    TProblemFile collection;
    LoadVersion(collection, version);
    return WriteCollectionText(collection.m_problems, true);
}

// The version a file holds whole (and that reads back as a collection), -1 otherwise.
int WholeVersion(const fs::path& file, const std::vector<std::string>& versions)
{
    const std::string bytes = ReadFileBytes(file);
    for (std::size_t n = 0; n < versions.size(); ++n) {
        if (bytes != versions[n])
            continue;
        TProblemFile reread;
        LoadProblemFile(Utf8ToWide(file.string()), reread.m_problems);
        return reread.m_problems.size() == 2000u ? static_cast<int>(n) : -1;
    }
    return -1;
}

bool PollWithin(TProblemFile& file, int ms = 2000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        if (file.PollFileChanged())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Another program replaces the file: writes a new one beside it and renames it over.
void ReplaceByAnotherProgram(const fs::path& file, const std::string& text)
{
    const fs::path other = file.string() + ".other";
    std::ofstream(other, std::ios::binary) << text;
    fs::last_write_time(other, fs::last_write_time(file) + std::chrono::seconds(3));
    fs::rename(other, file);
}

// A save that the folder refuses leaves the change watch armed: another program's
// replacement of the file is still noticed (and offered for reloading).
TEST(CollectionSave, ARefusedSaveLeavesTheChangeWatchArmed)
{
    struct Case {
        const char* what;
        void (*refuse)(const TFolder& folder);
        void (*allow)(const TFolder& folder);
    };
    const Case cases[] = {
        {"read-only folder", [](const TFolder& f) { fs::permissions(f.Path(), fs::perms::owner_write, fs::perm_options::remove); },
         [](const TFolder& f) { fs::permissions(f.Path(), fs::perms::owner_write, fs::perm_options::add); }},
        {"temporary name taken", [](const TFolder& f) { fs::create_directory(f.Path("s.cp.saving")); },
         [](const TFolder& f) { fs::remove(f.Path("s.cp.saving")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFolder folder;
        TProblemFile collection;
        LoadVersion(collection, 1, 3);
        collection.SetProblemFilePath(folder.Wide("s.cp"));
        SaveProblemFile(collection, collection.m_path);
        ASSERT_TRUE(collection.IsWatchArmed());
        EXPECT_FALSE(PollWithin(collection, 200)) << "the program's own save is no outside change";

        c.refuse(folder);
        bool bRefused = false;
        try {
            SaveProblemFile(collection, collection.m_path);
        } catch (const std::wstring& message) {
            bRefused = true;
            EXPECT_EQ(message, L"Error opening file: " + folder.Wide("s.cp")) << WideToUtf8(message);
        }
        c.allow(folder);
        if (!bRefused) {
            // The superuser writes into a read-only folder: there is no refusal to test.
            EXPECT_EQ(std::string(c.what), "read-only folder");
            EXPECT_EQ(::geteuid(), 0u);
            continue;
        }
        EXPECT_TRUE(collection.IsWatchArmed());
        ReplaceByAnotherProgram(folder.Path("s.cp"), "UTF-8\n\n1 #3 { W: Ke1 B: ke8 }\n");
        EXPECT_TRUE(PollWithin(collection)) << "another program's change went unnoticed";
    }
}


// A save stopped at each of its steps, as kill -9 would stop it: the collection's file and
// its backup are whole collections, and the next save goes through.
TEST(CollectionSave, AKillAtAnyStepOfASaveLeavesAWholeFileAndAWholeBackup)
{
    const std::vector<std::string> versions = {VersionText(0), VersionText(1), VersionText(2), VersionText(3)};
    const ReplaceStep steps[] = {ReplaceStep::TemporaryOpened, ReplaceStep::HalfWritten,    ReplaceStep::Written,
                                 ReplaceStep::BackupStaged,    ReplaceStep::BackupReplaced, ReplaceStep::Replaced};
    for (const ReplaceStep stop : steps) {
        SCOPED_TRACE(static_cast<int>(stop));
        TFolder folder;
        const std::wstring path = folder.Wide("s.cp");
        TProblemFile collection;
        for (int version = 0; version <= 1; ++version) {
            LoadVersion(collection, version);
            SaveProblemFile(collection, path);
        }
        LoadVersion(collection, 2);
        KilledInChild([&] {
            WriteFileReplacing(path, WriteCollectionText(collection.m_problems, true), true, [&](ReplaceStep step) {
                if (step == stop)
                    ::raise(SIGKILL);
            });
        });
        const int target = WholeVersion(folder.Path("s.cp"), versions);
        const int backup = WholeVersion(folder.Path("s.cp.BAK"), versions);
        EXPECT_EQ(target, stop == ReplaceStep::Replaced ? 2 : 1);
        EXPECT_EQ(backup, stop >= ReplaceStep::BackupReplaced ? 1 : 0);

        LoadVersion(collection, 3);
        SaveProblemFile(collection, path);
        EXPECT_EQ(WholeVersion(folder.Path("s.cp"), versions), 3);
        EXPECT_EQ(WholeVersion(folder.Path("s.cp.BAK"), versions), target);
        EXPECT_FALSE(fs::exists(folder.Path("s.cp.saving")));
        EXPECT_FALSE(fs::exists(folder.Path("s.cp.BAK.saving")));
    }
}

// Saves killed at random moments (a few, bounded in time): whole files every time.
TEST(CollectionSave, SavesKilledAtRandomMomentsLeaveWholeFiles)
{
    const std::vector<std::string> versions = {VersionText(0), VersionText(1), VersionText(2)};
    TFolder folder;
    const std::wstring path = folder.Wide("s.cp");
    TProblemFile collection;
    LoadVersion(collection, 0);
    SaveProblemFile(collection, path);
    LoadVersion(collection, 1);
    SaveProblemFile(collection, path);
    std::mt19937 random(58);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (int kill = 0; kill < 12 && std::chrono::steady_clock::now() < deadline; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t child = ::fork();
        if (child == 0) {
            // Saves the other version, again and again, until killed.
            try {
                for (int n = 0;; ++n) {
                    LoadVersion(collection, 1 + n % 2);
                    SaveProblemFile(collection, path);
                }
            } catch (...) {
            }
            ::_exit(1);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 60000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_GE(WholeVersion(folder.Path("s.cp"), versions), 1);
        EXPECT_GE(WholeVersion(folder.Path("s.cp.BAK"), versions), 0);
    }
    SaveProblemFile(collection, path);
    EXPECT_FALSE(fs::exists(folder.Path("s.cp.saving")));
    EXPECT_FALSE(fs::exists(folder.Path("s.cp.BAK.saving")));
}

} // namespace
