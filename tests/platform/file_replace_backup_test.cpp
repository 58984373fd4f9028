// A replacement that keeps a backup, interrupted at every step and killed at random
// moments: whole files stay under the target's and the backup's names.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "platform/file_replace.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ReplaceFileKeepingBackup;
using platform::ReplaceOutcome;
using platform::ReplaceStep;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Version n of the file: large enough that a write takes a while, and every torn or
// mixed file differs from every version.
std::string Version(int n)
{
    const std::string head = "version " + std::to_string(n) + "\n";
    std::string text = head;
    text.reserve(1 << 20);
    while (text.size() < (1u << 20) - head.size())
        text += static_cast<char>('a' + n % 26);
    return text + head;
}

// The version that the file holds whole, or -1 for a torn, mixed or missing file.
int WholeVersion(const fs::path& file, int highest)
{
    const std::string text = ReadAll(file);
    for (int n = 0; n <= highest; ++n)
        if (text == Version(n))
            return n;
    return -1;
}

struct TFiles {
    support::TTempFolder folder{"tq_replace_backup"};
    fs::path target = folder.Path("c.cp");
    fs::path temporary = folder.Path("c.cp.saving");
    fs::path backup = folder.Path("c.cp.BAK");

    platform::ReplaceResult Save(int version, const std::function<void(ReplaceStep)>& onStep = {}) const
    {
        return ReplaceFileKeepingBackup(target, Version(version), temporary, backup, onStep);
    }
};


TEST(ReplaceFileKeepingBackup, KeepsTheOldFileAsBackupAndLeavesNoTemporary)
{
    TFiles files;
    ASSERT_EQ(files.Save(1).outcome, ReplaceOutcome::Replaced);
    EXPECT_FALSE(fs::exists(files.backup)) << "a first save has nothing to keep";
    ASSERT_EQ(files.Save(2).outcome, ReplaceOutcome::Replaced);
    ASSERT_EQ(files.Save(3).outcome, ReplaceOutcome::Replaced);
    EXPECT_EQ(WholeVersion(files.target, 3), 3);
    EXPECT_EQ(WholeVersion(files.backup, 3), 2);
    EXPECT_FALSE(fs::exists(files.temporary));
    EXPECT_FALSE(fs::exists(platform::BackupStagingPath(files.backup)));
}

TEST(ReplaceFileKeepingBackup, StepsComeInOrder)
{
    TFiles files;
    ASSERT_EQ(files.Save(1).outcome, ReplaceOutcome::Replaced);
    std::vector<ReplaceStep> steps;
    ASSERT_EQ(files.Save(2, [&](ReplaceStep step) { steps.push_back(step); }).outcome, ReplaceOutcome::Replaced);
    EXPECT_EQ(steps, (std::vector<ReplaceStep>{ReplaceStep::TemporaryOpened, ReplaceStep::HalfWritten,
                                               ReplaceStep::Written, ReplaceStep::BackupStaged,
                                               ReplaceStep::BackupReplaced, ReplaceStep::Replaced}));
}

// The program killed at each step of a save: the target holds the old or the new version
// whole, the backup the one before or the old one, and the next save goes through,
// reusing what the killed one left and leaving nothing behind.
TEST(ReplaceFileKeepingBackup, AKillAtAnyStepLeavesAWholeFileAndAWholeBackup)
{
    struct Case {
        ReplaceStep step;
        int target; // version under the target's name after the kill
        int backup; // and under the backup's
    };
    const Case cases[] = {
        {ReplaceStep::TemporaryOpened, 2, 1}, {ReplaceStep::HalfWritten, 2, 1},    {ReplaceStep::Written, 2, 1},
        {ReplaceStep::BackupStaged, 2, 1},    {ReplaceStep::BackupReplaced, 2, 2}, {ReplaceStep::Replaced, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        TFiles files;
        ASSERT_EQ(files.Save(1).outcome, ReplaceOutcome::Replaced);
        ASSERT_EQ(files.Save(2).outcome, ReplaceOutcome::Replaced);
        ASSERT_TRUE(KilledInChild([&] {
            files.Save(3, [&](ReplaceStep step) {
                if (step == c.step)
                    ::raise(SIGKILL);
            });
        }));
        EXPECT_EQ(WholeVersion(files.target, 3), c.target);
        EXPECT_EQ(WholeVersion(files.backup, 3), c.backup);

        ASSERT_EQ(files.Save(4).outcome, ReplaceOutcome::Replaced);
        EXPECT_EQ(WholeVersion(files.target, 4), 4);
        EXPECT_EQ(WholeVersion(files.backup, 4), c.target);
        EXPECT_FALSE(fs::exists(files.temporary));
        EXPECT_FALSE(fs::exists(platform::BackupStagingPath(files.backup)));
    }
}

// A child saving version after version is killed at random moments (a bounded number
// of times): each time the target and the backup hold whole versions, and the pair is one
// that the saves in turn pass through.
TEST(ReplaceFileKeepingBackup, RandomKillsLeaveWholeFiles)
{
    TFiles files;
    ASSERT_EQ(files.Save(0).outcome, ReplaceOutcome::Replaced);
    ASSERT_EQ(files.Save(1).outcome, ReplaceOutcome::Replaced);
    std::mt19937 random(58);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int target = 1, backup = 0, highest = 1;
    for (int kill = 0; kill < 24 && std::chrono::steady_clock::now() < deadline; ++kill) {
        const int first = highest + 1;
        const int last = first + 7;
        const pid_t child = ::fork();
        if (child == 0) {
            try {
                for (int n = first; n <= last; ++n)
                    files.Save(n);
            } catch (...) {
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        highest = last;
        const int newTarget = WholeVersion(files.target, highest);
        const int newBackup = WholeVersion(files.backup, highest);
        SCOPED_TRACE("kill " + std::to_string(kill) + ": " + std::to_string(newTarget) + "/" + std::to_string(newBackup));
        // Saving v over u passes through (u, b), (u, u) and (v, u).
        if (newTarget == target) {
            EXPECT_TRUE(newBackup == backup || newBackup == target);
        } else {
            ASSERT_GE(newTarget, first);
            ASSERT_LE(newTarget, last);
            const int previous = newTarget == first ? target : newTarget - 1;
            EXPECT_TRUE(newBackup == previous || newBackup == newTarget);
        }
        ASSERT_GE(newTarget, 0);
        ASSERT_GE(newBackup, 0);
        // The next child starts above everything written so far.
        ASSERT_EQ(files.Save(++highest).outcome, ReplaceOutcome::Replaced);
        EXPECT_EQ(WholeVersion(files.backup, highest), newTarget);
        target = highest;
        backup = newTarget;
    }
    EXPECT_FALSE(fs::exists(files.temporary));
}

TEST(ReplaceFileKeepingBackup, ASaveUnderWayIsLeftAloneByAnotherAndByTheCleanup)
{
    TFiles files;
    ASSERT_EQ(files.Save(1).outcome, ReplaceOutcome::Replaced);
    platform::ReplaceResult second;
    bool bKept = false;
    const auto first = files.Save(2, [&](ReplaceStep step) {
        if (step != ReplaceStep::Written)
            return;
        second = files.Save(3);
        bKept = !platform::RemoveReplaceLeftovers(files.temporary, files.backup, std::chrono::seconds(0));
    });
    EXPECT_EQ(first.outcome, ReplaceOutcome::Replaced);
    EXPECT_EQ(second.outcome, ReplaceOutcome::CannotCreate);
    EXPECT_EQ(second.failedFile, files.temporary);
    EXPECT_EQ(second.reason, "another save is writing it");
    EXPECT_TRUE(bKept);
    EXPECT_EQ(WholeVersion(files.target, 3), 2);
    EXPECT_EQ(WholeVersion(files.backup, 3), 1);
}

TEST(ReplaceFileKeepingBackup, LeftoversOfAKilledSaveAreRemovedOnceOldEnough)
{
    TFiles files;
    ASSERT_EQ(files.Save(1).outcome, ReplaceOutcome::Replaced);
    ASSERT_EQ(files.Save(2).outcome, ReplaceOutcome::Replaced);
    ASSERT_TRUE(KilledInChild([&] {
        files.Save(3, [](ReplaceStep step) {
            if (step == ReplaceStep::BackupStaged)
                ::raise(SIGKILL);
        });
    }));
    const fs::path staged = platform::BackupStagingPath(files.backup);
    ASSERT_TRUE(fs::exists(files.temporary));
    ASSERT_TRUE(fs::exists(staged));
    // Young: the temporary might be a save's that has not locked it yet; the staged backup
    // is removed under the lock.
    EXPECT_FALSE(platform::RemoveReplaceLeftovers(files.temporary, files.backup, std::chrono::hours(1)));
    EXPECT_TRUE(fs::exists(files.temporary));
    EXPECT_FALSE(fs::exists(staged));
    EXPECT_TRUE(platform::RemoveReplaceLeftovers(files.temporary, files.backup, std::chrono::seconds(0)));
    EXPECT_FALSE(fs::exists(files.temporary));
    EXPECT_EQ(WholeVersion(files.target, 3), 2);
    EXPECT_EQ(WholeVersion(files.backup, 3), 1);
}

TEST(ReplaceFileKeepingBackup, FailuresNameTheFileAndTheReason)
{
    TFiles files;
    ASSERT_EQ(files.Save(1).outcome, ReplaceOutcome::Replaced);
    ASSERT_EQ(files.Save(2).outcome, ReplaceOutcome::Replaced);

    // The temporary's name is taken by a folder.
    fs::create_directory(files.temporary);
    platform::ReplaceResult result = files.Save(3);
    EXPECT_EQ(result.outcome, ReplaceOutcome::CannotCreate);
    EXPECT_EQ(result.failedFile, files.temporary);
    EXPECT_EQ(result.reason, platform::SystemErrorText(EISDIR));
    fs::remove(files.temporary);

    // The backup's name is taken by a folder that is not empty: the target stays as it was.
    fs::remove(files.backup);
    fs::create_directories(files.backup / "inside");
    result = files.Save(3);
    EXPECT_EQ(result.outcome, ReplaceOutcome::CannotWrite);
    EXPECT_EQ(result.failedFile, files.backup);
    EXPECT_FALSE(result.reason.empty());
    EXPECT_EQ(WholeVersion(files.target, 3), 2);
    EXPECT_FALSE(fs::exists(files.temporary));
    EXPECT_FALSE(fs::exists(platform::BackupStagingPath(files.backup)));

    result = ReplaceFileKeepingBackup(files.folder.Path("missing") / "x", "new", files.folder.Path("missing") / "x.s",
                                      files.folder.Path("missing") / "x.BAK");
    EXPECT_EQ(result.outcome, ReplaceOutcome::CannotCreate);
    EXPECT_EQ(result.failedFile, files.folder.Path("missing") / "x.s");
    EXPECT_EQ(result.reason, "No such file or directory");
}

} // namespace
