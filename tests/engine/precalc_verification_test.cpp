// Verification of generated data: sound data shows no fault, a damaged value
// is found, logged, and written back only after the user's yes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/precalc/generation.h"
#include "engine/precalc/verification.h"
#include "support/precalc_files.h"

namespace {

// Data is generated into a folder of the test's own, then verified, and the outcome, log and files
// are compared with what was written there. Generation has to come before verification, which
// answers with a message when the type has no data. The damage test changes a single stored value
// between the two steps, so the expected fault and its place are known exactly.
TGenerationOptions TwoThreads()
{
    TGenerationOptions options;
    options.threads = 2;
    return options;
}

TEST(Verification, GeneratedTypesShowNoFault)
{
    precalc::TDataFolder folder("tq_verify_sound");
    for (const char* name : {"Q", "R", "P"}) {
        ASSERT_EQ(GeneratePrecalcData(name, TwoThreads()).result, TGenerationResult::Done) << name;
        TVerificationOptions options;
        options.threads = 3;
        const TVerificationOutcome outcome = VerifyPrecalcData(name, options);
        EXPECT_TRUE(outcome.message.empty()) << outcome.message;
        EXPECT_EQ(outcome.StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)") << name;
        EXPECT_FALSE(std::filesystem::exists(outcome.log)) << name;
    }
}

// The index of the first stored mate in n of the generated data.
std::uint64_t FirstMateIn(const std::vector<std::uint8_t>& table, int n)
{
    // Index 0 is skipped because 0 is the result for no match: {4, 0, 4} searched for 4 gives 2,
    // and an empty table gives 0.
    for (std::uint64_t i = 1; i < table.size(); ++i)
        if (table[i] == n)
            return i;
    return 0;
}

struct TFixCase {
    const char* name;
    TFixMode mode;
    bool bAnswer;        // the answer to "Try fix?"
    bool bFileWritten;   // the data file corrected, the original in ".BAK"
};

class DamagedValue : public ::testing::TestWithParam<TFixCase> {};

TEST_P(DamagedValue, IsFoundLoggedAndWrittenBackOnlyAfterYes)
{
    const TFixCase& c = GetParam();
    precalc::TDataFolder folder("tq_verify_damaged");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const std::uint64_t damaged = FirstMateIn(sound, 4);
    // Without this stop, data holding no mate in 4 would have its entry 0 overwritten instead.
    ASSERT_NE(damaged, 0u);
    std::vector<std::uint8_t> broken = sound;
    broken[damaged] = 0; // a mate in 4 stored as no mate
    precalc::WriteBytes(dataFile, broken);

    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = c.mode;
    int asked = 0;
    options.askTryFix = [&] {
        ++asked;
        return c.bAnswer;
    };
    const TVerificationOutcome outcome = VerifyPrecalcData("Q", options);
    EXPECT_TRUE(outcome.message.empty()) << outcome.message;
    EXPECT_EQ(outcome.faults, 1u);
    // The fault counts as fixable even where it is left alone; only the fixed count follows the
    // mode and the answer.
    EXPECT_EQ(outcome.fixable, 1u);
    EXPECT_EQ(outcome.fixed, c.bFileWritten ? 1u : 0u);
    EXPECT_EQ(asked, c.mode == TFixMode::Undecided ? 1 : 0);
    std::ifstream log(outcome.log);
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_EQ(line.substr(0, line.find(',')), std::to_string(damaged));
    // The last field is 7, not the stored 4: a mate in 4 moves takes 2 * 4 - 1 = 7 plies.
    EXPECT_EQ(line.substr(line.rfind(',') + 1), "7");
    if (c.bFileWritten) {
        EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
        // The backup holds the bytes from before the fix, damage included.
        EXPECT_EQ(precalc::ReadBytes(folder.Precalc("Q.precalc.BAK")), broken);
    } else {
        EXPECT_EQ(precalc::ReadBytes(dataFile), broken);
    }
}

// In the last two cases the answer contradicts the mode, so obeying it would fail the test: On
// with a no still writes, Off with a yes does not.
INSTANTIATE_TEST_SUITE_P(
    Answers, DamagedValue,
    ::testing::Values(TFixCase{"AskedYes", TFixMode::Undecided, true, true},
                      TFixCase{"AskedNo", TFixMode::Undecided, false, false},
                      TFixCase{"FixingOn", TFixMode::On, false, true},
                      TFixCase{"FixingOff", TFixMode::Off, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Verification, StopEndsAsCancelled)
{
    precalc::TDataFolder folder("tq_verify_stop");
    ASSERT_EQ(GeneratePrecalcData("R", TwoThreads()).result, TGenerationResult::Done);
    TVerificationOptions options;
    // The stop is already set at the first poll, so the result does not depend on how fast the
    // data is checked.
    options.isStopped = [] { return true; };
    const TVerificationOutcome outcome = VerifyPrecalcData("R", options);
    EXPECT_TRUE(outcome.bCancelled);
    EXPECT_EQ(outcome.StatusText(), "Cancelled");
}

TEST(Verification, ATypeWithoutDataSaysSo)
{
    precalc::TDataFolder folder("tq_verify_missing");
    EXPECT_EQ(VerifyPrecalcData("Q", {}).message, "No information about positions of this type");
}

} // namespace
