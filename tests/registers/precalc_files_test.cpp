// Names and layouts of the precalculated data files, the packed buffers'
// edge cases, the compressed versions offered for a raw table, and the
// largest-mate index cache with its walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/board_builder.h"
#include "support/precalc_files.h"
#include "registers/global/compressed_versions.h"
#include "registers/global/data_files.h"
#include "registers/long_wait_look.h"
#include "registers/global/lzw_codec.h"
#include "registers/global/max_mate_cache.h"
#include "registers/global/packed_copies.h"

namespace {

using namespace precalc;
using namespace RandomAccessLZWBuffer;

TEST(PrecalcFiles, TypeFileNamesMarkBlackMen)
{
    struct Case {
        const char* type;
        const char* file;
    };
    const Case cases[] = {
        {"QRr", "QRr_"},
        {"Qrb", "Qr_b_"},
        {"Qkp(e7)+Ka1+Pb2", "Qk_p_(e7)+Ka1+Pb2"},
        {"Qkp(e7)+Ka1+pb2c3", "Qk_p_(e7)+Ka1+p_b2c3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeTypeFileName(c.type), c.file) << c.type;
}

TEST(PrecalcFiles, DataFileNamesByKindFolderAndOwnName)
{
    TDataFolder folder("tq_precalc_names");
    TGlobalRegister qrr(KeyOf("QRr"));
    EXPECT_EQ(qrr.GetDataFileName(kDataFilePackedLzw, false, false), folder.Precalc("QRr_.precalc.packed.lzw"));
    EXPECT_EQ(qrr.GetDataFileName(kDataFileRaw, true, false), folder.Precalc("QRr_.precalc.details"));
    std::filesystem::create_directories(folder.Precalc("5pieces-pawns"));
    EXPECT_EQ(qrr.GetDataFileName(kDataFilePackedLzw, false, false),
              folder.Precalc("5pieces-pawns") / "QRr_.precalc.packed.lzw");
    // Without the setting there is no second folder.
    EXPECT_TRUE(qrr.GetDataFileName(kDataFileLz4, false, true).empty());
    TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
    settings.precalcPath = "More";
    SetGlobalRegisterSettings(settings);
    EXPECT_EQ(qrr.GetDataFileName(kDataFileLz4, false, true), folder.Path() / "More" / "QRr_.precalc.lz4");
    qrr.m_dataFileName = "own.lz4";
    EXPECT_EQ(qrr.GetDataFileName(kDataFileLz4, false, false), folder.Path() / "own.lz4");
    EXPECT_EQ(qrr.GetDataFileName(kDataFilePackedLzw, false, false), folder.Path() / "own.lz4_SKIPTHIS");
    std::filesystem::path packed;
    ASSERT_TRUE(MakePackedDataFileName("x/QRr_.precalc", true, packed));
    EXPECT_EQ(packed, "x/QRr_.precalc.packed.lzw");
    ASSERT_TRUE(MakePackedDataFileName("x/QRr_.precalc.LZ4", false, packed));
    EXPECT_EQ(packed, "x/QRr_.precalc.packed.lz4");
    EXPECT_EQ(ReadFirstByteOfFile(folder.Precalc("none")), -1);
}

TEST(PrecalcFiles, SimplePackedImageOfRunsAndBlockStarts)
{
    const std::vector<std::uint8_t> same(2048, 5);
    std::vector<std::uint8_t> image;
    ASSERT_TRUE(BuildSimplePackedImage(same.data(), same.size(), image));
    // Sixteen pairs of the literal and 0xFE behind the 8-byte header and one offset.
    EXPECT_EQ(image.size(), 8u + 4 + 32);
    EXPECT_EQ(image[12], 5);
    EXPECT_EQ(image[13], 0xFE);
    for (std::uint64_t i : {0u, 127u, 128u, 2047u})
        EXPECT_EQ(ReadSimplePackedElement(image, i), 5);
    std::vector<std::uint8_t> mixed(5000);
    for (std::size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = static_cast<std::uint8_t>(i % 300 < 200 ? 3 : i % 7);
    ASSERT_TRUE(BuildSimplePackedImage(mixed.data(), mixed.size(), image));
    for (std::size_t i = 0; i < mixed.size(); ++i)
        ASSERT_EQ(ReadSimplePackedElement(image, i), mixed[i]) << i;
    // A code at a block's start repeats 0.
    const std::vector<std::uint8_t> hand = {14, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x81, 7};
    EXPECT_EQ(ReadSimplePackedElement(hand, 0), 0);
    EXPECT_EQ(ReadSimplePackedElement(hand, 1), 0);
    EXPECT_EQ(ReadSimplePackedElement(hand, 2), 7);
    // 0x80-0xFE cannot be literals.
    const std::vector<std::uint8_t> bad = {0, 0x90};
    EXPECT_FALSE(BuildSimplePackedImage(bad.data(), bad.size(), image));
}

TEST(PackedBuffer, LargestValueKeepsItsFirstIndexes)
{
    CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0> buffer;
    const std::vector<std::uint8_t> values = {9, 0, 5, 7, 7, 7, 7, 255};
    ASSERT_TRUE(buffer.Compress(values.size(), values.data(), false, 0, 0));
    std::set<std::uint64_t> indexes;
    EXPECT_EQ(buffer.FindMaxValueIndexes(indexes, 3), 7);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{3, 4, 5}));
}

// A block's stream may take the whole budget of block size + 8 bytes a block (+ 32): the header and the
// offsets do not count against it. One block whose stream is a little longer than the block itself.
TEST(PackedBuffer, ABlockStreamMayTakeTheWholeBudget)
{
    constexpr std::size_t kBlock = 16384;
    constexpr std::size_t kBudget = kBlock + 8 + 32;
    const TLzwInitialDictionary<std::uint8_t> initial = [] {
        TLzwInitialDictionary<std::uint8_t> dictionary;
        InitDictionaryPlain(dictionary, kBlock);
        return dictionary;
    }();
    std::vector<std::uint8_t> stream(4 * kBlock);
    std::uint32_t seed = 12345;
    std::vector<std::uint8_t> noise(kBlock);
    for (std::uint8_t& byte : noise) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<std::uint8_t>(seed >> 16);
    }
    // Zeros first, noise after them: the stream grows with the noise; the first length past the block is taken.
    std::vector<std::uint8_t> values;
    std::size_t size = 0;
    for (std::size_t noisy = 0; noisy <= kBlock && size <= kBlock; noisy += 8) {
        values.assign(kBlock, 0);
        std::copy(noise.begin(), noise.begin() + static_cast<std::ptrdiff_t>(noisy),
                  values.end() - static_cast<std::ptrdiff_t>(noisy));
        TLzwDictionary<std::uint8_t> measuring(initial);
        size = measuring.EncodeBlock(stream.data(), stream.size(), values.data(), values.size());
    }
    ASSERT_GT(size, kBlock);
    ASSERT_LE(size, kBudget);
    CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0> buffer;
    ASSERT_TRUE(buffer.Compress(values.size(), values.data(), false, 0, 0));
    EXPECT_EQ(buffer.GetPackedSize(), 32 + 8 + size + 8);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(buffer.DecompressAll(back));
    EXPECT_EQ(back, values);
}

// No elements make an image of the 32-byte header alone: its length 32, no blocks, 8 bytes behind it.
TEST(PackedBuffer, NoElementsCompressToTheHeaderAlone)
{
    CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0> buffer;
    const std::uint8_t none = 0;
    ASSERT_TRUE(buffer.Compress(0, &none, true, 0, 0));
    EXPECT_EQ(buffer.GetPackedSize(), 32u + 8u);
    TDataFolder folder("tq_packed_empty");
    const std::filesystem::path file = folder.Precalc("empty.packed.lzw");
    ASSERT_TRUE(buffer.Save(file, false, 0));
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), 32u);
    TLzwFileHeader header;
    ParseLzwFileHeader(bytes.data(), header);
    EXPECT_EQ(header.length, 32u);
    EXPECT_EQ(header.elements, 0u);
    EXPECT_EQ(header.blockSize, 16384u);
}

// Streaming no elements writes the 32-byte header alone: length 32 with the plain bit, no offsets, the flags.
TEST(PackedBuffer, NoElementsStreamToAFileOfTheHeaderAlone)
{
    TDataFolder folder("tq_packed_empty_stream");
    const std::filesystem::path file = folder.Precalc("empty_stream.packed.lzw");
    std::FILE* source = std::tmpfile();
    ASSERT_NE(source, nullptr);
    CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0> writer;
    const bool bWritten = writer.CompressFile(file, source, 0, 2);
    std::fclose(source);
    ASSERT_TRUE(bWritten);
    const std::vector<std::uint8_t> bytes = ReadBytes(file);
    ASSERT_EQ(bytes.size(), 32u);
    TLzwFileHeader header;
    ParseLzwFileHeader(bytes.data(), header);
    EXPECT_EQ(header.length, 32u);
    EXPECT_TRUE(header.bPlainDictionary);
    EXPECT_EQ(header.elements, 0u);
    EXPECT_EQ(header.blockSize, 16384u);
    EXPECT_EQ(header.flags, 2u);
}

TEST(PackedBuffer, SavedPlainFileHasBit63AndReadsBackInBothModes)
{
    TDataFolder folder("tq_packed_save");
    std::vector<std::uint8_t> values(16384 * 2 + 100);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::uint8_t>((i / 3) % 11);
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("t.packed.lzw"), values, 0, 2));
    const std::vector<std::uint8_t> bytes = ReadBytes(folder.Precalc("t.packed.lzw"));
    EXPECT_EQ(bytes[7] & 0x80, 0x80);
    EXPECT_EQ(bytes[24], 2);
    for (const bool bFileBacked : {false, true}) {
        CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0> reader(true);
        ASSERT_TRUE(reader.Load(folder.Precalc("t.packed.lzw"), bFileBacked));
        EXPECT_EQ(reader.IsFileBacked(), bFileBacked);
        EXPECT_EQ(reader.GetPackedSize(), bytes.size() + 8);
        EXPECT_EQ(reader.GetMemoryInUse(), bFileBacked ? 8 * 3 + 40 : bytes.size() + 8);
        for (std::uint64_t i : {std::uint64_t{0}, std::uint64_t{16383}, std::uint64_t{16384}, values.size() - 1}) {
            EXPECT_EQ(reader.Get(i, false), values[i]);
            EXPECT_EQ(reader.Get(i, true), values[i]);
        }
        std::vector<std::uint8_t> all;
        ASSERT_TRUE(reader.DecompressAll(all));
        EXPECT_EQ(all, values);
        EXPECT_THROW(reader.Update(1, 1), const char*);
    }
}

TEST(PackedBuffer, ReadsSmallBlocksWithTheExtendedDictionaryWrittenByHand)
{
    // A file of 8192-element blocks whose streams start from the extended dictionary.
    TDataFolder folder("tq_packed_extended");
    std::vector<std::uint8_t> values(8192 + 3000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = i % 50 < 30 ? 255 : static_cast<std::uint8_t>(i % 21);
    TLzwInitialDictionary<std::uint8_t> initial;
    InitDictionaryExtended(initial, 8192);
    TLzwDictionary<std::uint8_t> encoder(initial);
    std::vector<std::uint8_t> file(32 + 16);
    for (int block = 0; block < 2; ++block) {
        const std::size_t first = block * 8192;
        const std::size_t n = std::min<std::size_t>(8192, values.size() - first);
        std::vector<std::uint8_t> stream(n * 2 + 8);
        const std::size_t bytes = encoder.EncodeBlock(stream.data(), stream.size(), values.data() + first, n);
        ASSERT_GT(bytes, 0u);
        const std::uint64_t offset = file.size();
        for (int i = 0; i < 8; ++i)
            file[32 + 8 * block + i] = static_cast<std::uint8_t>(offset >> (8 * i));
        file.insert(file.end(), stream.begin(), stream.begin() + static_cast<long>(bytes));
    }
    TLzwFileHeader header;
    header.length = file.size();
    header.bPlainDictionary = false;
    header.elements = values.size();
    header.blockSize = 8192;
    WriteLzwFileHeader(header, file.data());
    WriteBytes(folder.Precalc("e.packed.lzw"), file);
    auto reader = MakeReadingBuffer(false, 8192, false);
    ASSERT_TRUE(reader->Load(folder.Precalc("e.packed.lzw"), true));
    for (std::size_t i = 0; i < values.size(); i += 41)
        ASSERT_EQ(reader->Get(i, false), values[i]) << i;
    EXPECT_EQ(reader->Get(values.size() - 1, true), values.back());
}

TEST(PackedBuffer, ManyThreadsReadAtOnce)
{
    TDataFolder folder("tq_packed_threads");
    std::vector<std::uint8_t> values(16384 * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::uint8_t>((i * 31) % 97);
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("m.packed.lzw"), values, 0));
    CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0> reader(true);
    ASSERT_TRUE(reader.Load(folder.Precalc("m.packed.lzw"), true));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 12; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = static_cast<std::size_t>(t) * 977; i < values.size(); i += 3001)
                if (reader.Get(i, false) != values[i])
                    ++wrong;
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Eight reads hold the eight decode slots (each waits at the file read the
// test holds); a ninth finds every slot busy and must wait for a free
// without scanning the slots again meanwhile, then read its value.
TEST(PackedBuffer, ANinthReadSleepsUntilOneOfTheEightFreesItsSlot)
{
    TDataFolder folder("tq_packed_ninth");
    std::vector<std::uint8_t> values(16384 * 2);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::uint8_t>((i * 7) % 53);
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("n.packed.lzw"), values, 0));
    CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0> reader(true);
    ASSERT_TRUE(reader.Load(folder.Precalc("n.packed.lzw"), true));
    auto waitForScans = [&reader](std::uint64_t scans) {
        while (reader.GetSlotScanCount() < scans)
            std::this_thread::yield();
    };
    std::atomic<int> wrong{0};
    auto read = [&](std::size_t i) {
        if (reader.Get(i, false) != values[i])
            ++wrong;
    };
    LockPackedDataFileReads();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(read, static_cast<std::size_t>(t) * 4001);
    // Every slot was free: one scan each.
    waitForScans(8);
    threads.emplace_back(read, values.size() - 1);
    waitForScans(9);
    // Time for a polling claim to look again many times over.
    for (int i = 0; i < 50; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(reader.GetSlotScanCount(), 9u);
    UnlockPackedDataFileReads();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Woken by a free, the ninth found that slot at its next scan.
    EXPECT_EQ(reader.GetSlotScanCount(), 10u);
}

// A read that finds every decode slot held by reads from disk tells its
// thread's look before a long wait before it sleeps for a free slot, while
// those reads still wait at the file.
TEST(PackedBuffer, AReadWaitingForASlotTellsItsThreadsLookBeforeItSleeps)
{
    TDataFolder folder("tq_packed_slot_look");
    std::vector<std::uint8_t> values(16384 * 2);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::uint8_t>((i * 11) % 59);
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("s.packed.lzw"), values, 0));
    CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0> reader(true);
    ASSERT_TRUE(reader.Load(folder.Precalc("s.packed.lzw"), true));
    std::atomic<int> wrong{0};
    auto read = [&](std::size_t i) {
        if (reader.Get(i, false) != values[i])
            ++wrong;
    };
    static std::atomic<int> s_told{0};
    s_told = 0;
    LockPackedDataFileReads();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back(read, static_cast<std::size_t>(t) * 4001);
    while (reader.GetSlotScanCount() < 8)
        std::this_thread::yield();
    threads.emplace_back([&] {
        const TLongWaitLook look([](void*) { ++s_told; }, nullptr);
        read(values.size() - 1);
    });
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s_told.load() == 0 && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Told while the eight still wait at the file: the ninth has no slot yet.
    EXPECT_EQ(s_told.load(), 1);
    EXPECT_EQ(reader.GetSlotScanCount(), 9u);
    UnlockPackedDataFileReads();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

// ---- compressed versions of a raw table ----

class TAnsweringUser {
public:
    explicit TAnsweringUser(bool bYes)
    {
        TGlobalRegisterUserInterface ui;
        ui.ask = [this, bYes](TGlobalRegisterCaption, const std::string& text) {
            questions.push_back(text);
            return bYes;
        };
        ui.show = [this](TGlobalRegisterCaption, const std::string& text) { shown.push_back(text); };
        ui.log = [](const std::string&) {};
        SetGlobalRegisterUserInterface(ui);
    }
    std::vector<std::string> questions;
    std::vector<std::string> shown;
};

TEST(CompressedVersions, OffersNeedThreeLettersAndTheWindow)
{
    TDataFolder folder("tq_precalc_offers");
    TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
    settings.byAskForRecompression = 3;
    settings.bForceDiskAccess = true;
    SetGlobalRegisterSettings(settings);
    WriteSealedBytes(folder.Precalc("Q.precalc"), SyntheticTable(40960));
    TAnsweringUser user(true);
    {
        // One letter: neither the simple form (five men) nor the others (three letters) is offered.
        const TInteractiveGlobalRegisterScope interactive;
        TGlobalRegister reg(KeyOf("Q"));
        ASSERT_TRUE(reg.Load(false, false));
        ASSERT_TRUE(reg.UsesDiskAccess());
    }
    EXPECT_TRUE(user.questions.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc("Q.precalc.packed.lzw")));
}

TEST(CompressedVersions, SimplePackedCopyOfADiskTable)
{
    TDataFolder folder("tq_precalc_simple");
    folder.Set(true, std::uint64_t{1} << 30, 2);
    std::vector<std::uint8_t> table(40960, 0);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = i % 1000 < 900 ? 3 : static_cast<std::uint8_t>(i % 9);
    table[0] = 0; // the flags byte of a pawnless type of three men
    WriteSealedBytes(folder.Precalc("Q.precalc"), table);
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.Load(false, false));
    ASSERT_TRUE(reg.UsesDiskAccess());
    {
        // Outside the window the ratio question is answered No.
        TAnsweringUser user(true);
        EXPECT_FALSE(reg.PrepareSimplePackedFile(folder.Precalc("Q.precalc")));
    }
    TAnsweringUser user(true);
    const TInteractiveGlobalRegisterScope interactive;
    ASSERT_TRUE(reg.PrepareSimplePackedFile(folder.Precalc("Q.precalc")));
    ASSERT_EQ(user.questions.size(), 1u);
    EXPECT_EQ(user.questions[0].rfind("Possible mem.save ratio = ", 0), 0u);
    EXPECT_FALSE(reg.UsesDiskAccess()) << "the table came into memory";
    const std::vector<std::uint8_t> file = ReadBytes(folder.Precalc("Q.precalc.packed.lz4"));
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc("Q.precalc.packed.lz4.sum"))) << "no load reads this form";
    TLZ4Buffer image;
    ASSERT_TRUE(DecompressLZ4(file.data(), file.size(), image));
    const std::vector<std::uint8_t> bytes(image.begin(), image.end());
    for (std::size_t i = 0; i < table.size(); i += 7)
        ASSERT_EQ(ReadSimplePackedElement(bytes, i), table[i]) << i;
}

TEST(CompressedVersions, BucketFileCoversEveryByteOfTwoByteTables)
{
    TDataFolder folder("tq_precalc_buckets");
    std::vector<std::uint8_t> table(3000 * 2);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i % 5);
    WriteBytes(folder.Precalc("w.raw"), table);
    std::FILE* source = std::fopen(folder.Precalc("w.raw").c_str(), "rb");
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(WriteLz4eBucketFile(folder.Precalc("w.packed.lz4"), source, 3000, kDataFlagTwoByteElements));
    std::fclose(source);
    const std::vector<std::uint8_t> file = ReadBytes(folder.Precalc("w.packed.lz4"));
    std::uint64_t length = 0, count = 0;
    for (int i = 7; i >= 0; --i) {
        length = (length << 8) | file[i];
        count = (count << 8) | file[8 + i];
    }
    EXPECT_EQ(length, file.size());
    EXPECT_EQ(count, 3000u);
    // The bucket decodes to all 6000 bytes once its container header is put back.
    std::vector<std::uint8_t> container = {'L', 'Z', '4', 'e'};
    const std::uint32_t size = 6000, total = static_cast<std::uint32_t>(file.size() - 40 + 16);
    for (int i = 0; i < 4; ++i)
        container.push_back(static_cast<std::uint8_t>(size >> (8 * i)));
    for (int i = 0; i < 4; ++i)
        container.push_back(static_cast<std::uint8_t>(total >> (8 * i)));
    container.insert(container.end(), 4, 0);
    container.insert(container.end(), file.begin() + 40, file.end());
    TLZ4Buffer decoded;
    ASSERT_TRUE(DecompressLZ4(container.data(), container.size(), decoded));
    EXPECT_EQ(std::vector<std::uint8_t>(decoded.begin(), decoded.end()), table);
    // A failed write leaves no file behind.
    std::FILE* empty = std::fopen(folder.Precalc("w.raw").c_str(), "rb");
    EXPECT_FALSE(WriteLz4eBucketFile(folder.Precalc("x.packed.lz4"), empty, 9000, 0));
    std::fclose(empty);
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc("x.packed.lz4")));
}

// ---- the largest-mate index cache ----

TEST(MaxMateCache, LargestValueFromEveryFormAndItsCache)
{
    TDataFolder folder("tq_precalc_maxmate");
    std::vector<std::uint8_t> table(40960, 0);
    for (std::uint64_t i : {5000u, 100u, 39999u})
        table[i] = 9;
    table[7] = 255;
    WriteSealedBytes(folder.Precalc("Q.precalc"), table);
    TGlobalRegister memory(KeyOf("Q"));
    ASSERT_TRUE(memory.Load(false, false));
    std::set<std::uint64_t> indexes;
    EXPECT_EQ(memory.GetMaxMateIndexes(indexes, 2, false), 9);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{100, 5000}));
    EXPECT_FALSE(std::filesystem::exists(GetMaxMateIndexesCacheFileName(memory)));
    folder.Set(true, std::uint64_t{1} << 30, 2);
    TGlobalRegister disk(KeyOf("Q"));
    ASSERT_TRUE(disk.Load(false, false));
    indexes.clear();
    EXPECT_EQ(disk.GetMaxMateIndexes(indexes, 2048, true), 9);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{100, 5000, 39999}));
    ASSERT_TRUE(std::filesystem::exists(GetMaxMateIndexesCacheFileName(disk)));
    EXPECT_EQ(std::filesystem::file_size(GetMaxMateIndexesCacheFileName(disk)), 8u * 4);
    // The cache answers without a scan.
    std::filesystem::remove(folder.Precalc("Q.precalc"));
    std::vector<std::uint8_t> ones(40960, 1);
    ones[0] = 0; // the flags byte of a pawnless type of three men
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), ones, 0));
    TGlobalRegister packed(KeyOf("Q"));
    ASSERT_TRUE(packed.Load(false, false));
    indexes.clear();
    EXPECT_EQ(packed.GetMaxMateIndexes(indexes, 10, true), 9);
    EXPECT_EQ(indexes.size(), 3u);
    indexes.clear();
    EXPECT_EQ(packed.GetMaxMateIndexes(indexes, 4, false), 1);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{1, 2, 3, 4}));
    // Only the first eight bytes: the value with no indexes.
    WriteBytes(GetMaxMateIndexesCacheFileName(packed), {4, 0, 0, 0, 0, 0, 0, 0});
    indexes.clear();
    EXPECT_EQ(packed.ReadMaxMateIndexesCache(indexes), 4);
    EXPECT_TRUE(indexes.empty());
}

TEST(MaxMateCache, WalkStepsForwardsAndBackwardsOverTheLongestMates)
{
    TDataFolder folder("tq_precalc_walk");
    std::vector<std::uint8_t> table(40960, 2);
    table[0] = 0;
    // Three positions of the longest mate (indexes whose kings stand apart).
    const std::uint64_t longest[] = {40500, 18513, 5115};
    for (const std::uint64_t i : longest)
        table[i] = 10;
    WriteSealedBytes(folder.Precalc("Q.precalc"), table);
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.Load(false, false));
    ResetMaxMateWalk();
    TChessboard p;
    std::size_t skipped = 0;
    EXPECT_EQ(reg.GoToNextMaxMatePosition(p, nullptr, skipped), 10);
    EXPECT_EQ(reg.GetIndexOfPosition(p), 5115u);
    EXPECT_EQ(reg.GoToPreviousMaxMatePosition(p, nullptr, skipped), -1);
    EXPECT_EQ(reg.GoToNextMaxMatePosition(p, nullptr, skipped), 10);
    EXPECT_EQ(reg.GetIndexOfPosition(p), 18513u);
    EXPECT_EQ(reg.GoToNextMaxMatePosition(p, nullptr, skipped), 10);
    EXPECT_EQ(reg.GetIndexOfPosition(p), 40500u);
    EXPECT_EQ(reg.GoToNextMaxMatePosition(p, nullptr, skipped), 0) << "at the end";
    EXPECT_EQ(reg.GoToPreviousMaxMatePosition(p, nullptr, skipped), 10);
    EXPECT_EQ(reg.GetIndexOfPosition(p), 18513u);
    EXPECT_EQ(skipped, 0u);
    ResetMaxMateWalk();
}

// A composite type: white Ka1 and Pb2 fixed; Qd1, kh8 and the black pawn below e7 mobile. Its index is a
// number over the mobile men in name order (Q and k over the 62 squares not fixed, the pawn's steps below
// e7: e7 to e1, 7 squares); the decoding puts back the fixed men and the mobile ones.
std::unique_ptr<TGlobalRegister> ExampleCompositeRegister()
{
    const TChessboard p = testboard::MakeBoard(
        {{"a1", WHITE_KING}, {"d1", WHITE_QUEEN}, {"b2", WHITE_PAWN}, {"h8", BLACK_KING}, {"e5", BLACK_PAWN}});
    auto reg = TGlobalRegister::ConstructComposite(4727461, p, {0, 9});
    EXPECT_EQ(reg->GetTypeName(), "Qkp(e7)+Ka1+Pb2");
    EXPECT_EQ(reg->GetIndexCount(), 62u * 62u * 7u);
    return reg;
}

TChessboard ExamplePosition(const char* queen, const char* king, const char* pawn)
{
    return testboard::MakeBoard({{"a1", WHITE_KING}, {"b2", WHITE_PAWN}, {queen, WHITE_QUEEN}, {king, BLACK_KING},
                                 {pawn, BLACK_PAWN}});
}

TEST(MaxMateCache, CompositeIndexesDecodeToTheirPositions)
{
    const auto reg = ExampleCompositeRegister();
    struct Case {
        const char *queen, *king, *pawn;
    };
    const Case cases[] = {{"d1", "h8", "e5"}, {"h8", "c3", "e7"}, {"a2", "g6", "e2"}, {"c1", "b8", "e3"}};
    for (const Case& c : cases) {
        const TChessboard expected = ExamplePosition(c.queen, c.king, c.pawn);
        const std::uint64_t index = reg->GetIndexOfCompositePosition(expected);
        ASSERT_NE(index, kNoPositionIndex) << c.queen << c.king << c.pawn;
        TChessboard decoded;
        ASSERT_TRUE(DecodeIndexToBoard(*reg, index, decoded)) << index;
        EXPECT_TRUE(std::equal(std::begin(expected.m_aBoard), std::end(expected.m_aBoard), std::begin(decoded.m_aBoard)))
            << c.queen << c.king << c.pawn;
        EXPECT_EQ(decoded.BlackKingSquare(), Sq(c.king));
        EXPECT_EQ(decoded.WhiteKingSquare(), Sq("a1"));
        ASSERT_TRUE(DecodeIndexToBoardWithPawns(*reg, index, decoded));
        EXPECT_EQ(decoded.m_aBoard[Sq(c.pawn)], BLACK_PAWN);
    }
    // Digits: the queen's and the king's numbers among the squares not fixed (a2 is 7, h1 is 6), the pawn's steps.
    TChessboard decoded;
    EXPECT_FALSE(DecodeIndexToBoard(*reg, (5 * 62 + 5) * 7, decoded)) << "queen and king on one square";
    EXPECT_FALSE(DecodeIndexToBoard(*reg, (6 * 62 + 7) * 7 + 2, decoded)) << "the kings touch";
    EXPECT_FALSE(DecodeIndexToBoard(*reg, reg->GetIndexCount(), decoded)) << "beyond the type";
}

TEST(MaxMateCache, TheWalkOverACompositeTypeShowsItsPositions)
{
    TDataFolder folder("tq_precalc_composite_walk");
    const auto reg = ExampleCompositeRegister();
    reg->m_pData.assign(reg->GetIndexCount(), 1);
    const TChessboard first = ExamplePosition("g2", "f8", "e4");
    const TChessboard second = ExamplePosition("h5", "c7", "e6");
    const std::uint64_t a = reg->GetIndexOfCompositePosition(first);
    const std::uint64_t b = reg->GetIndexOfCompositePosition(second);
    ASSERT_LT(a, b);
    reg->m_pData[a] = 6;
    reg->m_pData[b] = 6;
    ResetMaxMateWalk();
    TChessboard shown;
    std::size_t skipped = 0;
    EXPECT_EQ(reg->GoToNextMaxMatePosition(shown, nullptr, skipped), 6);
    EXPECT_TRUE(std::equal(std::begin(first.m_aBoard), std::end(first.m_aBoard), std::begin(shown.m_aBoard)));
    EXPECT_EQ(reg->GoToNextMaxMatePosition(shown, nullptr, skipped), 6);
    EXPECT_TRUE(std::equal(std::begin(second.m_aBoard), std::end(second.m_aBoard), std::begin(shown.m_aBoard)));
    EXPECT_EQ(MaxMateWalk().indexes.size(), 2u) << "two positions, neither taken for the other";
    ResetMaxMateWalk();
}

TEST(MaxMateCache, ARawArrayWalksOnUntilTheResultHoldsTheAskedCountOfPositions)
{
    // Type RR in memory, plain indexing: index ((r1 * 64 + r2) * 64 + black king) * 10 + white king code.
    TGlobalRegister reg(KeyOf("RR"));
    ASSERT_EQ(reg.GetIndexCount(), 10u * 64 * 64 * 64);
    reg.m_pData.assign(reg.GetIndexCount(), 1);
    const auto index = [](int r1, int r2, int blackKing) {
        return ((std::uint64_t(r1) * 64 + r2) * 64 + blackKing) * 10;
    };
    // Seventeen indexes with the white king a1 and the black king b1 are no position (the kings touch):
    // each decodes to the same empty board, so deduplication keeps only the first of them.
    for (int rest = 0; rest < 17; ++rest)
        reg.m_pData[index(0, rest, 1)] = 5;
    // White Ka1, black kh8, rooks c3 and e5 (squares 18 and 36), under both of its indexes.
    reg.m_pData[index(18, 36, 63)] = 5;
    reg.m_pData[index(36, 18, 63)] = 5;
    std::set<std::uint64_t> indexes;
    EXPECT_EQ(reg.GetMaxMateIndexes(indexes, 2, false), 5);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{index(0, 0, 1), index(18, 36, 63)}));
}

TEST(MaxMateCache, APackedBufferCollectsAtMostTheAskedCountBeforeEqualMenAreMerged)
{
    TDataFolder folder("tq_precalc_maxmate_qq");
    // Type QQ, plain indexing: index ((q1 * 64 + q2) * 64 + black king) * 10 + white king code.
    const auto index = [](int q1, int q2) { return ((std::uint64_t(q1) * 64 + q2) * 64 + 63) * 10; };
    std::vector<std::uint8_t> table(10u * 64 * 64 * 64, 0);
    // White Ka1, black kh8; queens b2 and c3, then queens e3 and f4: each position under both of its indexes.
    for (const std::uint64_t i : {index(9, 18), index(18, 9), index(20, 29), index(29, 20)})
        table[i] = 7;
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("QQ.precalc.packed.lzw"), table, 0));
    TGlobalRegister reg(KeyOf("QQ"));
    ASSERT_TRUE(reg.Load(false, false));
    ASSERT_TRUE(reg.IsPacked());
    std::set<std::uint64_t> indexes;
    // The two lowest indexes are one position: one index is left.
    EXPECT_EQ(reg.GetMaxMateIndexes(indexes, 2, false), 7);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{index(9, 18)}));
    indexes.clear();
    EXPECT_EQ(reg.GetMaxMateIndexes(indexes, 4, false), 7);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{index(9, 18), index(20, 29)}));
}

} // namespace

namespace {

TEST(DataFileCopies, BothCopiesHoldTheRawTableAndFollowItsChanges)
{
    TDataFolder folder("tq_data_copies");
    std::vector<std::uint8_t> table = SyntheticTable(16384 * 3 + 77);
    const std::filesystem::path raw = folder.Precalc("t.precalc");
    WriteBytes(raw, table);
    ASSERT_TRUE(WriteLz4DataCopy(raw, table));
    ASSERT_TRUE(WritePackedLzwDataCopy(raw));
    auto lz4Table = [&] {
        const std::vector<std::uint8_t> packed = ReadBytes(DataFileCopyName(raw, ".lz4"));
        TLZ4Buffer unpacked;
        std::uint64_t declared = 0;
        EXPECT_TRUE(GetLZ4UncompressedSize(packed.data(), packed.size(), declared));
        EXPECT_TRUE(DecompressLZ4(packed.data(), packed.size(), unpacked, declared));
        return std::vector<std::uint8_t>(unpacked.begin(), unpacked.end());
    };
    auto lzwTable = [&] {
        CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0> reader(true);
        EXPECT_TRUE(reader.Load(DataFileCopyName(raw, ".packed.lzw"), false));
        std::vector<std::uint8_t> all;
        EXPECT_TRUE(reader.DecompressAll(all));
        return all;
    };
    EXPECT_EQ(lz4Table(), table);
    EXPECT_EQ(lzwTable(), table);

    // The raw file changed in place: both copies are made again from it.
    table[16384 + 5] = 42;
    WriteBytes(raw, table);
    ASSERT_TRUE(RefreshDataFileCopies(raw));
    EXPECT_EQ(lz4Table(), table);
    EXPECT_EQ(lzwTable(), table);
    EXPECT_FALSE(std::filesystem::exists(DataFileCopyName(raw, ".lz4.tmp")));
}

TEST(DataFileCopies, RefreshMakesNoCopyThatWasNotThere)
{
    TDataFolder folder("tq_data_copies_none");
    const std::filesystem::path raw = folder.Precalc("t.precalc");
    WriteBytes(raw, SyntheticTable(1000));
    ASSERT_TRUE(RefreshDataFileCopies(raw));
    EXPECT_FALSE(std::filesystem::exists(DataFileCopyName(raw, ".lz4")));
    EXPECT_FALSE(std::filesystem::exists(DataFileCopyName(raw, ".packed.lzw")));
}

} // namespace
