// Copies of sound precalculated data damaged as a user may meet them never
// change the keys of a solve: the queen's and the rook's data generated, then
// one type's data file replaced by the other type's table (with or without
// that table's own sum file), every mate length lengthened or 300 of them,
// with the sum file gone, of the first form (which named no file), taken from
// a saved level, or with a saved level's sum beside the table. Every damaged
// copy must give exactly the keys of solving with no data at all, which the
// retrograde analysis of king and queen or rook against king confirms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_settings.h"
#include "engine/precalc/generation.h"
#include "registers/global/data_checks.h"
#include "support/precalc_files.h"
#include "support/retrograde_kxk.h"
#include "support/solve_bench_problem.h"

namespace {

using TFiles = std::map<std::string, std::vector<std::uint8_t>>;

struct TProblem {
    const char* fen;
    int moves;
    retrograde::TPiece piece;
    int whiteKing, blackKing, man; // the squares (a1 = 0), for the retrograde analysis
};

// Mates of each type, solved one after the other as solve-bench does: the
// mate in eight loads the queen's data, which the later searches then read
// (damaged, it turned both queen mates into "no mate").
const TProblem kProblems[] = {
    {"8/8/7k/Q7/8/8/8/2K5 w - - 0 1", 8, retrograde::TPiece::Queen, 2, 47, 32},
    {"8/8/8/8/7k/3Q4/8/5K2 w - - 0 1", 3, retrograde::TPiece::Queen, 5, 31, 19},
    {"8/8/8/8/4Q3/2k5/8/K7 w - - 0 1", 4, retrograde::TPiece::Queen, 0, 18, 28},
    {"8/8/8/8/8/8/4R3/2K2k2 w - - 0 1", 5, retrograde::TPiece::Rook, 2, 5, 12},
    {"8/8/8/8/8/8/R7/1k1K4 w - - 0 1", 4, retrograde::TPiece::Rook, 3, 1, 8},
};

std::string SquareName(int square)
{
    return std::string(1, static_cast<char>('a' + square % 8)) + static_cast<char>('1' + square / 8);
}

std::vector<std::string> RetrogradeKeys(const TProblem& p)
{
    const retrograde::TKxk truth(p.piece);
    std::vector<std::string> keys;
    for (const auto& [from, to] : truth.KeysOfMateIn(p.whiteKing, p.blackKing, p.man, p.moves))
        keys.push_back(SquareName(from) + SquareName(to));
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The keys of every problem with the data the folder now holds, solved in
// thorough mode (as solve-bench does by default).
std::vector<std::vector<std::string>> SolveAll()
{
    const bool bQuick = engine_settings::QuickMode.load();
    engine_settings::QuickMode = false;
    std::vector<std::vector<std::string>> all;
    // The run starts from what the files say now; its solves share what they load.
    TGlobalRegisterManager::Instance().Reset(false);
    for (const TProblem& p : kProblems) {
        std::vector<std::string> keys;
        std::uint64_t nodes = 0;
        std::string reason;
        EXPECT_TRUE(matesearch::SolveBenchProblem(p.fen, p.moves, 1, {}, keys, nodes, reason)) << reason;
        std::sort(keys.begin(), keys.end());
        all.push_back(keys);
    }
    engine_settings::QuickMode = bQuick;
    return all;
}

// The sound data of both types (every file the generation leaves) and the keys without data.
struct TShared {
    TFiles files;
    std::vector<std::vector<std::string>> keysWithoutData;
    std::vector<std::vector<std::string>> keysWithSoundData;
};

const TShared& Shared()
{
    static const TShared shared = [] {
        TShared s;
        {
            precalc::TDataFolder folder("tq_precalc_copies_none");
            s.keysWithoutData = SolveAll();
        }
        precalc::TDataFolder folder("tq_precalc_copies_sound");
        EXPECT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
        EXPECT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "Precalc"))
            if (entry.is_regular_file())
                s.files[entry.path().filename().string()] = precalc::ReadBytes(entry.path());
        s.keysWithSoundData = SolveAll();

        return s;
    }();
    return shared;
}

// Lengthens every mate (bEvery) or 300 mates chosen at random by one move.
void Lengthen(std::vector<std::uint8_t>& table, bool bEvery)
{
    if (bEvery) {
        for (std::size_t i = 1; i < table.size(); ++i)
            if (table[i] > 0 && table[i] < 100)
                ++table[i];
        return;
    }
    std::mt19937 random(300);
    for (int done = 0; done < 300;) {
        std::uint8_t& v = table[1 + random() % (table.size() - 1)];
        if (v > 0 && v < 100) {
            ++v;
            ++done;
        }
    }
}

std::string FirstFormSum(const std::vector<std::uint8_t>& bytes)
{
    const TDataSum sum = SumOfBytes(bytes.data(), bytes.size());
    char digest[17];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, sum.digest);
    return "tarnwick precalculated data sum 1\nbytes " + std::to_string(sum.bytes) + "\nxxh64 " + digest + "\n";
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

enum class TDamage {
    OtherTypesTableWithItsSum,
    OtherTypesTableWithoutSum,
    EveryMateLongerWithoutSum,
    SomeMatesLongerWithoutSum,
    EveryMateLongerWithAFirstFormSum,
    EveryMateLongerWithASavedLevelsSum,
    EveryMateLongerBesideASavedLevel,
};

struct TDamageCase {
    const char* name;
    TDamage damage;
    const char* type;  // the type whose data file is damaged
    const char* other; // the other type
};

// Damages the files of one type in place. The LZ4 copy goes, so that the raw file is read.
void Damage(TFiles& files, const TDamageCase& c, const std::filesystem::path& folder)
{
    const std::string data = std::string(c.type) + ".precalc";
    const std::string other = std::string(c.other) + ".precalc";
    files.erase(data + ".lz4");
    files.erase(data + ".lz4.sum");
    std::vector<std::uint8_t>& table = files[data];
    switch (c.damage) {
    case TDamage::OtherTypesTableWithItsSum:
        table = files[other];
        files[data + ".sum"] = files[other + ".sum"];
        break;
    case TDamage::OtherTypesTableWithoutSum:
        table = files[other];
        files.erase(data + ".sum");
        break;
    case TDamage::EveryMateLongerWithoutSum:
    case TDamage::SomeMatesLongerWithoutSum:
        Lengthen(table, c.damage == TDamage::EveryMateLongerWithoutSum);
        files.erase(data + ".sum");
        break;
    case TDamage::EveryMateLongerWithAFirstFormSum:
        Lengthen(table, true);
        files[data + ".sum"] = Bytes(FirstFormSum(table));
        break;
    case TDamage::EveryMateLongerWithASavedLevelsSum:
    case TDamage::EveryMateLongerBesideASavedLevel: {
        Lengthen(table, true);
        // The sum a generation writes for the level it saved, of these very bytes.
        precalc::WriteBytes(folder / data, table);
        WriteDataSumFile(folder / data, kSavedLevelSumSuffix);
        const std::vector<std::uint8_t> levelSum = precalc::ReadBytes(folder / (data + ".level.sum"));
        std::filesystem::remove(folder / (data + ".level.sum"));
        if (c.damage == TDamage::EveryMateLongerWithASavedLevelsSum) {
            files[data + ".sum"] = levelSum;
        } else {
            files[data + ".level.sum"] = levelSum;
            files.erase(data + ".sum");
        }
        break;
    }
    }
}

class DamagedCopyOfSoundData : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(DamagedCopyOfSoundData, GivesTheKeysOfASolveWithoutData)
{
    const TDamageCase& c = GetParam();
    const TShared& shared = Shared();
    // The keys without data are chess truth, and the sound data gives the same.
    for (std::size_t i = 0; i < std::size(kProblems); ++i)
        ASSERT_EQ(shared.keysWithoutData[i], RetrogradeKeys(kProblems[i])) << kProblems[i].fen;
    ASSERT_EQ(shared.keysWithSoundData, shared.keysWithoutData);

    precalc::TDataFolder folder("tq_precalc_copies_damaged");
    std::vector<std::string> notes;
    TGlobalRegisterUserInterface ui;
    ui.status = [&notes](const std::string& text) { notes.push_back(text); };
    SetGlobalRegisterUserInterface(ui);
    TFiles files = shared.files;
    Damage(files, c, folder.Path() / "Precalc");
    folder.RemoveDataFiles();
    for (const auto& [name, bytes] : files)
        precalc::WriteBytes(folder.Precalc(name), bytes);

    const std::vector<std::vector<std::string>> keys = SolveAll();
    for (std::size_t i = 0; i < std::size(kProblems); ++i)
        EXPECT_EQ(keys[i], shared.keysWithoutData[i]) << kProblems[i].fen << " #" << kProblems[i].moves;
    // Whenever the damaged file was asked for, its refusal names it.
    for (const std::string& note : notes)
        EXPECT_NE(note.find("Precalculated data of type " + std::string(c.type) + " refused: " +
                            folder.Precalc(std::string(c.type) + ".precalc").string()),
                  std::string::npos)
            << note;
    if (std::string(c.type) == "Q") {
        EXPECT_FALSE(notes.empty()) << "the queen's data is read by the queen's problems";
    }
}

std::vector<TDamageCase> Cases()
{
    const std::pair<TDamage, const char*> kinds[] = {
        {TDamage::OtherTypesTableWithItsSum, "OtherTypesTableWithItsSum"},
        {TDamage::OtherTypesTableWithoutSum, "OtherTypesTableWithoutSum"},
        {TDamage::EveryMateLongerWithoutSum, "EveryMateLongerWithoutSum"},
        {TDamage::SomeMatesLongerWithoutSum, "ThreeHundredMatesLongerWithoutSum"},
        {TDamage::EveryMateLongerWithAFirstFormSum, "EveryMateLongerWithAFirstFormSum"},
        {TDamage::EveryMateLongerWithASavedLevelsSum, "EveryMateLongerWithASavedLevelsSum"},
        {TDamage::EveryMateLongerBesideASavedLevel, "EveryMateLongerBesideASavedLevel"},
    };
    std::vector<TDamageCase> cases;
    for (const auto& [damage, name] : kinds) {
        cases.push_back({name, damage, "Q", "R"});
        cases.push_back({name, damage, "R", "Q"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(KindsOverQueenAndRook, DamagedCopyOfSoundData, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.type) + "_" + info.param.name; });

TGlobalRegister* Acquire(const std::string& name)
{
    TGlobalRegisterRequest request;
    request.key = KeyOfTypeName(name);
    request.men = static_cast<int>(name.size()) + 2;
    return TGlobalRegisterManager::Instance().GetRegister(request);
}

// A generation ended while it saved a level leaves its marker beside a table
// that may be half written, with no sum left (the save removes them first):
// every reader refuses the table and names the marker.
TEST(StoppedGeneration, ATableBesideAnInterruptedSaveIsRefusedNamingTheMarker)
{
    precalc::TDataFolder folder("tq_precalc_interrupted_save");
    std::vector<std::string> notes;
    TGlobalRegisterUserInterface ui;
    ui.status = [&notes](const std::string& text) { notes.push_back(text); };
    SetGlobalRegisterUserInterface(ui);
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    const std::filesystem::path data = folder.Precalc("R.precalc");
    std::filesystem::remove(data.string() + ".sum");
    for (const char* copy : {".lz4", ".lz4.sum"})
        std::filesystem::remove(data.string() + copy);
    precalc::WriteBytes(data.string() + ".SAVE_PENDING", {});
    TGlobalRegisterManager::Instance().Reset(false);
    EXPECT_EQ(Acquire("R"), nullptr);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("R.precalc: a generation stopped while it saved a level (its marker " + data.string() +
                            ".SAVE_PENDING is beside it)"),
              std::string::npos)
        << notes[0];
    // With the sum of finished data beside it, the marker of a save that had not begun is no matter.
    WriteDataSumFile(data);
    TGlobalRegisterManager::Instance().Reset(false);
    const TGlobalRegisterUse rook(Acquire("R"));
    EXPECT_NE(rook.Get(), nullptr);
}

// A generation stopped after a level leaves its working table for itself: no
// other reader takes it for data (its one-byte working form may even pass the
// format checks), and the generation resumed from it finishes the type.
TEST(StoppedGeneration, ItsWorkingTableIsReadByNoOneElse)
{
    precalc::TDataFolder folder("tq_precalc_stopped");
    std::vector<std::string> notes;
    TGlobalRegisterUserInterface ui;
    ui.status = [&notes](const std::string& text) { notes.push_back(text); };
    SetGlobalRegisterUserInterface(ui);
    const std::filesystem::path levelFile = folder.Precalc("R.precalc.iter");
    TGenerationOptions stopAfterFirstLevel;
    stopAfterFirstLevel.isStopped = [&] { return std::filesystem::exists(levelFile); };
    ASSERT_EQ(GeneratePrecalcData("R", stopAfterFirstLevel).result, TGenerationResult::Cancelled);
    ASSERT_TRUE(std::filesystem::exists(folder.Precalc("R.precalc")));
    TGlobalRegisterManager::Instance().Reset(false);
    EXPECT_EQ(Acquire("R"), nullptr);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(notes[0].find("R.precalc: it is the working table of a generation that has not finished"),
              std::string::npos)
        << notes[0];
    // The note says what to do: resume the generation.
    EXPECT_NE(notes[0].find("resume the generation of the type to finish it"), std::string::npos) << notes[0];
    EXPECT_NE(notes[0].find("solve-bench --precalc DIR --generate R"), std::string::npos) << notes[0];
    // Not even with a sum file of finished data beside it (the verification's, say).
    WriteDataSumFile(folder.Precalc("R.precalc"));
    TGlobalRegisterManager::Instance().Reset(false);
    EXPECT_EQ(Acquire("R"), nullptr);
    std::filesystem::remove(folder.Precalc("R.precalc.sum"));
    TGenerationOptions resume;
    resume.askAboutSavedLevel = [](int) { return TStoredDataAnswer::ContinueAfter; };
    ASSERT_EQ(GeneratePrecalcData("R", resume).result, TGenerationResult::Done);
    TGlobalRegisterManager::Instance().Reset(false);
    const TGlobalRegisterUse rook(Acquire("R"));
    EXPECT_NE(rook.Get(), nullptr);
}

} // namespace
