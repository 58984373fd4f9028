// A generation fails at the level that reads a missing sub-type, and a
// finished generation makes its type usable at once: a type recorded as
// missing before is found, a copy loaded before is replaced, and a stale
// largest-mate cache goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/precalc/generation.h"
#include "registers/global/data_checks.h"
#include "registers/global/max_mate_cache.h"
#include "support/precalc_files.h"

namespace {

TGlobalRegister* Acquire(const std::string& name)
{
    TGlobalRegisterRequest request;
    request.key = KeyOfTypeName(name);
    request.men = static_cast<int>(name.size()) + 2;
    return TGlobalRegisterManager::Instance().GetRegister(request);
}

struct TSubtypeCase {
    const char* type;
    std::vector<std::string> required;
};

class RequiredSubtypesOf : public ::testing::TestWithParam<TSubtypeCase> {};

// A capture or a promotion by White, then one by Black, leads to each of
// them; the bare king and a lone minor piece cannot mate and need no data.
TEST_P(RequiredSubtypesOf, AreTheTypesCapturesAndPromotionsLeadTo)
{
    const TSubtypeCase& c = GetParam();
    EXPECT_EQ(RequiredSubtypes(c.type), c.required);
}

INSTANTIATE_TEST_SUITE_P(
    Types, RequiredSubtypesOf,
    ::testing::Values(TSubtypeCase{"Q", {}}, TSubtypeCase{"R", {}}, TSubtypeCase{"RB", {"R"}},
                      TSubtypeCase{"P", {"Q", "R"}}, TSubtypeCase{"Qq", {"Q"}}, TSubtypeCase{"QR", {"Q", "R"}},
                      // Black's rook taken; White's queen or rook taken by Black's rook; both.
                      TSubtypeCase{"QRr", {"Q", "QR", "Qr", "R", "Rr"}},
                      // Two knights against the bare king, and a knight against a knight, mate
                      // only at once: the material decides them, and no data of theirs is read.
                      TSubtypeCase{"NNn", {}},
                      // A bishop or a knight promoted against the lone queen counts only as a
                      // checkmate at once: no data of theirs is read.
                      TSubtypeCase{"Pq", {"P", "Q", "Qq", "R", "Rq"}},
                      // Against the lone pawn the knight's data is read, the bishop's not; after
                      // Black's promotion the knight's material decides by itself (no mate against
                      // a queen, a mate only at once against a rook, a bishop or a knight).
                      TSubtypeCase{"Pp", {"Np", "P", "Pb", "Pn", "Pq", "Pr", "Qb", "Qn", "Qp", "Qq", "Qr", "Rb",
                                          "Rn", "Rp", "Rq", "Rr"}}),
    [](const auto& info) { return std::string(info.param.type); });

// A missing type fails the level that first reads it, with its name: the
// pawn's promotion to a rook is first read at level 3 (level 1 looks for a
// mate in one, level 2 at Black's king moves and the pawn's capture), so
// levels 1 and 2 are saved.
TEST(PrecalcGenerationAvailability, AMissingSubtypeFailsTheLevelThatReadsIt)
{
    precalc::TDataFolder folder("tq_precalc_missing_subtype");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    const TGenerationOutcome outcome = GeneratePrecalcData("P", {});
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_EQ(outcome.failure, TGenerationFailure::LevelFailed);
    EXPECT_EQ(outcome.levels, 3);
    EXPECT_EQ(outcome.message,
              "An error occurred during data generation.\nNo global register found for position type R\n");
    EXPECT_TRUE(std::filesystem::exists(folder.Precalc("P.precalc")));
    EXPECT_TRUE(std::filesystem::exists(folder.Precalc("P.precalc.iter")));
    // With the rook's data it runs.
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    EXPECT_EQ(MissingSubtypes("P"), std::vector<std::string>{});
}

TEST(PrecalcGenerationAvailability, AGeneratedTypeIsUsableAtOnce)
{
    precalc::TDataFolder folder("tq_precalc_usable");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    // Asked for before it exists: recorded as missing.
    EXPECT_EQ(Acquire("R"), nullptr);
    ASSERT_TRUE(TGlobalRegisterManager::Instance().HasEntry(KeyOfTypeName("R")));
    ASSERT_EQ(GeneratePrecalcData("R", {}).result, TGenerationResult::Done);
    const TGlobalRegisterUse rook(Acquire("R"));
    ASSERT_NE(rook.Get(), nullptr);
    std::set<std::uint64_t> indexes;
    EXPECT_EQ(rook.Get()->GetMaxMateIndexes(indexes, 1, false), 16);
    // And the type whose promotions need it runs to its end.
    EXPECT_EQ(GeneratePrecalcData("P", {}).result, TGenerationResult::Done);
}

// Earlier data without a level file holds no saved level: the generation
// ends before its first level and leaves it alone. Once it is removed, the
// generation replaces the copy loaded before and removes the type's cache.
TEST(PrecalcGenerationAvailability, AGenerationReplacesTheDataLoadedBeforeAndItsCache)
{
    precalc::TDataFolder folder("tq_precalc_replaced");
    // Earlier data of the queen's type: every position a mate in one, with its largest-mate cache.
    std::vector<std::uint8_t> earlier(40960, 1);
    earlier[0] = 0;
    precalc::WriteSealedBytes(folder.Precalc("Q.precalc"), earlier);
    {
        const TGlobalRegisterUse loaded(Acquire("Q"));
        ASSERT_NE(loaded.Get(), nullptr);
        ASSERT_TRUE(loaded.Get()->WriteMaxMateIndexesCache(1, {1, 2}));
    }
    TGlobalRegister probe(KeyOfTypeName("Q"));
    ASSERT_TRUE(std::filesystem::exists(GetMaxMateIndexesCacheFileName(probe)));
    const TGenerationOutcome refused = GeneratePrecalcData("Q", {});
    EXPECT_EQ(refused.result, TGenerationResult::Failed);
    EXPECT_NE(refused.message.find("The level file " + folder.Precalc("Q.precalc.iter").string() +
                                   " is missing or short"),
              std::string::npos)
        << refused.message;
    EXPECT_EQ(refused.levels, 0);
    EXPECT_EQ(precalc::ReadBytes(folder.Precalc("Q.precalc")), earlier) << "the earlier data stays";
    {
        const TGlobalRegisterUse loaded(Acquire("Q"));
        ASSERT_NE(loaded.Get(), nullptr);
    }
    std::filesystem::remove(folder.Precalc("Q.precalc"));
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    EXPECT_FALSE(std::filesystem::exists(GetMaxMateIndexesCacheFileName(probe)));
    const TGlobalRegisterUse queen(Acquire("Q"));
    ASSERT_NE(queen.Get(), nullptr);
    std::set<std::uint64_t> indexes;
    EXPECT_EQ(queen.Get()->GetMaxMateIndexes(indexes, 1, true), 10) << "the generated data, not the earlier";
}

// A saved level is continued only as it was saved: its data file of the
// working buffer's size beside its level file. Anything else ends the
// generation before its first level, with the reason, the files left alone;
// the Cancel answer to the resume question ends it as cancelled.
struct TSavedLevelCase {
    const char* name;
    std::size_t dataBytes; // 0: no data file
    int levelBytes;        // bytes of the level file, -1: none
    TStoredDataAnswer answer;
    TGenerationResult expected;
    const char* reason; // in the message
};

class SavedLevelAtTheStart : public ::testing::TestWithParam<TSavedLevelCase> {};

TEST_P(SavedLevelAtTheStart, IsContinuedOnlyAsSaved)
{
    const TSavedLevelCase& c = GetParam();
    precalc::TDataFolder folder(std::string("tq_precalc_saved_") + c.name);
    std::vector<std::uint8_t> table(c.dataBytes, 0x7F);
    if (!table.empty()) {
        table[0] = 0;
        precalc::WriteBytes(folder.Precalc("Q.precalc"), table);
        WriteDataSumFile(folder.Precalc("Q.precalc"), kSavedLevelSumSuffix);
    }
    if (c.levelBytes >= 0) {
        const std::vector<std::uint8_t> level{7, 0, 0, 0};
        precalc::WriteBytes(folder.Precalc("Q.precalc.iter"),
                            std::vector<std::uint8_t>(level.begin(), level.begin() + c.levelBytes));
    }
    int asked = 0;
    TGenerationOptions options;
    options.askAboutSavedLevel = [&](int moves) {
        asked = moves;
        return c.answer;
    };
    const TGenerationOutcome outcome = GeneratePrecalcData("Q", options);
    EXPECT_EQ(outcome.result, c.expected) << outcome.message;
    EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
    if (c.expected != TGenerationResult::Done) {
        EXPECT_EQ(outcome.levels, 0);
        if (!table.empty()) {
            EXPECT_EQ(precalc::ReadBytes(folder.Precalc("Q.precalc")), table) << "the data file stays";
        }
    }
    // Level 7 holds the mates in 4.
    if (c.levelBytes == 4 && c.dataBytes == 40960) {
        EXPECT_EQ(asked, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SavedLevelAtTheStart,
    ::testing::Values(
        TSavedLevelCase{"NoLevelFile", 40960, -1, TStoredDataAnswer::ContinueAfter, TGenerationResult::Failed,
                        "is missing or short"},
        TSavedLevelCase{"ShortLevelFile", 40960, 2, TStoredDataAnswer::ContinueAfter, TGenerationResult::Failed,
                        "is missing or short"},
        TSavedLevelCase{"ShortDataFile", 40000, 4, TStoredDataAnswer::ContinueAfter, TGenerationResult::Failed,
                        "holds 40000 bytes where a saved level of this type holds 40960"},
        TSavedLevelCase{"Cancelled", 40960, 4, TStoredDataAnswer::Cancel, TGenerationResult::Cancelled, ""},
        // No runs level 7 again over the saved data, and the levels after it.
        TSavedLevelCase{"Repeated", 40960, 4, TStoredDataAnswer::Repeat, TGenerationResult::Done, ""},
        TSavedLevelCase{"NoDataFile", 0, 4, TStoredDataAnswer::Cancel, TGenerationResult::Done, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// In both working forms (one-byte values, 2-bit states): a saved level whose
// table was changed, or that has no level sum, is not continued; the level as
// saved, with its sum, is continued to the end.
TEST(PrecalcGenerationAvailability, ADamagedSavedLevelOrOneWithoutItsSumIsNotContinued)
{
    for (const bool bTwoBit : {false, true}) {
        SCOPED_TRACE(bTwoBit ? "2-bit form" : "one-byte form");
        precalc::TDataFolder folder(bTwoBit ? "tq_precalc_saved_level_2bit" : "tq_precalc_saved_level");
        const std::filesystem::path levelFile = folder.Precalc("R.precalc.iter");
        TGenerationOptions stopAfterFirstLevel;
        stopAfterFirstLevel.bTwoBitForm = bTwoBit;
        stopAfterFirstLevel.isStopped = [&] { return std::filesystem::exists(levelFile); };
        ASSERT_EQ(GeneratePrecalcData("R", stopAfterFirstLevel).result, TGenerationResult::Cancelled);
        ASSERT_TRUE(std::filesystem::exists(folder.Precalc("R.precalc.level.sum")));
        EXPECT_FALSE(std::filesystem::exists(folder.Precalc("R.precalc.sum"))) << "a saved level is no finished data";
        const std::vector<std::uint8_t> saved = precalc::ReadBytes(folder.Precalc("R.precalc"));
        ASSERT_GT(saved.size(), 2u);
        std::vector<std::uint8_t> damaged = saved;
        // A value of the one-byte form, or four positions' states of the 2-bit form.
        damaged[saved.size() / 2] ^= 0x7F;
        precalc::WriteBytes(folder.Precalc("R.precalc"), damaged);
        TGenerationOptions resume;
        resume.bTwoBitForm = bTwoBit;
        resume.askAboutSavedLevel = [](int) { return TStoredDataAnswer::ContinueAfter; };
        const TGenerationOutcome refused = GeneratePrecalcData("R", resume);
        EXPECT_EQ(refused.result, TGenerationResult::Failed);
        EXPECT_NE(refused.message.find("does not match its sum file"), std::string::npos) << refused.message;
        // Without its level sum the damaged level is not continued either: nothing shows it is the level as saved.
        const std::filesystem::path levelSum = folder.Precalc("R.precalc.level.sum");
        const std::vector<std::uint8_t> sum = precalc::ReadBytes(levelSum);
        std::filesystem::remove(levelSum);
        const TGenerationOutcome unsummed = GeneratePrecalcData("R", resume);
        EXPECT_EQ(unsummed.result, TGenerationResult::Failed);
        EXPECT_NE(unsummed.message.find("has no sum file " + levelSum.string()), std::string::npos)
            << unsummed.message;
        EXPECT_EQ(precalc::ReadBytes(folder.Precalc("R.precalc")), damaged) << "the files stay as they were";
        EXPECT_FALSE(std::filesystem::exists(folder.Precalc("R.precalc.sum")));
        precalc::WriteBytes(levelSum, sum);
        // The level as it was saved is continued to the end.
        precalc::WriteBytes(folder.Precalc("R.precalc"), saved);
        const TGenerationOutcome resumed = GeneratePrecalcData("R", resume);
        ASSERT_EQ(resumed.result, TGenerationResult::Done) << resumed.message;
        EXPECT_EQ(resumed.longestMate, 16);
        EXPECT_FALSE(std::filesystem::exists(folder.Precalc("R.precalc.level.sum")));
        EXPECT_TRUE(std::filesystem::exists(folder.Precalc("R.precalc.sum")));
    }
}

} // namespace
