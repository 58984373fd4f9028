// Damaged precalculated data never reaches a lookup: every kind of damage to
// every file form is refused (the type then counts as missing, with a line in
// the log and a status note) or is harmless (every value reads as written).
// The format's own checks hold for every file; the sum file beside a file the
// program wrote catches what the format cannot tell from true data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "registers/global/data_checks.h"
#include "support/precalc_files.h"

namespace {

using namespace precalc;

constexpr std::uint64_t kCountQ = 40960; // K, Q against k: 10 white-king squares x 64 x 64
constexpr std::uint64_t kCountP = 32 * 64 * 48; // K, P against k

// A table of values a generated one-byte table may hold: mates of 1 to 30 moves, no mate, no value.
std::vector<std::uint8_t> Table(std::uint64_t count, std::uint8_t flags) { return SyntheticTable(count, flags); }

// The register of the type in the manager: null when its data was refused or is missing.
TGlobalRegister* Acquire(const std::string& name)
{
    TGlobalRegisterRequest request;
    request.key = KeyOf(name);
    request.men = static_cast<int>(name.size()) + 2;
    return TGlobalRegisterManager::Instance().GetRegister(request);
}

// Every value of the register reads as the table holds it.
void ExpectTable(TGlobalRegister& reg, const std::vector<std::uint8_t>& table)
{
    for (std::uint64_t i = 1; i < table.size(); ++i)
        if (reg.GetValueOfIndex(i) != ExpectedValue(table[i])) {
            ADD_FAILURE() << "index " << i << " reads " << reg.GetValueOfIndex(i) << ", stored " << int(table[i]);
            return;
        }
}

class TStatusNotes {
public:
    TStatusNotes()
    {
        TGlobalRegisterUserInterface ui;
        ui.log = [this](const std::string& line) { log.push_back(line); };
        ui.status = [this](const std::string& text) { notes.push_back(text); };
        SetGlobalRegisterUserInterface(ui);
    }
    std::vector<std::string> log;
    std::vector<std::string> notes;
};

// ---- the digest and the sum files ----

TEST(PrecalcDataSums, DigestIsTheXxh64OfTheBytesWhateverThePieces)
{
    // Published XXH64 values (seed 0).
    EXPECT_EQ(DigestOfBytes("", 0), 0xEF46DB3751D8E999ull);
    EXPECT_EQ(DigestOfBytes("abc", 3), 0x44BC2CF5AD770999ull);
    std::vector<std::uint8_t> bytes(1000);
    std::mt19937 random(3);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    const std::uint64_t whole = DigestOfBytes(bytes.data(), bytes.size());
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{31}, std::size_t{32}, std::size_t{33},
                                    std::size_t{500}}) {
        TDataDigest digest;
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            digest.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(digest.Final(), whole) << piece;
        EXPECT_EQ(digest.Size(), bytes.size());
    }
    bytes[500] ^= 1;
    EXPECT_NE(DigestOfBytes(bytes.data(), bytes.size()), whole);
}

TEST(PrecalcDataSums, SumFileMatchesOnlyTheFileItWasWrittenFor)
{
    TDataFolder folder("tq_precalc_sums");
    const std::filesystem::path file = folder.Precalc("Q.precalc");
    std::vector<std::uint8_t> table = Table(kCountQ, 0);
    WriteBytes(file, table);
    EXPECT_EQ(CheckDataFileSum(file), TSumCheck::NoSumFile);
    ASSERT_TRUE(WriteDataSumFile(file));
    EXPECT_TRUE(std::filesystem::exists(folder.Precalc("Q.precalc.sum")));
    EXPECT_EQ(CheckDataFileSum(file), TSumCheck::Matches);
    EXPECT_EQ(CheckDataSum(file, SumOfBytes(table.data(), table.size())), TSumCheck::Matches);
    table[1234] ^= 0x01;
    WriteBytes(file, table);
    EXPECT_EQ(CheckDataFileSum(file), TSumCheck::Mismatch);
    // A damaged sum file speaks for no file.
    ASSERT_TRUE(WriteDataSumFile(file));
    std::vector<std::uint8_t> sum = ReadBytes(folder.Precalc("Q.precalc.sum"));
    sum[sum.size() - 3] = 'x';
    WriteBytes(folder.Precalc("Q.precalc.sum"), sum);
    EXPECT_EQ(CheckDataFileSum(file), TSumCheck::Mismatch);
    RemoveDataSumFile(file);
    EXPECT_EQ(CheckDataFileSum(file), TSumCheck::NoSumFile);
}

// A sum file speaks only for the file it was written for: the sound table of
// another type of the same size copied with its own sum, a saved level's sum
// put in the place of a finished one, a sum file of the first form (which
// named no file) and a file without one are all refused for a solve, each
// with its reason and the way to have the file checked.
TEST(PrecalcDataSums, ASumFileOfAnotherFileOrFormIsRefusedWithItsReason)
{
    struct TCase {
        const char* name;
        std::function<void(const TDataFolder&)> arrange; // Q.precalc and what stands beside it
        const char* reason;
    };
    const std::vector<std::uint8_t> queen = Table(kCountQ, 0);
    std::vector<std::uint8_t> rook = queen;
    rook[500] = rook[500] == 5 ? 6 : 5; // another type's table: same size, same flags
    const TCase cases[] = {
        {"the rook's table and sum",
         [&](const TDataFolder& f) {
             WriteSealedBytes(f.Precalc("R.precalc"), rook);
             std::filesystem::copy_file(f.Precalc("R.precalc"), f.Precalc("Q.precalc"));
             std::filesystem::copy_file(f.Precalc("R.precalc.sum"), f.Precalc("Q.precalc.sum"));
         },
         "was written for R.precalc, not for this file"},
        {"the LZ4 copy's sum",
         [&](const TDataFolder& f) {
             WriteBytes(f.Precalc("Q.precalc.lz4"), queen);
             WriteDataSumFile(f.Precalc("Q.precalc.lz4"));
             std::filesystem::rename(f.Precalc("Q.precalc.lz4"), f.Precalc("Q.precalc"));
             std::filesystem::rename(f.Precalc("Q.precalc.lz4.sum"), f.Precalc("Q.precalc.sum"));
         },
         "was written for Q.precalc.lz4, not for this file"},
        {"a saved level's sum renamed",
         [&](const TDataFolder& f) {
             WriteBytes(f.Precalc("Q.precalc"), queen);
             WriteDataSumFile(f.Precalc("Q.precalc"), kSavedLevelSumSuffix);
             std::filesystem::rename(f.Precalc("Q.precalc.level.sum"), f.Precalc("Q.precalc.sum"));
         },
         "is the sum of saved level, not of finished data"},
        {"a saved level beside it",
         [&](const TDataFolder& f) {
             WriteSealedBytes(f.Precalc("Q.precalc"), queen);
             WriteDataSumFile(f.Precalc("Q.precalc"), kSavedLevelSumSuffix);
         },
         "the working table of a generation that has not finished"},
        {"a sum file of the first form",
         [&](const TDataFolder& f) {
             WriteBytes(f.Precalc("Q.precalc"), queen);
             const TDataSum sum = SumOfBytes(queen.data(), queen.size());
             char digest[17];
             std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(sum.digest));
             const std::string text = "tarnwick precalculated data sum 1\nbytes " + std::to_string(sum.bytes) +
                                      "\nxxh64 " + digest + "\n";
             WriteBytes(f.Precalc("Q.precalc.sum"), std::vector<std::uint8_t>(text.begin(), text.end()));
         },
         "is of an older form, which does not say which type's file it was written for"},
        {"no sum file", [&](const TDataFolder& f) { WriteBytes(f.Precalc("Q.precalc"), queen); },
         "it has no sum file"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDataFolder folder("tq_precalc_sum_binding");
        TStatusNotes notes;
        c.arrange(folder);
        EXPECT_EQ(Acquire("Q"), nullptr);
        ASSERT_EQ(notes.notes.size(), 1u);
        EXPECT_NE(notes.notes[0].find("Precalculated data of type Q refused: " + folder.Precalc("Q.precalc").string()),
                  std::string::npos)
            << notes.notes[0];
        EXPECT_NE(notes.notes[0].find(c.reason), std::string::npos) << notes.notes[0];
        if (std::string(c.reason).find("working table") == std::string::npos) {
            EXPECT_NE(notes.notes[0].find("--verify-data Q"), std::string::npos) << notes.notes[0];
        }
    }
    // The verification reads such a file all the same (it recomputes every value), with a note.
    TDataFolder folder("tq_precalc_sum_binding");
    TStatusNotes notes;
    WriteBytes(folder.Precalc("Q.precalc"), queen);
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.LoadRawDataFile(true));
    EXPECT_TRUE(notes.notes.empty());
    ExpectTable(reg, queen);
}

// ---- every kind of damage, in every form ----

enum class TDamage {
    None,
    FlagsAllSet,         // byte 0 = 0xFF
    UnknownFlagBit,      // a bit of no meaning
    PawnBitWithoutPawns, // the pawn bit in a pawnless type
    TwoByteBitSmallType, // 2-byte elements asked for by a type of three men
    CombinationBit,      // combination indexing asked for by a type of three men
    ValueOutOfRange,     // a mate longer than the type's data can hold
    FlippedValue,        // a mate length changed into another possible one
    RandomBytes,         // 200 bytes past byte 0 XORed with random bytes
    Shorter,             // one byte cut
    Longer,              // one byte added
};

struct TDamageCase {
    const char* name;
    TDamage damage;
    bool bSum;      // the sum file of the sound file stands beside it
    bool bUsable;   // the file may be used: the sum file written for it speaks for it
};

void Damage(std::vector<std::uint8_t>& table, TDamage damage)
{
    std::mt19937 random(58);
    switch (damage) {
    case TDamage::None: break;
    case TDamage::FlagsAllSet: table[0] = 0xFF; break;
    case TDamage::UnknownFlagBit: table[0] |= 0x10; break;
    case TDamage::PawnBitWithoutPawns: table[0] |= kDataFlagPawnSquares; break;
    case TDamage::TwoByteBitSmallType: table[0] |= kDataFlagTwoByteElements; break;
    case TDamage::CombinationBit: table[0] |= kDataFlagCombinations; break;
    case TDamage::ValueOutOfRange: table[777] = 200; break;
    case TDamage::FlippedValue: table[778] = table[778] == 3 ? 4 : 3; break;
    case TDamage::RandomBytes:
        for (int i = 0; i < 200; ++i)
            table[1 + random() % (table.size() - 1)] ^= static_cast<std::uint8_t>(1 + random() % 255);
        break;
    case TDamage::Shorter: table.pop_back(); break;
    case TDamage::Longer: table.push_back(0); break;
    }
}

const TDamageCase kDamageCases[] = {
    {"Sound", TDamage::None, true, true},
    // Without a sum nothing shows that the values are the type's true ones: not used before a verification.
    {"SoundWithoutSum", TDamage::None, false, false},
    {"FlagsAllSet", TDamage::FlagsAllSet, true, false},
    {"FlagsAllSetWithoutSum", TDamage::FlagsAllSet, false, false},
    {"UnknownFlagBitWithoutSum", TDamage::UnknownFlagBit, false, false},
    {"PawnBitWithoutPawnsWithoutSum", TDamage::PawnBitWithoutPawns, false, false},
    {"TwoByteBitWithoutSum", TDamage::TwoByteBitSmallType, false, false},
    {"CombinationBitWithoutSum", TDamage::CombinationBit, false, false},
    {"ValueOutOfRangeWithoutSum", TDamage::ValueOutOfRange, false, false},
    {"FlippedValue", TDamage::FlippedValue, true, false},
    // Without a sum nothing tells a flipped mate length from a true one.
    {"FlippedValueWithoutSum", TDamage::FlippedValue, false, false},
    {"RandomBytes", TDamage::RandomBytes, true, false},
    {"RandomBytesWithoutSum", TDamage::RandomBytes, false, false},
};
// A size is damaged in the raw file; the containers carry their own sizes (the storage tests cut and extend them).
const TDamageCase kSizeDamageCases[] = {
    {"ShorterWithoutSum", TDamage::Shorter, false, false},
    {"LongerWithoutSum", TDamage::Longer, false, false},
};

enum class TFileForm { RawInMemory, RawOnDisk, Lz4, PackedLzw, PackedLzwFileBacked };

struct TFormCase {
    const char* name;
    TFileForm form;
};

const TFormCase kFormCases[] = {{"RawInMemory", TFileForm::RawInMemory},
                                {"RawOnDisk", TFileForm::RawOnDisk},
                                {"Lz4", TFileForm::Lz4},
                                {"PackedLzw", TFileForm::PackedLzw},
                                {"PackedLzwFileBacked", TFileForm::PackedLzwFileBacked}};

class DamagedData : public ::testing::TestWithParam<std::tuple<TFormCase, TDamageCase>> {};

// The file of the form, written from the table: the damage lies in the table
// itself, so that the compressed forms carry it as their unpacked contents.
std::filesystem::path WriteFileForm(const TDataFolder& folder, TFileForm form, const std::vector<std::uint8_t>& table)
{
    switch (form) {
    case TFileForm::RawInMemory:
    case TFileForm::RawOnDisk: WriteBytes(folder.Precalc("Q.precalc"), table); return folder.Precalc("Q.precalc");
    case TFileForm::Lz4:
        WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), table, TLz4Form::Standard, false);
        return folder.Precalc("Q.precalc.lz4");
    case TFileForm::PackedLzw:
    case TFileForm::PackedLzwFileBacked:
        EXPECT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), table, 16384,
                                 static_cast<std::uint16_t>(table[0] & 0x06), false));
        return folder.Precalc("Q.precalc.packed.lzw");
    }
    return {};
}

TEST_P(DamagedData, IsRefusedOrReadsAsWritten)
{
    const auto& [form, c] = GetParam();
    TDataFolder folder("tq_precalc_damage");
    TStatusNotes notes;
    if (form.form == TFileForm::RawOnDisk || form.form == TFileForm::PackedLzwFileBacked)
        folder.Set(true, std::uint64_t{1} << 30, 2);
    const std::vector<std::uint8_t> sound = Table(kCountQ, 0);
    std::vector<std::uint8_t> damaged = sound;
    Damage(damaged, c.damage);
    // The sum of the sound file, as the program wrote it beside its data.
    const std::filesystem::path file = WriteFileForm(folder, form.form, sound);
    if (c.bSum) {
        ASSERT_TRUE(WriteDataSumFile(file));
    }
    WriteFileForm(folder, form.form, damaged);
    TGlobalRegister* reg = Acquire("Q");
    const TGlobalRegisterUse use(reg);
    if (!c.bUsable) {
        EXPECT_EQ(reg, nullptr);
        // The refusal is told once in the log and in the status text, naming the file.
        ASSERT_EQ(notes.notes.size(), 1u);
        EXPECT_NE(notes.notes[0].find("Precalculated data of type Q refused: " + file.string()), std::string::npos)
            << notes.notes[0];
        EXPECT_NE(notes.notes[0].find("going on without it"), std::string::npos);
        EXPECT_FALSE(notes.log.empty());
        // A type refused is not tried again.
        EXPECT_EQ(Acquire("Q"), nullptr);
        EXPECT_EQ(notes.notes.size(), 1u);
        return;
    }
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(notes.notes.empty()) << notes.notes.front();
    ExpectTable(*reg, damaged);
}

INSTANTIATE_TEST_SUITE_P(EveryFormAndDamage, DamagedData,
                         ::testing::Combine(::testing::ValuesIn(kFormCases), ::testing::ValuesIn(kDamageCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });
INSTANTIATE_TEST_SUITE_P(RawSizes, DamagedData,
                         ::testing::Combine(::testing::Values(kFormCases[0], kFormCases[1]),
                                            ::testing::ValuesIn(kSizeDamageCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

TEST(PrecalcDataChecks, ThePawnBitMustStandInATypeWithPawns)
{
    for (const std::uint8_t flags : {std::uint8_t{0}, kDataFlagPawnSquares}) {
        TDataFolder folder("tq_precalc_pawnbit");
        TStatusNotes notes;
        const std::vector<std::uint8_t> table = Table(kCountP, flags);
        WriteSealedBytes(folder.Precalc("P.precalc"), table);
        TGlobalRegister* reg = Acquire("P");
        const TGlobalRegisterUse use(reg);
        if (flags == 0) {
            EXPECT_EQ(reg, nullptr);
            ASSERT_EQ(notes.notes.size(), 1u);
            EXPECT_NE(notes.notes[0].find("lacks the pawn bit"), std::string::npos) << notes.notes[0];
        } else {
            ASSERT_NE(reg, nullptr);
            ExpectTable(*reg, table);
        }
    }
}

TEST(PrecalcDataChecks, ARefusedCopyLeavesTheSoundRawFileInUse)
{
    TDataFolder folder("tq_precalc_fallback");
    TStatusNotes notes;
    const std::vector<std::uint8_t> table = Table(kCountQ, 0);
    WriteBytes(folder.Precalc("Q.precalc"), table);
    ASSERT_TRUE(WriteDataSumFile(folder.Precalc("Q.precalc")));
    WriteLz4Copy(folder.Precalc("Q.precalc.lz4"), table, TLz4Form::Standard);
    ASSERT_TRUE(WriteDataSumFile(folder.Precalc("Q.precalc.lz4")));
    // The LZ4 copy (read first) damaged behind its sum's back.
    std::vector<std::uint8_t> copy = ReadBytes(folder.Precalc("Q.precalc.lz4"));
    copy[copy.size() / 2] ^= 0x20;
    WriteBytes(folder.Precalc("Q.precalc.lz4"), copy);
    TGlobalRegister* reg = Acquire("Q");
    const TGlobalRegisterUse use(reg);
    ASSERT_NE(reg, nullptr);
    ExpectTable(*reg, table);
    ASSERT_EQ(notes.notes.size(), 1u);
    EXPECT_NE(notes.notes[0].find("Q.precalc.lz4"), std::string::npos);
}

TEST(PrecalcDataChecks, PackedFileWhoseHeaderAndTableDisagreeIsRefused)
{
    const auto load = [](std::uint8_t tableFlags, std::uint16_t headerFlags) {
        TDataFolder folder("tq_precalc_packed_flags");
        const std::vector<std::uint8_t> table = Table(kCountQ, tableFlags);
        EXPECT_TRUE(WriteLzwFile(folder.Precalc("Q.precalc.packed.lzw"), table, 0, headerFlags));
        TGlobalRegister reg(KeyOf("Q"));
        return reg.Load(false, false);
    };
    EXPECT_TRUE(load(0, 0));
    EXPECT_FALSE(load(0, 0x10)) << "a header bit of no meaning";
    EXPECT_FALSE(load(0, kDataFlagPawnSquares)) << "the pawn bit has no place in the header";
    EXPECT_FALSE(load(kDataFlagTwoByteElements, kDataFlagTwoByteElements)) << "2-byte elements in a small type";
}

TEST(PrecalcDataChecks, ValuesBeyondWhatTheTypeCanHoldAreRefused)
{
    TGlobalRegister queen(KeyOf("Q"));
    std::vector<BYTE> table(64, 5);
    table[0] = 0;
    EXPECT_EQ(CheckTableValues(queen, table.data(), table.size(), 1), "");
    table[9] = 126;
    table[10] = 255;
    EXPECT_EQ(CheckTableValues(queen, table.data(), table.size(), 1), "");
    table[11] = 127;
    EXPECT_EQ(CheckTableValues(queen, table.data(), table.size(), 1), "element 11 holds 127, more than the type's data can hold");
    // A piece read from the middle of a file: its first byte is a value like any other.
    EXPECT_EQ(CheckTableValues(queen, table.data() + 11, 1, 1, 11), "element 11 holds 127, more than the type's data can hold");
    table[11] = 5;
    table[0] = 200;
    EXPECT_EQ(CheckTableValues(queen, table.data(), table.size(), 1), "") << "element 0 holds the flags";
    EXPECT_NE(CheckTableValues(queen, table.data(), table.size(), 1, 64), "");
    // 2-byte tables hold longer mates, and 0xFFFF for no value.
    std::vector<BYTE> wide = {0x04, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x40};
    TGlobalRegister six(KeyOf("QRrb"));
    EXPECT_EQ(CheckTableValues(six, wide.data(), wide.size(), 2), "");
    wide[7] = 0x41;
    EXPECT_NE(CheckTableValues(six, wide.data(), wide.size(), 2), "");
}

TEST(PrecalcDataChecks, FlagsAreCheckedAgainstTheType)
{
    const TGlobalRegister queen(KeyOf("Q"));
    const TGlobalRegister pawn(KeyOf("P"));
    const TGlobalRegister six(KeyOf("QQrb"));
    const TGlobalRegister sixDistinct(KeyOf("QRrb"));
    EXPECT_EQ(CheckTableFlags(queen, 0), "");
    EXPECT_NE(CheckTableFlags(queen, 0x01), "");
    EXPECT_NE(CheckTableFlags(queen, 0x02), "");
    EXPECT_NE(CheckTableFlags(queen, 0x04), "");
    EXPECT_NE(CheckTableFlags(queen, 0x08), "");
    EXPECT_NE(CheckTableFlags(queen, 0xFF), "");
    EXPECT_EQ(CheckTableFlags(pawn, 0x01), "");
    EXPECT_NE(CheckTableFlags(pawn, 0x00), "");
    EXPECT_EQ(CheckTableFlags(six, 0x06), "");
    EXPECT_NE(CheckTableFlags(sixDistinct, 0x02), "") << "no group of equal letters";
    EXPECT_EQ(CheckTableFlags(sixDistinct, 0x04), "");
    // The first byte of a 2-bit table: codes above its two flag bits.
    EXPECT_EQ(CheckTwoBitTableFlags(six, 0xFE), "");
    EXPECT_NE(CheckTwoBitTableFlags(six, 0xFF), "") << "the pawn bit in a pawnless type";
}

TEST(PrecalcDataChecks, ALargestMateCacheNamingNoIndexOfTheTypeIsMadeAgain)
{
    TDataFolder folder("tq_precalc_idx");
    std::vector<std::uint8_t> table(kCountQ, 0);
    table[100] = table[200] = 7;
    table[300] = 3;
    WriteSealedBytes(folder.Precalc("Q.precalc"), table);
    TGlobalRegister reg(KeyOf("Q"));
    ASSERT_TRUE(reg.Load(true, true));
    // A damaged cache: an index beyond the type's positions.
    ASSERT_TRUE(reg.WriteMaxMateIndexesCache(9, {300, kCountQ + 5}));
    std::set<std::uint64_t> indexes;
    EXPECT_EQ(reg.GetMaxMateIndexes(indexes, 10, true), 7);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{100, 200}));
    EXPECT_TRUE(std::any_of(folder.m_log.begin(), folder.m_log.end(), [](const std::string& line) {
        return line.find("does not fit the data of type Q") != std::string::npos;
    }));
    // A cache inside the type's range is believed.
    ASSERT_TRUE(reg.WriteMaxMateIndexesCache(7, {200}));
    indexes.clear();
    EXPECT_EQ(reg.GetMaxMateIndexes(indexes, 10, true), 7);
    EXPECT_EQ(indexes, (std::set<std::uint64_t>{200}));
}

} // namespace
