/*
 * Checks how a temporary register writes its entries as a stream of bytes, a dump, and takes such
 * a stream back in. A dump is a run of 12-byte markers and 68-byte records; a marker names the
 * table that the records after it belong to, key 0 for the main table or the key of a
 * sub-register. Small helpers build such streams by hand or carry them between byte vectors and
 * the register, and the fixture holds a register with three known positions. Loading merges into
 * what is there, and bad input ends in a thrown string, a false result or skipped records.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "register_test_util.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/lz4_codec.h"

namespace {

using regtest::Contents;
using regtest::NthPosition;
using regtest::Position;

// In the CSV log these two appear in decimal, 65 and 4660.
constexpr DWORD kMask = 0x41;
constexpr DWORD kParams = 0x1234;
const std::int64_t kSubKey = MakeSubregisterKey(kMask, kParams);

// Four bytes of 0xFF, then the key. A record starts with two 16-bit numbers in the same place, so
// the reader can tell a marker by its first four bytes; as a record they would mean 65535 for
// both.
std::vector<BYTE> Marker(std::int64_t key)
{
    std::vector<BYTE> out(12);
    const DWORD tag = 0xFFFFFFFF;
    std::memcpy(out.data(), &tag, 4);
    std::memcpy(out.data() + 4, &key, 8);
    return out;
}

// 2 + 2 + 64 bytes: the mate value, the no-mate value and one byte for each square.
std::vector<BYTE> Record(WORD mate, WORD noMate, const TChessboard& p)
{
    std::vector<BYTE> out(68);
    std::memcpy(out.data(), &mate, 2);
    std::memcpy(out.data() + 2, &noMate, 2);
    std::memcpy(out.data() + 4, p.m_aBoard, 64);
    return out;
}

std::vector<BYTE> Concat(std::initializer_list<std::vector<BYTE>> parts)
{
    std::vector<BYTE> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// Saves the register from a level into memory through SaveToBuffer.
std::vector<BYTE> SaveToBuffer(TAggregatedTemporaryChessboardRegister& reg, WORD level, std::uint64_t budget, bool* complete = nullptr,
                               WORD* stop = nullptr)
{
    // Exactly as large as the budget, so a write beyond the budget would leave the vector.
    std::vector<BYTE> buffer(budget);
    std::uint64_t count = 0;
    WORD stopLevel = 0;
    const bool ok = reg.SaveToBuffer(buffer.data(), budget, count, level, stopLevel);
    if (complete)
        *complete = ok;
    if (stop)
        *stop = stopLevel;
    // Cut to what was written, also when the save stopped early, so a partial dump can be examined
    // and loaded.
    buffer.resize(count);
    return buffer;
}

// Saves through SaveToFile into a real file and reads it back.
std::vector<BYTE> SaveToFile(TAggregatedTemporaryChessboardRegister& reg, WORD level, std::uint64_t budget, bool& complete, WORD& stop)
{
    std::FILE* f = std::tmpfile();
    std::uint64_t count = 0;
    complete = reg.SaveToFile(f, budget, count, level, stop);
    std::vector<BYTE> out(count);
    // The same stream was just written to; C demands a repositioning between writing and reading.
    std::rewind(f);
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), f), out.size());
    std::fclose(f);
    return out;
}

// Loads bytes as a dump through a memory stream.
bool LoadBytes(TAggregatedTemporaryChessboardRegister& reg, std::vector<BYTE> bytes, bool withLog = false,
               DWORD buckets = kSmallRegisterBuckets)
{
    // The stream reads straight from the vector, which is why the bytes are taken by value and
    // live until the function ends.
    std::FILE* f = fmemopen(bytes.empty() ? nullptr : bytes.data(), bytes.size(), "rb");
    if (!f) // glibc refuses a zero-sized buffer
        f = std::tmpfile();
    // Load reports errors by throwing, so the file is closed in a destructor and not after the
    // call.
    struct TClose {
        std::FILE* f;
        ~TClose() { std::fclose(f); }
    } closer{f};
    return withLog ? reg.LoadWithLog(f, buckets, bytes.size()) : reg.Load(f, buckets, bytes.size());
}

class RegisterDump : public ::testing::Test {
protected:
    // The buckets are set up before the first insert. Afterwards a holds (5, 3), a mate in 5 and
    // no mate in 3, b holds (0, 7), and c lies in the sub-register of kMask and kParams.
    RegisterDump()
    {
        reg.ResizeBuckets(kSmallRegisterBuckets, true);
        reg.InsertLoaded(5, a.m_aBoard, true);
        reg.InsertLoaded(3, a.m_aBoard, false); // (5, 3)
        reg.InsertLoaded(7, b.m_aBoard, false); // (0, 7)
        reg.InsertDoubtful(5, c, kMask, kParams);
    }
    TAggregatedTemporaryChessboardRegister reg;
    // The three positions share the kings' squares and differ in the rook's, so they are distinct
    // entries.
    TChessboard a = Position(4, 60, 0);
    TChessboard b = Position(4, 60, 1);
    TChessboard c = Position(4, 60, 2);
};

TEST_F(RegisterDump, StreamGroupsEntriesByLevelLongestFirst)
{
    // Levels go down in steps of two, and each writes both markers even when it has no records. An
    // entry stands at the larger of its values: a, with (5, 3), comes at level 5 and is not
    // repeated at 3.
    const auto expected = Concat({Marker(0), Record(0, 7, b), Marker(kSubKey),                    // level 7
                                  Marker(0), Record(5, 3, a), Marker(kSubKey), Record(0, 5, c), // level 5
                                  Marker(0), Marker(kSubKey),                                   // level 3
                                  Marker(0), Marker(kSubKey)});                                 // level 1
    bool complete = false;
    WORD stop = 0;
    EXPECT_EQ(SaveToBuffer(reg, 7, 1 << 20, &complete), expected);
    EXPECT_TRUE(complete);
    EXPECT_EQ(SaveToFile(reg, 7, 1 << 20, complete, stop), expected);
    EXPECT_TRUE(complete);

    // SaveExactToBuffer is the same stream under the dump format's own name.
    std::vector<BYTE> same(expected.size() + 64);
    // The buffer is larger than the stream; count says how much of it was filled.
    std::uint64_t count = 0;
    EXPECT_TRUE(reg.SaveExactToBuffer(same.data(), same.size(), count, 7, stop));
    same.resize(count);
    EXPECT_EQ(same, expected);

    // An even entry is not written from an odd starting level.
    reg.InsertLoaded(4, Position(4, 60, 9).m_aBoard, true);
    EXPECT_EQ(SaveToBuffer(reg, 7, 1 << 20), expected);
    // Starting at 3 leaves out everything longer: b at 7, a and c at 5. The two levels left, 3 and
    // 1, give nothing but their markers.
    EXPECT_EQ(SaveToBuffer(reg, 3, 1 << 20), Concat({Marker(0), Marker(kSubKey), Marker(0), Marker(kSubKey)}));
}

TEST_F(RegisterDump, BudgetStopsAtTheLevelThatDidNotFit)
{
    TAggregatedTemporaryChessboardRegister three;
    three.ResizeBuckets(kSmallRegisterBuckets, true);
    for (int i = 0; i < 3; ++i)
        three.InsertLoaded(7, NthPosition(i).m_aBoard, true);
    for (bool toFile : {false, true}) {
        bool complete = true;
        WORD stop = 0;
        // The budget of 80 bytes holds the marker and one of the three records. The save then
        // reports level 7 as the one it could not finish.
        const auto bytes = toFile ? SaveToFile(three, 7, 12 + 68, complete, stop) : SaveToBuffer(three, 7, 12 + 68, &complete, &stop);
        EXPECT_EQ(bytes.size(), 12u + 68u) << toFile;
        EXPECT_FALSE(complete);
        EXPECT_EQ(stop, 7);
        // What was written is a valid dump.
        TAggregatedTemporaryChessboardRegister loaded;
        EXPECT_TRUE(LoadBytes(loaded, bytes));
        EXPECT_EQ(loaded.GetCount(), 1u);
    }
    // A buffer never takes more than its budget, markers included.
    bool complete = true;
    // 11 bytes are one too few for the first marker, so nothing is written.
    EXPECT_TRUE(SaveToBuffer(three, 7, 11, &complete).empty());
    EXPECT_FALSE(complete);
    // With 67 bytes left after the marker a file takes the record, then stops;
    // a buffer could not hold it.
    WORD stop = 0;
    EXPECT_EQ(SaveToFile(three, 7, 12 + 67, complete, stop).size(), 12u + 68u);
    EXPECT_FALSE(complete);
    EXPECT_EQ(SaveToBuffer(three, 7, 12 + 67, &complete).size(), 12u);
    EXPECT_FALSE(complete);
}

TEST_F(RegisterDump, PlainAndPackedDumpsLoadTheSameContents)
{
    // The levels run over the odd numbers 1 to 11, which is why the dump below is saved from 11; a
    // lower start would lose the longest entries.
    for (int i = 0; i < 3000; ++i)
        reg.InsertLoaded(static_cast<WORD>(1 + 2 * (i % 6)), NthPosition(i).m_aBoard, (i % 3) != 0);
    for (int i = 0; i < 500; ++i)
        reg.InsertDoubtfulEx(static_cast<WORD>(5 + 2 * (i % 3)), NthPosition(i), kMask + (i % 2), kParams, (i % 4) != 0);
    const auto plain = SaveToBuffer(reg, 11, 1 << 24);

    TLZ4Buffer packed;
    ASSERT_TRUE(CompressToLZ4Container(plain.data(), plain.size(), packed));
    TLZ4Buffer packedExtended;
    ASSERT_TRUE(CompressLZ4e(plain.data(), plain.size(), packedExtended));
    TLZ4Buffer packedBlocks;
    ASSERT_TRUE(CompressLZ4Blocks(plain.data(), plain.size(), packedBlocks, 3));

    // Contents are compared rather than bytes, so the order of the entries in the tables does not
    // matter. The same stream is loaded plain and in three packed forms.
    const auto expected = Contents(reg);
    for (const auto& bytes : {plain, std::vector<BYTE>(packed.begin(), packed.end()), std::vector<BYTE>(packedExtended.begin(), packedExtended.end()),
                              std::vector<BYTE>(packedBlocks.begin(), packedBlocks.end())}) {
        TAggregatedTemporaryChessboardRegister loaded;
        EXPECT_TRUE(LoadBytes(loaded, bytes));
        EXPECT_EQ(Contents(loaded), expected);
        EXPECT_EQ(loaded.GetCount(), reg.GetCount());
    }
}

TEST_F(RegisterDump, LoadMergesIntoWhatTheRegisterHolds)
{
    TAggregatedTemporaryChessboardRegister target;
    target.ResizeBuckets(kSmallRegisterBuckets, true);
    target.InsertLoaded(3, a.m_aBoard, true);  // shorter mate than the dump's 5
    target.InsertLoaded(9, b.m_aBoard, false); // longer no-mate than the dump's 7
    EXPECT_TRUE(LoadBytes(target, SaveToBuffer(reg, 7, 1 << 20)));
    // The shorter mate, 3, wins over the dump's 5. The dump also says no mate in 3, which
    // contradicts it, so the no-mate value is lowered to 1.
    EXPECT_EQ(regtest::Entry(target.m_Table, a), std::make_pair(WORD{3}, WORD{1})); // (3, 3) repaired
    // Of two no-mate values the longer one tells more, so 9 stays.
    EXPECT_EQ(regtest::Entry(target.m_Table, b), std::make_pair(WORD{0}, WORD{9}));
    EXPECT_EQ(target.Find(5, c, kMask, kParams), 255);
}

TEST_F(RegisterDump, StreamsEndingWithMarkersLoadCompletely)
{
    TAggregatedTemporaryChessboardRegister loaded;
    EXPECT_TRUE(LoadBytes(loaded, Concat({Marker(0), Record(5, 0, a), Marker(kSubKey)})));
    EXPECT_EQ(loaded.GetCount(), 1u);

    TAggregatedTemporaryChessboardRegister second;
    // Records before the first marker belong to the main table. As the next checks show, Find
    // answers 1 for a mate there and 255 for a known no-mate in the sub-register.
    EXPECT_TRUE(LoadBytes(second, Concat({Record(5, 0, a), Marker(kSubKey), Record(0, 7, b)})));
    EXPECT_EQ(second.Find(5, a, 0, 0), 1);
    EXPECT_EQ(second.Find(7, b, kMask, kParams), 255);
    EXPECT_EQ(second.GetCount(), 2u);

    TAggregatedTemporaryChessboardRegister many;
    EXPECT_TRUE(LoadBytes(many, Concat({Marker(0), Record(5, 0, a), Marker(0), Marker(kSubKey), Marker(0), Marker(kSubKey),
                                        Marker(0), Marker(kSubKey), Marker(0), Marker(kSubKey)})));
    EXPECT_EQ(many.GetCount(), 1u);
}

TEST_F(RegisterDump, EmptyFilesAndBadContainersThrowClearErrors)
{
    // Up to three bytes are shorter than the four that a marker or a container's tag needs, so
    // each of these counts as an empty file.
    for (std::size_t n = 0; n <= 3; ++n) {
        TAggregatedTemporaryChessboardRegister loaded;
        try {
            LoadBytes(loaded, std::vector<BYTE>(n, 0xFF));
            FAIL() << n;
        } catch (const std::string& message) {
            EXPECT_EQ(message, "Error - data file is empty.");
        }
    }
    TAggregatedTemporaryChessboardRegister loaded;
    // The tag is followed by a declared size of 0x7FFFFFFF, while two bytes of data stand behind
    // the 16-byte header.
    std::vector<BYTE> bogus = {'L', 'Z', '4', ' ', 0xFF, 0xFF, 0xFF, 0x7F, 20, 0, 0, 0, 0, 0, 0, 0, 0x10, 'x'};
    try {
        LoadBytes(loaded, bogus);
        FAIL();
    } catch (const std::string& message) {
        EXPECT_EQ(message, "An error occurred during LZ4 decompression.");
    }
    // A length beyond what the file holds is refused before anything is allocated.
    std::FILE* f = fmemopen(bogus.data(), bogus.size(), "rb");
    // The caller claims 2^40 bytes for a stream of 18. Load does not close the stream, so that is
    // done here afterwards.
    EXPECT_THROW(loaded.Load(f, kSmallRegisterBuckets, 1ull << 40), std::string);
    std::fclose(f);
}

// Containers that decode to nothing (found by fuzzing): an empty dump is read
// without touching memory it does not have.
TEST_F(RegisterDump, ContainersOfNothingAreEmptyDumps)
{
    TLZ4Buffer empty;
    // Gives the compressor a valid address although it is to read zero bytes from it.
    const BYTE none = 0;
    ASSERT_TRUE(CompressLZ4Standard(&none, 0, empty));
    const std::vector<BYTE> fuzzed = {'L', 'Z', '4', 'e', 0, 0, 0, 0, 0, 0, 0, 0, 'z', 0xFF, 0xFF, 0xFF, 0};
    for (const std::vector<BYTE>& container : {std::vector<BYTE>(empty.begin(), empty.end()), fuzzed}) {
        TAggregatedTemporaryChessboardRegister loaded;
        EXPECT_TRUE(LoadBytes(loaded, container));
        EXPECT_EQ(loaded.GetCount(), 0u);
    }
}

// A record holding a byte no man has is skipped and makes the load unsound;
// the records around it are taken in, and a marked pawn is a man. A dump cut
// short loads what it holds.
TEST_F(RegisterDump, RecordsOfNoPositionAreSkippedAndMakeTheLoadUnsoundAndCutDumpsLoadWhatTheyHold)
{
    TChessboard bad = Position(4, 60, 3);
    bad.m_aBoard[20] = 0x85; // black, but no man
    TAggregatedTemporaryChessboardRegister loaded;
    // False stands for the skipped record, not for a load given up: b comes after the bad record
    // and is still counted below.
    EXPECT_FALSE(LoadBytes(loaded, Concat({Marker(0), Record(5, 0, a), Record(7, 0, bad), Record(0, 9, b)})));
    EXPECT_EQ(loaded.GetCount(), 2u);
    // 254 is the answer for a position the register knows nothing about.
    EXPECT_EQ(loaded.Find(7, bad, 0, 0), 254);

    const struct {
        BYTE square;
        bool bSound;
    } cases[] = {{0x47, false}, {0x05, false}, {BLACK_PAWN | BLACK_PAWN_NO_PUSH, true}};
    for (const auto& c : cases) {
        TChessboard other = Position(4, 60, 3);
        other.m_aBoard[20] = c.square;
        // A register of its own hides the fixture's for each case, so the counts start from zero.
        TAggregatedTemporaryChessboardRegister reg;
        EXPECT_EQ(LoadBytes(reg, Concat({Marker(0), Record(5, 0, a), Record(7, 0, other)})), c.bSound) << int(c.square);
        EXPECT_EQ(reg.GetCount(), c.bSound ? 2u : 1u) << int(c.square);
    }

    TAggregatedTemporaryChessboardRegister cut;
    auto bytes = Concat({Marker(0), Record(5, 0, a), Record(0, 9, b)});
    // Leaves 63 of the 68 bytes of the last record. The incomplete record is dropped, and the load
    // still counts as sound.
    bytes.resize(bytes.size() - 5);
    EXPECT_TRUE(LoadBytes(cut, bytes));
    EXPECT_EQ(cut.GetCount(), 1u);
    TAggregatedTemporaryChessboardRegister cutMarker;
    bytes = Concat({Marker(0), Record(5, 0, a), Marker(0)});
    // The same for a marker cut from 12 to 9 bytes.
    bytes.resize(bytes.size() - 3);
    EXPECT_TRUE(LoadBytes(cutMarker, bytes));
    EXPECT_EQ(cutMarker.GetCount(), 1u);
}

TEST_F(RegisterDump, ADumpCannotCreateSubregistersWithoutBound)
{
    std::vector<BYTE> bytes;
    for (DWORD i = 0; i < 20; ++i)
        bytes = Concat({bytes, Marker(MakeSubregisterKey(kMask, i)), Record(0, 5, a), Record(0, 7, b)});
    TAggregatedTemporaryChessboardRegister loaded;
    loaded.m_qwMemoryCap = 0; // room for the smallest number of new sub-registers
    // The records past the bound are skipped, as those past the entry limit
    // are: no invalid position was met.
    EXPECT_TRUE(LoadBytes(loaded, bytes));
    // With the cap at zero 16 new sub-registers are still allowed. The first 16 sets bring two
    // records each, 32 in all, and the 8 records of the last four sets are skipped.
    EXPECT_EQ(loaded.m_Subregisters.size(), 16u);
    EXPECT_EQ(loaded.GetSubregistersCount(), 32u);
}

// A sound dump of twenty heuristic sets, loaded at the large bucket count
// under a 300 MB memory cap: every record comes back and the load is sound.
TEST_F(RegisterDump, ASoundDumpOfTwentySubregistersLoadsWhole)
{
    std::vector<BYTE> bytes;
    for (DWORD i = 0; i < 20; ++i)
        bytes = Concat({bytes, Marker(MakeSubregisterKey(kMask, i)), Record(0, 5, a), Record(0, 7, b)});
    TAggregatedTemporaryChessboardRegister loaded;
    // Twenty sets are more than the 16 granted without any memory, so the cap has to be large
    // enough to raise the allowance even with the larger bucket count.
    loaded.m_qwMemoryCap = 300ull << 20;
    EXPECT_TRUE(LoadBytes(loaded, bytes, false, kLargeRegisterBuckets));
    EXPECT_EQ(loaded.m_Subregisters.size(), 20u);
    EXPECT_EQ(loaded.GetSubregistersCount(), 40u);
    for (DWORD i = 0; i < 20; ++i)
        EXPECT_EQ(loaded.Find(7, b, kMask, i), 255) << i;
}

// Records the register skips by its own rules (short doubtful positions once
// the short-positions flag is clear) create no sub-register, so they must not
// use up the allowance for new ones.
TEST_F(RegisterDump, SkippedRecordsDoNotUseUpTheSubregisterAllowance)
{
    const std::int64_t laterKey = MakeSubregisterKey(kMask, kParams + 1);
    std::vector<BYTE> bytes = Marker(kSubKey);
    // 40 records are well above the 16 sub-registers allowed. If each skipped one were charged,
    // nothing would be left for the later key.
    for (int i = 0; i < 40; ++i)
        bytes = Concat({bytes, Record(0, 3, NthPosition(i))});
    bytes = Concat({bytes, Marker(laterKey), Record(0, 7, b)});
    TAggregatedTemporaryChessboardRegister loaded;
    loaded.m_qwMemoryCap = 0; // room for the smallest number of new sub-registers
    loaded.m_bStoreShortPositions = false;
    EXPECT_TRUE(LoadBytes(loaded, bytes));
    EXPECT_EQ(loaded.Find(7, b, kMask, kParams + 1), 255);
    // One entry, the record of the later key: none of the 40 short ones was stored.
    EXPECT_EQ(loaded.GetSubregistersCount(), 1u);
}

TEST_F(RegisterDump, FullRegisterMakesRoomOrSkipsWhileLoading)
{
    TAggregatedTemporaryChessboardRegister small;
    // No entry is allowed at all, so each record is skipped, and that alone does not make the load
    // unsound.
    small.SetEntryLimit(0);
    EXPECT_TRUE(LoadBytes(small, SaveToBuffer(reg, 7, 1 << 20)));
    EXPECT_EQ(small.GetCount(), 0u);
}

TEST_F(RegisterDump, LoadWithLogWritesTheCsvAndTheDecodedBytes)
{
    regtest::TScratchFolder folder;
    const auto plain = SaveToBuffer(reg, 7, 1 << 20);
    TLZ4Buffer packed;
    ASSERT_TRUE(CompressToLZ4Container(plain.data(), plain.size(), packed));
    TAggregatedTemporaryChessboardRegister loaded;
    EXPECT_TRUE(LoadBytes(loaded, std::vector<BYTE>(packed.begin(), packed.end()), true));
    // The decoded copy has the size of the plain stream, not of the container that was loaded.
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "UncompressedTmpRegLoadData.tmpReg"), plain.size());
    std::FILE* f = std::fopen((folder.Path() / "TmpRegLoad.log").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    std::vector<std::string> lines;
    while (std::fgets(line, sizeof line, f))
        lines.emplace_back(line);
    std::fclose(f);
    ASSERT_FALSE(lines.empty());
    // The columns are mate, no-mate, mask, parameters and position. b comes from the main table
    // and has zeros for the two in the middle; c, in the next check, shows the 65 and 4660 of its
    // sub-register.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0,7,0,0,4k3/8/8/8/8/8/8/1R2K3\n"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0,5,65,4660,4k3/8/8/8/8/8/8/2R1K3\n"), lines.end());
}

TEST_F(RegisterDump, DamagedDumpsNeverCrash)
{
    for (int i = 0; i < 40; ++i)
        reg.InsertLoaded(static_cast<WORD>(1 + 2 * (i % 4)), NthPosition(i).m_aBoard, (i % 3) != 0);
    const auto plain = SaveToBuffer(reg, 7, 1 << 20);
    TLZ4Buffer packed;
    ASSERT_TRUE(CompressToLZ4Container(plain.data(), plain.size(), packed));
    // A fixed seed makes the same 400 damaged dumps in each run; plain and packed ones take turns.
    std::mt19937 rng(12345);
    for (int round = 0; round < 400; ++round) {
        std::vector<BYTE> bytes = (round % 2) ? plain : std::vector<BYTE>(packed.begin(), packed.end());
        switch (rng() % 3) {
        case 0: // flip a few bytes
            // The value combined with a byte is 1 to 255, never 0, so each step really changes the
            // byte it hits.
            for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k)
                bytes[rng() % bytes.size()] ^= static_cast<BYTE>(1 + rng() % 255);
            break;
        case 1: // cut the tail
            // The new length can be anything from 0 to one less than before, so empty dumps occur
            // too.
            bytes.resize(rng() % bytes.size());
            break;
        default: // overwrite a run with noise
            for (std::size_t at = rng() % bytes.size(), k = 0; k < 32 && at + k < bytes.size(); ++k)
                bytes[at + k] = static_cast<BYTE>(rng());
            break;
        }
        TAggregatedTemporaryChessboardRegister loaded;
        // Damage can turn bytes into many new entries; the limit bounds them, and the last check
        // holds the register to it.
        loaded.SetEntryLimit(10000);
        try {
            LoadBytes(loaded, bytes);
        } catch (const std::string&) {
            // A clear error is a fine outcome.
        }
        EXPECT_LE(loaded.GetCount(), 10000u);
    }
}

} // namespace
