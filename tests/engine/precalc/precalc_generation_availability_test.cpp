// A generation finds a missing sub-type before its first level, and a
// finished generation makes its type usable at once: a type recorded as
// missing before is found, a copy loaded before is replaced, and a stale
// largest-mate cache goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/precalc/generation.h"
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
                      // A knight against a knight can mate: its data is read.
                      TSubtypeCase{"NNn", {"NN", "Nn"}},
                      // A bishop or a knight promoted against the lone queen counts only as a
                      // checkmate at once: no data of theirs is read.
                      TSubtypeCase{"Pq", {"P", "Q", "Qq", "R", "Rq"}},
                      // Against the lone pawn the knight's data is read (and the types of
                      // Black's promotions after it), the bishop's not.
                      TSubtypeCase{"Pp", {"Nb", "Nn", "Np", "Nq", "Nr", "P", "Pb", "Pn", "Pq", "Pr", "Qb", "Qn",
                                          "Qp", "Qq", "Qr", "Rb", "Rn", "Rp", "Rq", "Rr"}}),
    [](const auto& info) { return std::string(info.param.type); });

TEST(PrecalcGenerationAvailability, AMissingSubtypeFailsTheGenerationBeforeItsFirstLevel)
{
    precalc::TDataFolder folder("tq_precalc_missing_subtype");
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    TGenerationOptions options;
    int reports = 0;
    options.progress = [&reports](int, double, bool, int) { ++reports; };
    const TGenerationOutcome outcome = GeneratePrecalcData("P", options);
    EXPECT_EQ(outcome.result, TGenerationResult::Failed);
    EXPECT_EQ(outcome.levels, 0);
    EXPECT_EQ(outcome.message.rfind("No global register found for position type R\n", 0), 0u) << outcome.message;
    EXPECT_EQ(reports, 0) << "no level ran";
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc("P.precalc")));
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc("P.precalc.iter")));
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
    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    EXPECT_FALSE(std::filesystem::exists(GetMaxMateIndexesCacheFileName(probe)));
    const TGlobalRegisterUse queen(Acquire("Q"));
    ASSERT_NE(queen.Get(), nullptr);
    std::set<std::uint64_t> indexes;
    EXPECT_EQ(queen.Get()->GetMaxMateIndexes(indexes, 1, true), 10) << "the generated data, not the earlier";
}

TEST(PrecalcGenerationAvailability, ADamagedSavedLevelIsNotContinued)
{
    precalc::TDataFolder folder("tq_precalc_saved_level");
    const std::filesystem::path levelFile = folder.Precalc("R.precalc.iter");
    TGenerationOptions stopAfterFirstLevel;
    stopAfterFirstLevel.isStopped = [&] { return std::filesystem::exists(levelFile); };
    ASSERT_EQ(GeneratePrecalcData("R", stopAfterFirstLevel).result, TGenerationResult::Cancelled);
    ASSERT_TRUE(std::filesystem::exists(folder.Precalc("R.precalc.level.sum")));
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc("R.precalc.sum"))) << "a saved level is no finished data";
    const std::vector<std::uint8_t> saved = precalc::ReadBytes(folder.Precalc("R.precalc"));
    std::vector<std::uint8_t> damaged = saved;
    damaged[20000] ^= 0x7F;
    precalc::WriteBytes(folder.Precalc("R.precalc"), damaged);
    TGenerationOptions resume;
    resume.continueAfterSavedLevel = [](int) { return true; };
    const TGenerationOutcome refused = GeneratePrecalcData("R", resume);
    EXPECT_EQ(refused.result, TGenerationResult::Failed);
    EXPECT_NE(refused.message.find("does not match its sum file"), std::string::npos) << refused.message;
    // The level as it was saved is continued to the end.
    precalc::WriteBytes(folder.Precalc("R.precalc"), saved);
    const TGenerationOutcome resumed = GeneratePrecalcData("R", resume);
    ASSERT_EQ(resumed.result, TGenerationResult::Done) << resumed.message;
    EXPECT_EQ(resumed.longestMate, 16);
    EXPECT_FALSE(std::filesystem::exists(folder.Precalc("R.precalc.level.sum")));
    EXPECT_TRUE(std::filesystem::exists(folder.Precalc("R.precalc.sum")));
}

} // namespace
