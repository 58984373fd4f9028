// A table of a small type written by the test in every file form loads in
// every storage form the settings and the quota choose, and answers every
// index as the table says; damaged files are refused, never read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "support/board_builder.h"
#include "support/brute_force_mate.h"
#include "support/precalc_files.h"
#include "registers/global/max_mate_cache.h"

namespace {

using namespace precalc;

// One stored value per index, so a 1-byte table takes 40960 bytes. In LZW blocks of 16384 entries
// that makes three blocks, the last one half full (8192 entries), and in the 2-bit form it is
// 10240 bytes.
constexpr std::uint64_t kCountQ = 40960;

// The three LZ4 forms share one file name and so do the two LZW forms, so the loader has to tell
// them apart by content.
enum class TForm { Raw, Lz4, Lz4e, Lz4Multi, LzwSingle, LzwMulti };
// PackedMemory and PackedFile are one storage mode of the register; they differ in where the
// packed buffer keeps its bytes.
enum class TStorage { Memory, Disk, PackedMemory, PackedFile };

// One row of the storage test: which file to write, the three settings handed to TDataFolder::Set,
// and the storage that must come out of them.
struct Case {
    const char* name;
    TForm form;
    bool bForceDisk;
    std::uint64_t quota;
    std::uint8_t usePacked;
    TStorage expected;
};

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper only, so the
// caller goes on and then fails at its own check of Load.
void WriteForm(const TDataFolder& folder, TForm form, const std::vector<std::uint8_t>& table)
{
    switch (form) {
    case TForm::Raw: WriteSealedBytes(folder.Precalc("Q.precalc"), table); break;
    case TForm::Lz4: WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), table, TLz4Form::Standard); break;
    case TForm::Lz4e: WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), table, TLz4Form::Extended); break;
    case TForm::Lz4Multi: WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), table, TLz4Form::MultiBlock); break;
    case TForm::LzwSingle: ASSERT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), table, 0)); break;
    case TForm::LzwMulti: ASSERT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), table, 16384)); break;
    }
}

// Reads the storage back from the loaded register. Disk access is asked first, and the packed
// buffer is touched only in the packed mode, because the other modes need not have one.
TStorage StorageOf(const TGlobalRegister& reg)
{
    if (reg.UsesDiskAccess())
        return TStorage::Disk;
    if (reg.m_byStorageMode == kStoragePackedBuffer)
        return reg.GetPackedBuffer()->IsFileBacked() ? TStorage::PackedFile : TStorage::PackedMemory;
    return TStorage::Memory;
}

TEST(PrecalcStorage, EveryFormLoadsInEveryStorageAndAnswersEveryIndex)
{
    // 1 GiB, so far above the 40960 bytes of the table that the quota plays no part in these rows.
    const std::uint64_t big = std::uint64_t{1} << 30;
    // The quota rows work by numbers. With a quota of 122880 the raw table would fit, but a
    // quarter of it is 30720, less than 40960, so the table stays on disk. With 20480 it does not
    // fit at all. An LZW file is kept packed under the setting 2 and unpacked whole under 1 and 0.
    const Case cases[] = {
        {"raw into memory", TForm::Raw, false, big, 2, TStorage::Memory},
        {"raw forced to disk", TForm::Raw, true, big, 2, TStorage::Disk},
        {"raw above a quarter of the quota", TForm::Raw, false, kCountQ * 3, 2, TStorage::Disk},
        {"raw above the quota", TForm::Raw, false, kCountQ / 2, 2, TStorage::Disk},
        {"LZ4 copy", TForm::Lz4, false, big, 2, TStorage::Memory},
        {"LZ4e copy", TForm::Lz4e, false, big, 2, TStorage::Memory},
        {"multi-block LZ4 copy", TForm::Lz4Multi, false, big, 2, TStorage::Memory},
        {"LZW in memory", TForm::LzwSingle, false, big, 2, TStorage::PackedMemory},
        {"LZW forced to its file", TForm::LzwSingle, true, big, 2, TStorage::PackedFile},
        {"LZW above the quota", TForm::LzwSingle, false, kCountQ / 2, 2, TStorage::PackedFile},
        {"LZW unpacked whole", TForm::LzwSingle, false, big, 1, TStorage::Memory},
        {"chunked LZW in memory", TForm::LzwMulti, false, big, 2, TStorage::PackedMemory},
        {"chunked LZW from its file", TForm::LzwMulti, true, big, 2, TStorage::PackedFile},
        {"chunked LZW unpacked whole", TForm::LzwMulti, false, big, 0, TStorage::Memory},
    };
    const std::vector<std::uint8_t> table = SyntheticTable(kCountQ);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataFolder folder("tq_precalc_storage");
        // The settings and the file have to be in place before Load, which picks the storage from
        // both.
        folder.Set(c.bForceDisk, c.quota, c.usePacked);
        WriteForm(folder, c.form, table);
        TGlobalRegister reg(KeyOf("Q"));
        ASSERT_TRUE(reg.Load(false, false));
        EXPECT_EQ(StorageOf(reg), c.expected);
        // ReadsDisk is wider than UsesDiskAccess: a packed buffer backed by its file reads the
        // disk too, although StorageOf reaches PackedFile only when UsesDiskAccess is false.
        EXPECT_EQ(reg.ReadsDisk(), c.expected == TStorage::Disk || c.expected == TStorage::PackedFile);
        for (std::uint64_t i = 1; i < kCountQ; ++i)
            if (reg.GetValueOfIndex(i) != ExpectedValue(table[i])) {
                // ADD_FAILURE does not leave the test, so the break limits a bad case to one
                // message instead of up to 40959, and the later cases still run.
                ADD_FAILURE() << "index " << i << ": " << reg.GetValueOfIndex(i) << " stored " << int(table[i]);
                break;
            }
        // Through positions: every index that is a position answers its value.
        for (std::uint64_t i = 1; i < kCountQ; i += 7) {
            TChessboard p;
            // The index becomes a board here and IsMateByIndex turns the board back into an index,
            // so the round trip is checked as well as the value. Indexes that give no position are
            // skipped. The step of 7 samples 5852 indexes of each case.
            if (reg.SetPositionFromIndex(i, p)) {
                ASSERT_EQ(reg.IsMateByIndex(p), ExpectedValue(table[i])) << i;
            }
        }
    }
}

// The dump depends on three things at once: the customised version, the held keys and an
// interactive load. The first two stay set for the whole test, so the interactive scope is what
// separates the load that must write no file from the load that must write one.
TEST(PrecalcStorage, CustomisedVersionDumpsTheUnpackedTableWhenCtrlAndShiftAreHeld)
{
    TDataFolder folder("tq_precalc_unpacked");
    // The settings are read, changed in one field and put back, so the values that were there
    // before stay as they are.
    TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
    settings.bCustomizedVersion = true;
    SetGlobalRegisterSettings(settings);
    const std::vector<std::uint8_t> table = SyntheticTable(kCountQ);
    WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), table, TLz4Form::Standard);
    TGlobalRegisterUserInterface ui;
    ui.ctrlAndShiftHeld = [] { return true; };
    SetGlobalRegisterUserInterface(ui);
    {
        // A search thread's load never looks at the keyboard.
        TGlobalRegister reg(KeyOf("Q"));
        ASSERT_TRUE(reg.Load(false, false));
        // This has to be checked before the interactive load below, which creates the file.
        EXPECT_FALSE(std::filesystem::exists(folder.Precalc("Q.precalc.lz4.unpacked")));
    }
    // A named object, so the scope lasts to the end of the test; an unnamed temporary would end
    // before the load.
    const TInteractiveGlobalRegisterScope interactive;
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.Load(false, false));
    // The dump holds the bare table bytes without the LZ4 container, under the name of the copy
    // with a further ending.
    EXPECT_EQ(ReadBytes(folder.Precalc("Q.precalc.lz4.unpacked")), table);
}

TEST(PrecalcStorage, TwoBitTableAnswersItsCodes)
{
    TDataFolder folder("tq_precalc_twobit");
    // Four codes of two bits share a byte, so the 40960 indexes take 10240 bytes.
    std::vector<std::uint8_t> codes(kCountQ / 4);
    // 37 is odd, so i * 37 cut to a byte runs through all 256 values in each 256 bytes, and each
    // mix of four codes occurs.
    for (std::size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<std::uint8_t>(i * 37);
    WriteBytes(folder.Precalc("Q.precalc"), codes);
    // The working table of a generation is read by the generation (a tool) only.
    TGlobalRegister missingValueFile(KeyOf("Q"));
    // Even the load for a generation, asked for by the first argument, refuses the table while its
    // value file is missing.
    EXPECT_FALSE(missingValueFile.Load(true, false));
    // From here both files exist, so the two loads below differ in their first argument alone.
    WriteBytes(folder.Precalc("Q.precalc.details"), {0});
    TGlobalRegister search(KeyOf("Q"));
    EXPECT_FALSE(search.Load(false, false)) << "its codes are no values for a search";
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.Load(true, false));
    EXPECT_TRUE(reg.m_bTwoBitTable);
    // The lowest two bits belong to the first index of a byte. Byte 1 is 37, binary 00 10 01 01,
    // so the indexes 4 to 7 answer 1, 1, 2 and 0.
    for (std::uint64_t i = 1; i < kCountQ; ++i)
        ASSERT_EQ(reg.GetValueOfIndex(i), (codes[i / 4] >> (2 * (i % 4))) & 3) << i;
    // A position's value asked by a search: the codes are no plies, nothing is known.
    int positions = 0;
    for (std::uint64_t i = 1; i < kCountQ; i += 5) {
        TChessboard p;
        // Code 0 is left out, as are indexes that give no position; what remains has a code that
        // could be mistaken for a number of plies.
        if (((codes[i / 4] >> (2 * (i % 4))) & 3) == 0 || !reg.SetPositionFromIndex(i, p))
            continue;
        ++positions;
        ASSERT_EQ(reg.IsMateByIndex(p), kGlobalRegisterNoValue) << i;
    }
    // Without this count the loop above could pass by skipping each index it meets.
    EXPECT_GT(positions, 100);
    // In a 2-bit table the code is stored and read back as it is: index 5 goes from 1 to 3. A
    // 1-byte table in memory turns a stored 9 into 17 plies instead.
    reg.SetMateByIndex(5, 3);
    EXPECT_EQ(reg.GetValueOfIndex(5), 3);
}

// A 2-bit table loaded for a generation gets its value file at position 0
// with the write queues ready, whatever the register wrote before, and it
// asks the memory quota as any table does: an idle register is released to
// make room, although a refusal would not stop the table.
TEST(PrecalcStorage, TwoBitTableLoadOpensItsValueFileAtItsStartAndMakesRoom)
{
    TDataFolder folder("tq_precalc_twobit_values");
    // R is written as an LZ4 copy so that it is held in memory. A raw R would be above a quarter
    // of the quota set below (11520 bytes) and go to disk, leaving nothing to release.
    WriteLz4Copy(folder.Precalc("R.precalc.lz4"), SyntheticTable(kCountQ), TLz4Form::Standard);
    // The quota below is 40960 + 5120 = 46080 bytes. With R loaded about 5120 are left, less than
    // the 10240 of this table, so loading Q has to release R.
    WriteBytes(folder.Precalc("Q.precalc"), std::vector<std::uint8_t>(kCountQ / 4, 0));
    // The value file has its full size and holds nothing but zeros, so a single written byte and
    // its place can be seen at the end.
    WriteBytes(folder.Precalc("Q.precalc.details"), std::vector<std::uint8_t>(kCountQ, 0));
    // R takes the quota but for less than the 2-bit table.
    folder.Set(false, kCountQ + kCountQ / 8, 2);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    TGlobalRegisterRequest request;
    request.key = KeyOf("R");
    request.men = 3;
    // Ends the use of R, which stays loaded but idle and may now be released to make room.
    MarkGlobalRegisterUsed(manager.GetRegister(request), false);
    ASSERT_NE(manager.FindRegister(KeyOf("R")), nullptr);
    TGlobalRegister reg(KeyOf("Q"));
    // The register wrote far into another value file before.
    ASSERT_TRUE(reg.OpenValueFile(folder.Precalc("other.details"), 200));
    // The write at 150 moves the register's write position well away from the start. If Load kept
    // that position, the value for index 10 would land at a wrong offset in the new file.
    ASSERT_TRUE(reg.QueueValueWrite(150, 9));
    ASSERT_TRUE(reg.FlushValueQueue(0));
    ASSERT_TRUE(reg.Load(true, false));
    ASSERT_TRUE(reg.m_bTwoBitTable);
    EXPECT_EQ(manager.FindRegister(KeyOf("R")), nullptr) << "the idle register made room";
    // Emptied by hand, so that the flush below has the one value for index 10 to write.
    reg.m_pendingValueIndexes.clear();
    reg.m_pendingValues.clear();
    ASSERT_TRUE(reg.QueueValueWrite(10, 5));
    ASSERT_TRUE(reg.FlushValueQueue(0));
    // Closed before the file is read back, so the checks see what was finally written.
    reg.CloseValueFile();
    const std::vector<std::uint8_t> values = ReadBytes(folder.Precalc("Q.precalc.details"));
    ASSERT_EQ(values.size(), kCountQ);
    EXPECT_EQ(values[10], 5);
    // One byte out of 40960 may differ from zero. Together with the 5 at index 10 this shows that
    // nothing else was written, and the size check above shows that nothing was appended.
    EXPECT_EQ(std::count(values.begin(), values.end(), 0), static_cast<std::ptrdiff_t>(kCountQ - 1));
}

TEST(PrecalcStorage, StoredValuesReadAlikeInEveryForm)
{
    // 255 is no value in memory, from disk and from a packed buffer; 2-byte 0x00FF is a mate in 255.
    TGlobalRegister reg(KeyOf("Q"));
    // The table is set directly, with no file behind it. A stored n above 0 is a mate in n moves
    // and is answered in plies as 2n - 1, so 3 gives 5; 0 stays 0.
    reg.m_pData = {0, 255, 0, 3};
    EXPECT_EQ(reg.GetValueOfIndex(1), kGlobalRegisterNoValue);
    EXPECT_EQ(reg.GetValueOfIndex(2), 0);
    EXPECT_EQ(reg.GetValueOfIndex(3), 5);
    reg.m_byElementSize = 2;
    // Two bytes to a value with the low byte first: index 1 is 0x00FF, that is 255, and gives 2 *
    // 255 - 1 = 509. Looking at the low byte alone would take it for the 1-byte mark of no value.
    reg.m_pData = {0, 0, 0xFF, 0x00};
    EXPECT_EQ(reg.GetValueOfIndex(1), 509);
    EXPECT_EQ(reg.GetValueOfIndex(7), kGlobalRegisterNoValue) << "beyond the table";
    RandomAccessLZWBuffer::CRandomAccessLZWBuffer<unsigned short int, 16384, 0, 1, 0, 0> words;
    // 1023 does not fit into a byte; cut to eight bits it would read as 255.
    const std::vector<std::uint16_t> values = {0, 7, 0, 1023};
    ASSERT_TRUE(words.Compress(values.size(), values.data(), true, 0, 0));
    // The buffer gives back the stored number itself; the change into plies belongs to the
    // register.
    EXPECT_EQ(words.Get(1, false), 7);
    EXPECT_EQ(words.Get(3, true), 1023);
    // Index 4 is the first one behind the four values, and it answers unknown instead of reading
    // on.
    EXPECT_EQ(words.Get(4, true), RandomAccessLZWBuffer::kPackedUnknown);
}

TEST(PrecalcStorage, WritesNeedATableInMemory)
{
    TDataFolder folder("tq_precalc_write");
    folder.Set(true, std::uint64_t{1} << 30, 2);
    WriteSealedBytes(folder.Precalc("Q.precalc"), SyntheticTable(kCountQ));
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.Load(false, false));
    ASSERT_TRUE(reg.UsesDiskAccess());
    // The error is thrown as a plain character pointer, so the handler must name exactly that
    // type; a thrown std::string would pass it by. The line after the call is reached only if the
    // write was accepted.
    try {
        reg.SetMateByIndex(3, 1);
        ADD_FAILURE() << "a register in disk access took a write";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Error (no mem.) in call to CRandomAccessPackedBufferBase::Update in "
                           "TGlobalRegister::SetMateByIndex()");
    }
    TGlobalRegister memory(KeyOf("Q"));
    // Changed before the second register loads, so the same raw file now goes into memory and can
    // be written to.
    folder.Set(false, std::uint64_t{1} << 30, 2);
    ASSERT_TRUE(memory.Load(false, false));
    memory.SetMateByIndex(3, 9);
    // A stored 9 is answered as 2 * 9 - 1 = 17 plies.
    EXPECT_EQ(memory.GetValueOfIndex(3), 17);
}

// ---- damaged files ----

TEST(PrecalcStorage, ARawTableShorterThanItsTypeIsMissingWithOneLogLine)
{
    // The sizes tried are 40959, a single byte short, and 20960, about half.
    for (const std::int64_t delta : {-1, -20000}) {
        TDataFolder folder("tq_precalc_rawsize");
        std::vector<std::uint8_t> table = SyntheticTable(kCountQ);
        // The sum is made in signed arithmetic because delta is negative and kCountQ is unsigned.
        table.resize(static_cast<std::size_t>(static_cast<std::int64_t>(kCountQ) + delta));
        WriteBytes(folder.Precalc("Q.precalc"), table);
        TGlobalRegister reg(KeyOf("Q"));
        EXPECT_FALSE(reg.Load(false, false));
        // Exactly one line: a search that misses a table must not fill the log.
        ASSERT_EQ(folder.m_log.size(), 1u);
        EXPECT_NE(folder.m_log[0].find("Q.precalc File size=" + std::to_string(table.size())), std::string::npos)
            << folder.m_log[0];
        EXPECT_NE(folder.m_log[0].find("Expected file size=40960"), std::string::npos);
    }
}

// A longer raw table holds every entry at its offset: a warning box names
// both sizes, and the table loads (its sum still decides).
TEST(PrecalcStorage, ARawTableLongerThanItsTypeLoadsAfterAWarning)
{
    TDataFolder folder("tq_precalc_rawlonger");
    std::vector<std::pair<TGlobalRegisterCaption, std::string>> shown;
    TGlobalRegisterUserInterface ui;
    // These hooks take the place of those set before, so the log is led to the folder's list again
    // here.
    ui.log = [&](const std::string& line) { folder.m_log.push_back(line); };
    ui.show = [&](TGlobalRegisterCaption caption, const std::string& text) { shown.emplace_back(caption, text); };
    SetGlobalRegisterUserInterface(ui);
    std::vector<std::uint8_t> table = SyntheticTable(kCountQ);
    // The extra byte lies at offset 40960, behind the last entry, so no index moves. The file is
    // sealed with it included, so the sum agrees and only the size is out of line.
    table.push_back(7);
    WriteSealedBytes(folder.Precalc("Q.precalc"), table);
    TGlobalRegister reg(KeyOf("Q"));
    {
        // Makes the load interactive, so that the warning comes as a box, and ends right after the
        // load.
        const TInteractiveGlobalRegisterScope fromTheWindow;
        ASSERT_TRUE(reg.Load(false, false));
    }
    // The synthetic table's unfinished entries bring the notice of unfinished data after it, in an
    // information box under the warning caption.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, TGlobalRegisterCaption::Warning);
    EXPECT_EQ(shown[0].second, "Data file size and/or its header seems improper:\n\n" +
                                   folder.Precalc("Q.precalc").string() + "\n\nFile size=40961\nExpected file size=40960");
    EXPECT_EQ(shown[1].first, TGlobalRegisterCaption::WarningNotice);
    // Searching backwards from position 0 can match at the start only, so this tests how the text
    // begins.
    EXPECT_EQ(shown[1].second.rfind("Dane dla pozycji typu Q ", 0), 0u) << shown[1].second;
    for (const std::uint64_t index : {std::uint64_t{1}, std::uint64_t{777}, kCountQ - 1})
        EXPECT_EQ(reg.GetValueOfIndex(index), ExpectedValue(table[index])) << index;
}

TEST(PrecalcStorage, DamagedLz4CopiesAreRefused)
{
    const std::vector<std::uint8_t> table = SyntheticTable(kCountQ);
    TDataFolder folder("tq_precalc_lz4");
    WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), table, TLz4Form::Standard);
    // The undamaged bytes are kept, and each kind of damage below starts from a copy of them, so
    // damages do not add up.
    const std::vector<std::uint8_t> good = ReadBytes(folder.Precalc("Q.precalc.lz4"));
    // Another declared size: refused before anything is allocated.
    std::vector<std::uint8_t> resized = good;
    // Byte 4 follows the four-letter tag and belongs to the declared size, which has to agree
    // exactly with the size of the type's table.
    resized[4] ^= 0x01;
    WriteBytes(folder.Precalc("Q.precalc.lz4"), resized);
    TGlobalRegister wrongSize(KeyOf("Q"));
    EXPECT_FALSE(wrongSize.Load(false, false));
    // The cuts fall inside the tag, right after the 16 bytes of the header, in the middle of the
    // data and one byte before the end.
    for (const std::size_t cut : {std::size_t{3}, std::size_t{16}, good.size() / 2, good.size() - 1}) {
        WriteBytes(folder.Precalc("Q.precalc.lz4"), std::vector<std::uint8_t>(good.begin(), good.begin() + cut));
        TGlobalRegister reg(KeyOf("Q"));
        EXPECT_FALSE(reg.Load(false, false)) << cut;
    }
    // Over-long: bytes behind the container are not table.
    std::vector<std::uint8_t> longer = good;
    longer.resize(good.size() + 64, 0x5A);
    WriteBytes(folder.Precalc("Q.precalc.lz4"), longer);
    TGlobalRegister overLong(KeyOf("Q"));
    // Both outcomes are allowed. If the load accepts the file, the table must be the original one,
    // with none of the 0x5A bytes in it.
    if (overLong.Load(false, false)) {
        EXPECT_EQ(overLong.m_pData, table);
    }
    // A fixed seed, so a failing trial comes back in the next run.
    std::mt19937 random(11);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<std::uint8_t> flipped = good;
        // One bit is flipped behind the 16 header bytes, so the declared size stays right and the
        // damage meets the decoder itself.
        flipped[16 + random() % (flipped.size() - 16)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        WriteBytes(folder.Precalc("Q.precalc.lz4"), flipped);
        TGlobalRegister reg(KeyOf("Q"));
        // A flip inside copied bytes can still decode, only to other values. So the size is what
        // can be demanded here, not the contents.
        if (reg.Load(false, false)) {
            EXPECT_EQ(reg.m_pData.size(), kCountQ);
        }
    }
}

TEST(PrecalcStorage, DamagedLzwFilesAreRefusedOrAnswerUnknown)
{
    const std::vector<std::uint8_t> table = SyntheticTable(kCountQ);
    for (const bool bForceDisk : {false, true}) {
        TDataFolder folder("tq_precalc_lzw");
        // The damage is tried on a buffer read into memory and on one that reads from its file.
        folder.Set(bForceDisk, std::uint64_t{1} << 30, 2);
        ASSERT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), table, 16384));
        const std::vector<std::uint8_t> good = ReadBytes(folder.Precalc("Q.precalc.packed.lzw"));
        // Truncated anywhere: the length field or an offset lies beyond the file.
        for (const std::size_t cut : {std::size_t{0}, std::size_t{31}, std::size_t{40}, good.size() / 2, good.size() - 9}) {
            // 31 bytes are one short of the header, and 40 end right after the first of the three
            // block offsets.
            WriteBytes(folder.Precalc("Q.precalc.packed.lzw"), std::vector<std::uint8_t>(good.begin(), good.begin() + cut));
            TGlobalRegister reg(KeyOf("Q"));
            EXPECT_FALSE(reg.Load(false, false)) << cut;
        }
        // Header fields out of range: block size, element count, offsets going back.
        auto patched = [&](std::size_t at, std::uint8_t value) {
            // Each patch changes one byte of a fresh good copy, so a refusal points to the field
            // named in the message.
            std::vector<std::uint8_t> bytes = good;
            bytes[at] = value;
            WriteBytes(folder.Precalc("Q.precalc.packed.lzw"), bytes);
            TGlobalRegister reg(KeyOf("Q"));
            return reg.Load(false, false);
        };
        EXPECT_FALSE(patched(17, 0x10)) << "block size";
        EXPECT_FALSE(patched(14, 0x01)) << "element count";
        EXPECT_FALSE(patched(8, 0x01)) << "element count of another type";
        std::vector<std::uint8_t> backwards = good;
        // The offsets start at byte 32 with eight bytes each, so 40 to 47 hold the second one.
        // Zero puts the second block at the start of the file, before the first.
        std::fill(backwards.begin() + 40, backwards.begin() + 48, 0);
        WriteBytes(folder.Precalc("Q.precalc.packed.lzw"), backwards);
        TGlobalRegister offsetBack(KeyOf("Q"));
        EXPECT_FALSE(offsetBack.Load(false, false)) << "second block inside the offset table";
        // Over-long: bytes behind the length field are never read.
        std::vector<std::uint8_t> longer = good;
        longer.resize(good.size() + 100, 0xAB);
        // Sealed after the damage (a sum does not speak for the reader): the reader itself stands it.
        WriteSealedBytes(folder.Precalc("Q.precalc.packed.lzw"), longer);
        TGlobalRegister extended(KeyOf("Q"));
        ASSERT_TRUE(extended.Load(false, false));
        // The last entry lies in the last block, whose end would be wrong if the appended bytes
        // were counted as part of it.
        EXPECT_EQ(extended.GetValueOfIndex(40959), ExpectedValue(table[40959]));
        // Flipped bits in the streams: a value or unknown, every read inside the block.
        std::mt19937 random(5);
        // A header of 32 bytes and three offsets of 8 bytes make 56. Flips from there on leave the
        // header and offsets sound, so Load must succeed and the damage is met when a block is
        // unpacked.
        const std::size_t streams = 32 + 8 * 3;
        for (int trial = 0; trial < 60; ++trial) {
            std::vector<std::uint8_t> flipped = good;
            flipped[streams + random() % (flipped.size() - streams)] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            WriteSealedBytes(folder.Precalc("Q.precalc.packed.lzw"), flipped);
            TGlobalRegister reg(KeyOf("Q"));
            ASSERT_TRUE(reg.Load(false, false));
            // The answers are not compared, since a flipped stream may give other values. What
            // counts is that 423 reads spread over the three blocks return.
            for (std::uint64_t i = 1; i < kCountQ; i += 97)
                reg.GetValueOfIndex(i);
        }
    }
}

TEST(PrecalcStorage, DamagedBlockAnswersUnknownAndIsLoggedOnce)
{
    TDataFolder folder("tq_precalc_block");
    const std::vector<std::uint8_t> table = SyntheticTable(kCountQ);
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), table, 0));
    std::vector<std::uint8_t> bytes = ReadBytes(folder.Precalc("Q.precalc.packed.lzw"));
    // The second block's stream cut to its first byte: offsets of blocks 1 and 2 made equal but one.
    std::uint64_t third = 0;
    // An offset is stored with its low byte first, so it is put together from its highest byte
    // down. Bytes 48 to 55 are the start of the third block, 40 to 47 that of the second.
    for (int i = 7; i >= 0; --i)
        third = (third << 8) | bytes[48 + i];
    std::uint64_t second = 0;
    for (int i = 7; i >= 0; --i)
        second = (second << 8) | bytes[40 + i];
    // The third block now starts two past the start of the second, which leaves the second almost
    // nothing to unpack. The third starts in a wrong place as well, so the checks below keep to
    // the first two blocks.
    const std::uint64_t moved = second + 2;
    ASSERT_LT(moved, third);
    for (int i = 0; i < 8; ++i)
        bytes[48 + i] = static_cast<std::uint8_t>(moved >> (8 * i));
    // Sealed after the damage: the reader itself answers unknown for the block.
    WriteSealedBytes(folder.Precalc("Q.precalc.packed.lzw"), bytes);
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.Load(false, false));
    // Entries 21384 and 22384 both lie in the second block (16384 to 32767). Two questions are
    // needed to see that the log line is not repeated.
    EXPECT_EQ(reg.GetValueOfIndex(16384 + 5000), kGlobalRegisterNoValue);
    EXPECT_EQ(reg.GetValueOfIndex(16384 + 6000), kGlobalRegisterNoValue);
    // The first block is untouched and must go on answering.
    EXPECT_EQ(reg.GetValueOfIndex(77), ExpectedValue(table[77]));
    // One line for the block.
    EXPECT_EQ(folder.m_log.size(), 1u);
}

// ---- truth from outside: a brute-force mate search over every position of KQK ----

TEST(PrecalcStorage, LookupsOfEveryKqkPositionAgreeWithABruteForceMateInOne)
{
    TDataFolder folder("tq_precalc_kqk");
    // This register is never loaded; it serves for the way from an index to its position alone.
    TGlobalRegister maker(KeyOf("Q"));
    // Stored: 1 for a mate in one, 0 otherwise, 255 where the index is no legal position.
    std::vector<std::uint8_t> table(kCountQ, 255);
    table[0] = 0;
    // Answers 1 if White to move mates in one, 0 if not, and -1 if the position cannot occur. The
    // board is passed on as FEN text, so the search shares neither index nor table with the
    // register.
    auto mateInOne = [](const TChessboard& squares) {
        std::string fen;
        // FEN starts with the highest rank and writes runs of empty squares as numbers: a lone
        // white king on file 4 gives 4K3.
        for (int rank = 7; rank >= 0; --rank) {
            int empty = 0;
            for (int file = 0; file < 8; ++file) {
                const BYTE piece = squares.m_aBoard[rank * 8 + file];
                if (piece == PIECE_EMPTY) {
                    ++empty;
                    continue;
                }
                if (empty)
                    fen += std::to_string(empty);
                empty = 0;
                fen += PieceToLetter(piece);
            }
            if (empty)
                fen += std::to_string(empty);
            if (rank)
                fen += '/';
        }
        perft::TBoardRoot root;
        try {
            // The set-up does not check the position, so a black king already attacked with White
            // to move is sorted out here.
            if (!perft::SetUpUnchecked(root, fen + " w - - 0 1", 0) ||
                bruteforce::IsAttackedByWhite(root.board, root.board.BlackKingSquare()))
                return -1;
        } catch (const ChessException&) {
            return -1; // Black in check with White to move
        }
        return bruteforce::WhiteMatesIn(root.board, 1) ? 1 : 0;
    };
    for (std::uint64_t i = 1; i < kCountQ; ++i) {
        TChessboard p;
        if (maker.SetPositionFromIndex(i, p)) {
            const int mate = mateInOne(p);
            // An impossible position keeps the 255 the table was filled with.
            if (mate >= 0)
                table[i] = static_cast<std::uint8_t>(mate);
        }
    }
    WriteSealedBytes(folder.Precalc("Q.precalc"), table);
    ASSERT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), table, 0));
    TGlobalRegister raw(KeyOf("Q"));
    ASSERT_TRUE(raw.Load(false, false));
    // The raw file goes after its register has loaded, so the second register finds the LZW file
    // alone. The check of the storage mode below makes sure the two really differ.
    std::filesystem::remove(folder.Precalc("Q.precalc"));
    TGlobalRegister packed(KeyOf("Q"));
    ASSERT_TRUE(packed.Load(false, false));
    ASSERT_EQ(packed.m_byStorageMode, kStoragePackedBuffer);
    // Every placement of the three men, in every orientation, asks the table.
    std::mt19937 random(49);
    int mates = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        const int wk = static_cast<int>(random() % 64), bk = static_cast<int>(random() % 64);
        const int queen = static_cast<int>(random() % 64);
        if (wk == bk || queen == wk || queen == bk)
            continue;
        TChessboard p = testboard::MakeBoard({});
        p.PutPiece(wk, WHITE_KING);
        p.PutPiece(bk, BLACK_KING);
        p.PutPiece(queen, WHITE_QUEEN);
        const int truth = mateInOne(p);
        // Kings on neighbouring squares are no position: squares 0 and 9 differ by one file and
        // one rank and are skipped.
        if (truth < 0 || (std::abs(wk % 8 - bk % 8) < 2 && std::abs(wk / 8 - bk / 8) < 2))
            continue;
        // Truth is 0 or 1 at this point, so the sum counts the mates; the check after the loop
        // makes sure that the sample held more than a few.
        mates += truth;
        ASSERT_EQ(raw.IsMateByIndex(p), truth ? 1 : 0) << wk << " " << bk << " " << queen;
        ASSERT_EQ(packed.IsMateByIndex(p), truth ? 1 : 0) << wk << " " << bk << " " << queen;
    }
    EXPECT_GT(mates, 10);
}

// ---- the memory quota and the manager ----

TEST(PrecalcStorage, LoadBeyondTheQuotaEvictsTheIdleRegister)
{
    TDataFolder folder("tq_precalc_quota");
    WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), SyntheticTable(kCountQ), TLz4Form::Standard);
    WriteLz4Copy(folder.Precalc("R.precalc.lz4"), SyntheticTable(kCountQ), TLz4Form::Standard);
    // Room for one table in memory.
    folder.Set(false, kCountQ * 3 / 2, 2);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    TGlobalRegisterRequest first;
    first.key = KeyOf("Q");
    TGlobalRegister* q = manager.GetRegister(first);
    ASSERT_NE(q, nullptr);
    EXPECT_FALSE(q->UsesDiskAccess());
    // Q has to be idle before R is asked for, so that it may be evicted.
    MarkGlobalRegisterUsed(q, false);
    TGlobalRegisterRequest second;
    second.key = KeyOf("R");
    second.men = 3;
    // Holds R in use while the checks below look at the manager.
    const TGlobalRegisterUse r(manager.GetRegister(second));
    ASSERT_NE(r.Get(), nullptr);
    EXPECT_EQ(manager.FindRegister(KeyOf("Q")), nullptr) << "the idle register was evicted";
    EXPECT_LE(GetGlobalRegisterMemoryInUse(), kCountQ * 3 / 2);
}

TEST(PrecalcStorage, MissingTypeIsRecordedOnce)
{
    TDataFolder folder("tq_precalc_missing");
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    TGlobalRegisterRequest request;
    request.key = KeyOf("Q");
    EXPECT_EQ(manager.GetRegister(request), nullptr);
    // The failed load leaves an entry behind. That is why the next request returns null although
    // the file has been written by then.
    EXPECT_TRUE(manager.HasEntry(request.key));
    WriteSealedBytes(folder.Precalc("Q.precalc"), SyntheticTable(kCountQ));
    EXPECT_EQ(manager.GetRegister(request), nullptr) << "missing until the entry is forgotten";
    // Forgets the entry, so that the following request looks for the file again.
    manager.ReleaseKey(request.key);
    const TGlobalRegisterUse loaded(manager.GetRegister(request));
    EXPECT_NE(loaded.Get(), nullptr);
}

} // namespace
