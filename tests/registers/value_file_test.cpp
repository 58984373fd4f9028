// The value file of a 2-bit generation: creation, the write queue and widening.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "registers/global/global_register.h"
#include "registers/global/value_file.h"
#include "support/temp_folder.h"

namespace {

// Checks the value file by its raw bytes on disk: each test takes paths in a temporary folder,
// works on them through TGlobalRegister or WidenValueFile, and reads the whole file back. Queued
// values wait in the register until the queue fills or FlushValueQueue runs, so a test flushes the
// queue and closes the file before it compares the final contents. Expected bytes are computed
// from the index, which ties a mismatch to one entry.
std::vector<unsigned char> ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ValueFile, MissingFileIsCreatedWithZerosAndExistingOneKeepsItsBytes)
{
    support::TTempFolder folder("value_file");
    const auto name = folder.Path("Q.details");
    {
        TGlobalRegister reg;
        ASSERT_NE(reg.OpenValueFile(name, 3000000), nullptr);
        reg.CloseValueFile();
    }
    const auto created = ReadAll(name);
    ASSERT_EQ(created.size(), 3000000u);
    EXPECT_EQ(std::count(created.begin(), created.end(), 0), 3000000);

    // Opening the stream for output truncates, so the 3000000 zeros give way to exactly four
    // bytes.
    WriteAll(name, {1, 2, 3, 4});
    TGlobalRegister reg;
    // The size asked for, 100, differs from the four bytes present, so a file that was recreated
    // or extended would fail the comparison below.
    ASSERT_NE(reg.OpenValueFile(name, 100), nullptr);
    reg.CloseValueFile();
    EXPECT_EQ(ReadAll(name), (std::vector<unsigned char>{1, 2, 3, 4}));
}

TEST(ValueFile, FullQueueIsWrittenBeforeTheNextValueIsQueued)
{
    support::TTempFolder folder("value_file");
    const auto name = folder.Path("R.details");
    TGlobalRegister reg;
    ASSERT_NE(reg.OpenValueFile(name, 40000), nullptr);
    // Fills odd offsets only, up to 2 * 16383 + 1 = 32767, inside the 40000 bytes. The values run
    // from 1 to 200, so an entry that was not written shows up as the zero of the new file.
    for (std::uint64_t i = 0; i < kValueQueueCapacity; ++i)
        ASSERT_TRUE(reg.QueueValueWrite(2 * i + 1, static_cast<WORD>(1 + i % 200)));
    EXPECT_EQ(reg.m_pendingValueIndexes.size(), kValueQueueCapacity);
    // Index 5 is already in the full batch (i = 2, value 3). This call has to write that batch
    // first, which leaves 77 alone in the queue.
    ASSERT_TRUE(reg.QueueValueWrite(5, 77)); // the 16385th
    EXPECT_EQ(reg.m_pendingValueIndexes.size(), 1u);
    // The file is still open and is read through a separate stream, so bytes held in the C
    // stream's buffer would be missing without this.
    std::fflush(reg.m_pValueFile);
    auto bytes = ReadAll(name);
    // Offset 5 must still read 3 here, because 77 is only queued.
    for (std::uint64_t i = 0; i < kValueQueueCapacity; ++i)
        ASSERT_EQ(bytes[2 * i + 1], 1 + i % 200) << i;
    // The same index queued again is written again with the new value.
    ASSERT_TRUE(reg.FlushValueQueue(0));
    reg.CloseValueFile();
    bytes = ReadAll(name);
    EXPECT_EQ(bytes[5], 77);
    EXPECT_EQ(bytes[0], 0);
}

TEST(ValueFile, ThreadsQueueingTogetherLoseNoValue)
{
    support::TTempFolder folder("value_file");
    const auto name = folder.Path("P.details");
    constexpr std::uint64_t kCount = 100000;
    TGlobalRegister reg;
    ASSERT_NE(reg.OpenValueFile(name, kCount), nullptr);
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Each thread steps by four from its own start, so every index is queued exactly once
            // and the result does not depend on thread order. The 100000 values exceed the queue's
            // capacity about six times over, so full queues are written while other threads are
            // queueing.
            for (std::uint64_t i = t; i < kCount; i += 4)
                if (!reg.QueueValueWrite(i, static_cast<WORD>(1 + i % 250)))
                    ++failures;
        });
    for (auto& thread : threads)
        thread.join();
    // Writes the remainder that did not fill a queue; all threads have been joined by now.
    ASSERT_TRUE(reg.FlushValueQueue(0));
    reg.CloseValueFile();
    EXPECT_EQ(failures.load(), 0);
    const auto bytes = ReadAll(name);
    ASSERT_EQ(bytes.size(), kCount);
    for (std::uint64_t i = 0; i < kCount; ++i)
        ASSERT_EQ(bytes[i], 1 + i % 250) << i;
}

TEST(ValueFile, WideningDoublesEveryEntryAndKeepsTheBackup)
{
    support::TTempFolder folder("value_file");
    const auto name = folder.Path("Q.details");
    const auto backup = folder.Path("Q.details.BAK");
    std::vector<unsigned char> original(70000);
    // The cast keeps the product modulo 256, for example i = 37 gives 259 and is stored as 3.
    for (std::size_t i = 0; i < original.size(); ++i)
        original[i] = static_cast<unsigned char>(i * 7);
    WriteAll(name, original);
    WriteAll(backup, {9}); // an older backup is moved aside, not lost
    ASSERT_TRUE(WidenValueFile(name, backup));
    const auto widened = ReadAll(name);
    ASSERT_EQ(widened.size(), 2 * original.size());
    for (std::size_t i = 0; i < original.size(); ++i) {
        // The old byte becomes the low half of a little-endian word and the high half is zero, so
        // the entry's value is unchanged.
        ASSERT_EQ(widened[2 * i], original[i]);
        ASSERT_EQ(widened[2 * i + 1], 0);
    }
    EXPECT_EQ(ReadAll(backup), original);
    EXPECT_EQ(ReadAll(folder.Path("Q.details.BAK.BAK")), (std::vector<unsigned char>{9}));

    // Queued values then land at byte 2i as words.
    TGlobalRegister reg;
    ASSERT_NE(reg.OpenValueFile(name, 0), nullptr);
    // Set before anything is queued, so that index 3 means bytes 6 and 7 rather than byte 3.
    reg.m_byValueEntrySize = 2;
    // 300 does not fit in one byte: it is stored as 44 in byte 6 and 1 in byte 7.
    ASSERT_TRUE(reg.QueueValueWrite(3, 300));
    // Queued after a higher index, so the batch is not in ascending order.
    ASSERT_TRUE(reg.QueueValueWrite(1, 2));
    ASSERT_TRUE(reg.FlushValueQueue(0));
    reg.CloseValueFile();
    const auto after = ReadAll(name);
    EXPECT_EQ(after[6] | (after[7] << 8), 300);
    EXPECT_EQ(after[2] | (after[3] << 8), 2);
}

// Backups of the backup are kept too: the first free name of ".BAK" followed by
// a counter takes the one moved aside.
TEST(ValueFile, WideningKeepsEveryOlderBackupUnderANumberedName)
{
    support::TTempFolder folder("value_file");
    const auto name = folder.Path("Q.details");
    const auto backup = folder.Path("Q.details.BAK");
    // Every file gets different contents, so the checks below show which one ended up under which
    // name.
    WriteAll(name, {4, 5});
    WriteAll(backup, {3});
    WriteAll(folder.Path("Q.details.BAK.BAK"), {2});
    WriteAll(folder.Path("Q.details.BAK.BAK1"), {1});
    ASSERT_TRUE(WidenValueFile(name, backup));
    EXPECT_EQ(ReadAll(name), (std::vector<unsigned char>{4, 0, 5, 0}));
    EXPECT_EQ(ReadAll(backup), (std::vector<unsigned char>{4, 5}));
    EXPECT_EQ(ReadAll(folder.Path("Q.details.BAK.BAK")), (std::vector<unsigned char>{2}));
    EXPECT_EQ(ReadAll(folder.Path("Q.details.BAK.BAK1")), (std::vector<unsigned char>{1}));
    EXPECT_EQ(ReadAll(folder.Path("Q.details.BAK.BAK2")), (std::vector<unsigned char>{3}));
}

TEST(ValueFile, FailedWideningLeavesTheOneByteFile)
{
    support::TTempFolder folder("value_file");
    const auto name = folder.Path("R.details");
    // A backup name in a folder that does not exist cannot be taken.
    EXPECT_FALSE(WidenValueFile(name, folder.Path("none/R.details.BAK")));
    // The call above ran without a source file; with one present, the unusable backup name is what
    // makes the next call fail.
    WriteAll(name, {1, 2, 3});
    EXPECT_FALSE(WidenValueFile(name, folder.Path("none/R.details.BAK")));
    EXPECT_EQ(ReadAll(name), (std::vector<unsigned char>{1, 2, 3}));
}

} // namespace
