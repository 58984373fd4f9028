// Verification of generated data: sound data shows no fault, a damaged value
// is found, logged, and written back only after the user's yes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/precalc/generation.h"
#include "engine/precalc/verification.h"
#include "board/legality.h"
#include "platform/program_settings.h"
#include "registers/global/data_checks.h"
#include "registers/global/packed_copies.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/precalc_files.h"

namespace {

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
        EXPECT_TRUE(std::filesystem::exists(folder.Precalc(std::string(name) + ".precalc.lz4"))) << name;
    }
}

// The index of the first stored mate in n of the generated data.
std::uint64_t FirstMateIn(const std::vector<std::uint8_t>& table, int n)
{
    for (std::uint64_t i = 1; i < table.size(); ++i)
        if (table[i] == n)
            return i;
    return 0;
}

// A raw file that does not match its sum is refused by the loader; the
// verification still checks it (it recomputes every value) and, when a whole
// pass finds no fault at all, gives it its sum anew. A pass that writes fixes
// leaves it without a sum, for a later pass to vouch for.
TEST(Verification, ReestablishesTheSumOfAFileItShowsSound)
{
    precalc::TDataFolder folder("tq_verify_sum");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    std::filesystem::remove(folder.Precalc("Q.precalc.lz4"));
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const auto loads = [] {
        TGlobalRegister reg(KeyOfTypeName("Q"));
        return reg.Load(false, false);
    };
    ASSERT_TRUE(loads());

    // A sound file beside a damaged sum file: refused, then verified sound and trusted again.
    std::ofstream(DataSumFileName(dataFile)) << "damaged\n";
    EXPECT_FALSE(loads());
    TVerificationOptions options;
    options.threads = 2;
    EXPECT_EQ(VerifyPrecalcData("Q", options).StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::Matches);
    EXPECT_TRUE(loads());

    // A damaged value: refused; a verification without fixing keeps it refused, one with fixing mends it.
    std::vector<std::uint8_t> broken = sound;
    broken[FirstMateIn(sound, 10)] = 0; // one of the longest mates: no other value leans on it
    precalc::WriteBytes(dataFile, broken);
    EXPECT_FALSE(loads());
    EXPECT_EQ(VerifyPrecalcData("Q", options).faults, 1u);
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::Mismatch);
    EXPECT_FALSE(loads());
    options.fixMode = TFixMode::On;
    EXPECT_EQ(VerifyPrecalcData("Q", options).StatusText(), "Complete (1 fault(s) found, 1 fixable, 1 fixed)");
    EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::NoSumFile);
    EXPECT_FALSE(loads());
    EXPECT_EQ(VerifyPrecalcData("Q", options).StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::Matches);
    EXPECT_TRUE(loads());

    // A mate in ten stored as a mate in one is a fault no fix writes back (the
    // stored mate is shorter than the one computed): though the other damage is
    // mended, the file gets no sum and stays refused.
    const std::uint64_t first = FirstMateIn(sound, 10);
    std::uint64_t second = first + 1;
    while (second < sound.size() && sound[second] != 10)
        ++second;
    ASSERT_LT(second, sound.size());
    broken = sound;
    broken[first] = 0;
    broken[second] = 1;
    precalc::WriteBytes(dataFile, broken);
    const TVerificationOutcome outcome = VerifyPrecalcData("Q", options);
    EXPECT_GT(outcome.fixed, 0u);
    EXPECT_GT(outcome.faults, outcome.fixed);
    EXPECT_NE(CheckDataFileSum(dataFile), TSumCheck::Matches);
    EXPECT_FALSE(loads());
}

struct TFixCase {
    const char* name;
    TFixMode mode;
    bool bAnswer;        // the answer to "Try fix?"
    bool bFileWritten;   // the data file corrected, the original in ".FIX.BAK", the copy's sum gone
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
    ASSERT_NE(damaged, 0u);
    std::vector<std::uint8_t> broken = sound;
    broken[damaged] = 0; // a mate in 4 stored as no mate
    precalc::WriteBytes(dataFile, broken);
    // The compressed copy holds the same damage; a written fix takes its sum, a later sound pass makes it again.
    ASSERT_TRUE(WriteLz4DataCopy(dataFile, broken));
    // The generation's own backup (its last level save's) is no fix's to replace.
    const std::vector<std::uint8_t> levelBackup = precalc::ReadBytes(folder.Precalc("Q.precalc.BAK"));
    ASSERT_FALSE(levelBackup.empty());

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
    EXPECT_EQ(outcome.fixable, 1u);
    EXPECT_EQ(outcome.fixed, c.bFileWritten ? 1u : 0u);
    EXPECT_EQ(asked, c.mode == TFixMode::Undecided ? 1 : 0);
    std::ifstream log(outcome.log);
    std::string line;
    ASSERT_TRUE(std::getline(log, line));
    EXPECT_EQ(line.substr(0, line.find(',')), std::to_string(damaged));
    EXPECT_EQ(line.substr(line.rfind(',') + 1), "7");
    const std::vector<std::uint8_t> packed = precalc::ReadBytes(DataFileCopyName(dataFile, ".lz4"));
    TLZ4Buffer copy;
    std::uint64_t declared = 0;
    ASSERT_TRUE(GetLZ4UncompressedSize(packed.data(), packed.size(), declared));
    ASSERT_TRUE(DecompressLZ4(packed.data(), packed.size(), copy, declared));
    EXPECT_EQ(std::vector<std::uint8_t>(copy.begin(), copy.end()), broken);
    EXPECT_EQ(CheckDataFileSum(DataFileCopyName(dataFile, ".lz4")),
              c.bFileWritten ? TSumCheck::NoSumFile : TSumCheck::Matches);
    EXPECT_EQ(outcome.bSumWithheld, c.bFileWritten);
    if (c.bFileWritten) {
        EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
        EXPECT_EQ(precalc::ReadBytes(folder.Precalc("Q.precalc.FIX.BAK")), broken);
        // A pass that finds no fault vouches for the fixed file and makes its copy again.
        EXPECT_EQ(VerifyPrecalcData("Q", options).faults, 0u);
        EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::Matches);
        EXPECT_EQ(CheckDataFileSum(DataFileCopyName(dataFile, ".lz4")), TSumCheck::Matches);
        const std::vector<std::uint8_t> remade = precalc::ReadBytes(DataFileCopyName(dataFile, ".lz4"));
        TLZ4Buffer unpacked;
        ASSERT_TRUE(GetLZ4UncompressedSize(remade.data(), remade.size(), declared));
        ASSERT_TRUE(DecompressLZ4(remade.data(), remade.size(), unpacked, declared));
        EXPECT_EQ(std::vector<std::uint8_t>(unpacked.begin(), unpacked.end()), sound);
    } else {
        EXPECT_EQ(precalc::ReadBytes(dataFile), broken);
        EXPECT_FALSE(std::filesystem::exists(folder.Precalc("Q.precalc.FIX.BAK")));
    }
    EXPECT_EQ(precalc::ReadBytes(folder.Precalc("Q.precalc.BAK")), levelBackup);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, DamagedValue,
    ::testing::Values(TFixCase{"AskedYes", TFixMode::Undecided, true, true},
                      TFixCase{"AskedNo", TFixMode::Undecided, false, false},
                      TFixCase{"FixingOn", TFixMode::On, false, true},
                      TFixCase{"FixingOff", TFixMode::Off, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Every stored mate one move longer, the compressed copy made from the
// damaged table with its sum: each fix is recomputed from neighbours damaged
// too, so a pass that writes fixes leaves the file without a sum and takes
// the copy's, and the type is refused; the caller is told. Passes one after
// another mend the file level by level; the first that finds no fault at all
// gives it its sum and makes its copy again, and the file then holds the true
// values.
TEST(Verification, AFileWithWrittenFixesStaysRefusedUntilAPassFindsNoFault)
{
    precalc::TDataFolder folder("tq_verify_widespread");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    std::vector<std::uint8_t> broken = sound;
    int damaged = 0;
    for (std::size_t i = 1; i < broken.size(); ++i)
        if (broken[i] >= 1 && broken[i] <= 119) {
            ++broken[i];
            ++damaged;
        }
    ASSERT_GT(damaged, 20000);
    precalc::WriteBytes(dataFile, broken);
    std::filesystem::remove(DataSumFileName(dataFile));
    ASSERT_TRUE(WriteLz4DataCopy(dataFile, broken));
    const auto loads = [] {
        TGlobalRegister reg(KeyOfTypeName("Q"));
        return reg.Load(false, false);
    };
    ASSERT_TRUE(loads()) << "the damaged copy is sealed";

    std::vector<std::string> told;
    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = TFixMode::On;
    options.inform = [&](const std::string& text) { told.push_back(text); };
    TVerificationOutcome outcome = VerifyPrecalcData("Q", options);
    EXPECT_GT(outcome.fixed, 0u);
    EXPECT_TRUE(outcome.bSumWithheld);
    EXPECT_NE(precalc::ReadBytes(dataFile), sound) << "one pass cannot mend it";
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::NoSumFile);
    EXPECT_EQ(CheckDataFileSum(DataFileCopyName(dataFile, ".lz4")), TSumCheck::NoSumFile);
    EXPECT_FALSE(loads());
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], kFixedDataWithheldText + dataFile.string());

    int passes = 1;
    while (outcome.faults != 0 && passes < 40) {
        outcome = VerifyPrecalcData("Q", options);
        ++passes;
        if (outcome.faults != 0) {
            EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::NoSumFile) << "pass " << passes;
            EXPECT_FALSE(loads()) << "pass " << passes;
        }
    }
    ASSERT_EQ(outcome.faults, 0u) << "after " << passes << " passes";
    EXPECT_FALSE(outcome.bSumWithheld);
    EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::Matches);
    EXPECT_EQ(CheckDataFileSum(DataFileCopyName(dataFile, ".lz4")), TSumCheck::Matches);
    EXPECT_TRUE(loads());
}

// A file whose fixes were written has no sum. A second pass that then finds
// no fault looks at the logged indexes only: the file stays refused and the
// caller is told that a whole pass gives it its sum; the whole pass does.
TEST(Verification, OnlyAWholePassSealsAFileWhoseFixesWereWritten)
{
    precalc::TDataFolder folder("tq_verify_fixed_then_second_pass");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const std::uint64_t damaged = FirstMateIn(sound, 3);
    ASSERT_NE(damaged, 0u);
    std::vector<std::uint8_t> broken = sound;
    broken[damaged] = 6; // a mate in 3 stored as a mate in 6: fixable
    precalc::WriteSealedBytes(dataFile, broken);
    const auto loads = [] {
        TGlobalRegister reg(KeyOfTypeName("Q"));
        return reg.Load(false, false);
    };
    std::vector<std::string> told;
    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = TFixMode::On;
    options.inform = [&](const std::string& text) { told.push_back(text); };
    EXPECT_EQ(VerifyPrecalcData("Q", options).StatusText(), "Complete (1 fault(s) found, 1 fixable, 1 fixed)");
    EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::NoSumFile);
    ASSERT_EQ(told, std::vector<std::string>{kFixedDataWithheldText + dataFile.string()});

    told.clear();
    options.bSecondPass = true;
    const TVerificationOutcome secondPass = VerifyPrecalcData("Q", options);
    EXPECT_EQ(secondPass.StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::NoSumFile);
    EXPECT_FALSE(loads());
    EXPECT_EQ(told, std::vector<std::string>{kPartialPassLeavesDataUnusedText + dataFile.string()});

    told.clear();
    options.bSecondPass = false;
    EXPECT_EQ(VerifyPrecalcData("Q", options).StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(CheckDataFileSum(dataFile), TSumCheck::Matches);
    EXPECT_TRUE(loads());
}

// A ".FIX.BAK" that cannot be made (a folder stands under its name) does not
// keep the fixes from being written.
TEST(Verification, AFixIsWrittenWhereItsBackupCannotBeMade)
{
    precalc::TDataFolder folder("tq_verify_no_backup");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    std::vector<std::uint8_t> broken = sound;
    broken[FirstMateIn(sound, 10)] = 0;
    precalc::WriteBytes(dataFile, broken);
    std::filesystem::create_directories(folder.Precalc("Q.precalc.FIX.BAK"));
    precalc::WriteBytes(folder.Precalc("Q.precalc.FIX.BAK") / "kept", {1});
    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = TFixMode::On;
    EXPECT_EQ(VerifyPrecalcData("Q", options).StatusText(), "Complete (1 fault(s) found, 1 fixable, 1 fixed)");
    EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
    EXPECT_TRUE(std::filesystem::is_directory(folder.Precalc("Q.precalc.FIX.BAK")));
}

// The indexes of a failure log, in its order.
std::vector<std::uint64_t> LoggedIndexes(const std::filesystem::path& log)
{
    std::vector<std::uint64_t> indexes;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        indexes.push_back(std::stoull(line.substr(0, line.find(','))));
    return indexes;
}

TEST(Verification, SecondPassRechecksOnlyTheLoggedIndexes)
{
    precalc::TDataFolder folder("tq_verify_second_pass");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const std::uint64_t first = FirstMateIn(sound, 3);
    const std::uint64_t second = FirstMateIn(sound, 5);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    std::vector<std::uint8_t> broken = sound;
    broken[first] = 6; // a mate in 3 stored as a mate in 6: fixable
    precalc::WriteBytes(dataFile, broken);
    const TVerificationOutcome firstPass = VerifyPrecalcData("Q", {});
    ASSERT_EQ(firstPass.faults, 1u);
    EXPECT_EQ(LoggedIndexes(firstPass.log), std::vector<std::uint64_t>{first});

    // A second damage outside the log is not rechecked by the second pass.
    broken[second] = 9;
    precalc::WriteBytes(dataFile, broken);
    TVerificationOptions options;
    options.bSecondPass = true;
    options.fixMode = TFixMode::On;
    const TVerificationOutcome secondPass = VerifyPrecalcData("Q", options);
    EXPECT_TRUE(secondPass.message.empty()) << secondPass.message;
    EXPECT_EQ(secondPass.log, FailureLogPath("Q", true));
    EXPECT_EQ(secondPass.faults, 1u);
    EXPECT_EQ(secondPass.fixed, 1u);
    EXPECT_EQ(LoggedIndexes(secondPass.log), std::vector<std::uint64_t>{first});
    std::vector<std::uint8_t> expected = broken;
    expected[first] = sound[first];
    EXPECT_EQ(precalc::ReadBytes(dataFile), expected);

    // With the second-pass log present the run ends before its pass, the file untouched.
    std::string told;
    options.inform = [&](const std::string& text) { told = text; };
    const TVerificationOutcome refused = VerifyPrecalcData("Q", options);
    EXPECT_TRUE(refused.bNotRun);
    EXPECT_NE(told.find(FailureLogPath("Q", true).string()), std::string::npos) << told;
    EXPECT_EQ(refused.StatusText(), "Cancelled");
    EXPECT_EQ(precalc::ReadBytes(dataFile), expected);
}

// The first-pass log is opened before the second-pass log is looked for: without it the run says
// so, also where a second-pass log exists; the text is the user's language's.
TEST(Verification, SecondPassWithoutItsFirstLogSaysSo)
{
    precalc::TDataFolder folder("tq_verify_no_first_log");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    struct TCase {
        bool bSecondLogPresent;
        int language;
        const char* told;
    };
    for (const TCase& c : {TCase{false, 1, "Cannot open file "}, TCase{true, 1, "Cannot open file "},
                           TCase{true, 0, "Nie można otworzyć pliku "},
                           TCase{false, 2, "Не вдається відкрити файл "}}) {
        SCOPED_TRACE(c.language);
        SCOPED_TRACE(c.bSecondLogPresent);
        std::filesystem::remove(FailureLogPath("Q", true));
        if (c.bSecondLogPresent)
            std::ofstream(FailureLogPath("Q", true)) << "1,8/8/8/8/8/8/8/8,0,1\n";
        engine_settings::LanguageId = c.language;
        TVerificationOptions options;
        options.bSecondPass = true;
        std::string told;
        options.inform = [&](const std::string& text) { told = text; };
        bool bPassBegun = false;
        options.passBegins = [&] { bPassBegun = true; };
        EXPECT_TRUE(VerifyPrecalcData("Q", options).bNotRun);
        engine_settings::LanguageId = 1;
        EXPECT_EQ(told, c.told + FailureLogPath("Q", false).string());
        EXPECT_FALSE(bPassBegun);
    }
}

TEST(Verification, PartialDataIsSoundUpToItsLongestStoredMate)
{
    precalc::TDataFolder folder("tq_verify_partial");
    ASSERT_EQ(GeneratePrecalcData("R", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("R.precalc");
    std::vector<std::uint8_t> partial = precalc::ReadBytes(dataFile);
    // As if the generation had stopped after the mates in 7: longer ones still read "no mate".
    std::size_t mateInEight = 0;
    for (std::size_t i = 1; i < partial.size(); ++i) {
        mateInEight += partial[i] == 8;
        if (partial[i] != 255 && partial[i] > 7)
            partial[i] = 0;
    }
    ASSERT_GT(mateInEight, 0u);
    precalc::WriteBytes(dataFile, partial);

    const TVerificationOutcome complete = VerifyPrecalcData("R", {});
    // The mates in 8 read from their successors, and longer ones once those are corrected in memory.
    EXPECT_GE(complete.faults, mateInEight);
    std::filesystem::remove(complete.log);

    TVerificationOptions options;
    options.bPartial = true;
    WORD shown = 0;
    options.showMaxMate = [&](WORD n) { shown = n; };
    const TVerificationOutcome outcome = VerifyPrecalcData("R", options);
    EXPECT_EQ(shown, 7);
    EXPECT_EQ(outcome.StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
}

TEST(Verification, StopEndsAsCancelled)
{
    precalc::TDataFolder folder("tq_verify_stop");
    ASSERT_EQ(GeneratePrecalcData("R", TwoThreads()).result, TGenerationResult::Done);
    TVerificationOptions options;
    options.isStopped = [] { return true; };
    const TVerificationOutcome outcome = VerifyPrecalcData("R", options);
    EXPECT_TRUE(outcome.bCancelled);
    EXPECT_EQ(outcome.StatusText(), "Cancelled");
}

// Each index of the pass asks first whether the user stopped: a stop ends the
// pass at the next index. On one thread the pass visits every index but the
// first (index 0 holds the file's flags).
TEST(Verification, EveryIndexOfThePassAsksWhetherTheUserStopped)
{
    precalc::TDataFolder folder("tq_verify_stop_each");
    ASSERT_EQ(GeneratePrecalcData("R", TwoThreads()).result, TGenerationResult::Done);
    const std::size_t indexes = precalc::ReadBytes(folder.Precalc("R.precalc")).size();
    ASSERT_GT(indexes, 1000u);
    TVerificationOptions options;
    options.threads = 1;
    std::size_t asked = 0;
    options.isStopped = [&] {
        ++asked;
        return false;
    };
    EXPECT_EQ(VerifyPrecalcData("R", options).faults, 0u);
    EXPECT_EQ(asked, indexes - 1);
}

// A stored mate one move too long is fixable without a question: the
// undecided mode writes it back as the on mode does.
TEST(Verification, AnUndecidedFixModeWritesAFixItDoesNotAskAbout)
{
    precalc::TDataFolder folder("tq_verify_undecided");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    std::vector<std::uint8_t> broken = sound;
    broken[FirstMateIn(sound, 10)] = 11; // one of the longest mates: no other value leans on it
    precalc::WriteBytes(dataFile, broken);
    ASSERT_TRUE(WriteLz4DataCopy(dataFile, broken));
    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = TFixMode::Undecided;
    int asked = 0;
    options.askTryFix = [&] {
        ++asked;
        return false;
    };
    EXPECT_EQ(VerifyPrecalcData("Q", options).StatusText(), "Complete (1 fault(s) found, 1 fixable, 1 fixed)");
    EXPECT_EQ(asked, 0) << "asked only for a position stored as no mate";
    EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
}

// The manager's copy of the type, loaded before the pass with the damage, does
// not outlive the pass: the fixed file is refused until a later pass finds no
// fault, and the next use then sees the corrected data.
TEST(Verification, TheManagersCopyIsLoadedAgainAfterThePass)
{
    precalc::TDataFolder folder("tq_verify_reload");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const std::uint64_t damaged = FirstMateIn(sound, 10);
    std::vector<std::uint8_t> broken = sound;
    broken[damaged] = 0;
    precalc::WriteBytes(dataFile, broken);
    ASSERT_TRUE(WriteLz4DataCopy(dataFile, broken));
    WriteDataSumFile(dataFile);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    manager.Reset(false);
    const auto storedNow = [&] {
        TGlobalRegisterRequest request;
        request.key = KeyOfTypeName("Q");
        request.men = 3;
        TGlobalRegister* reg = manager.GetRegister(request);
        const TGlobalRegisterUse use(reg);
        return reg == nullptr ? -1 : static_cast<int>(reg->GetValueOfIndex(damaged));
    };
    ASSERT_EQ(storedNow(), 0) << "the damaged copy is loaded";
    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = TFixMode::On;
    EXPECT_EQ(VerifyPrecalcData("Q", options).fixed, 1u);
    EXPECT_EQ(storedNow(), -1) << "no sum vouches for the fixed file yet";
    EXPECT_EQ(VerifyPrecalcData("Q", options).faults, 0u);
    EXPECT_EQ(storedNow(), 19) << "a mate in 10 (19 plies) once loaded again";
    manager.Reset(false);
}

// With fixing off the file stays as it is, but the corrections stay in the
// type's register, which the manager keeps loaded after the pass.
TEST(Verification, WithFixingOffTheLoadedRegisterKeepsTheCorrections)
{
    precalc::TDataFolder folder("tq_verify_fix_off");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const std::uint64_t damaged = FirstMateIn(sound, 10);
    std::vector<std::uint8_t> broken = sound;
    broken[damaged] = 0;
    precalc::WriteBytes(dataFile, broken);
    ASSERT_TRUE(WriteLz4DataCopy(dataFile, broken));
    WriteDataSumFile(dataFile);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    manager.Reset(false);
    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = TFixMode::Off;
    const TVerificationOutcome outcome = VerifyPrecalcData("Q", options);
    EXPECT_EQ(outcome.StatusText(), "Complete (1 fault(s) found, 1 fixable, 0 fixed)");
    EXPECT_EQ(precalc::ReadBytes(dataFile), broken) << "the file is not written";
    TGlobalRegisterRequest request;
    request.key = KeyOfTypeName("Q");
    request.men = 3;
    EXPECT_NE(manager.FindRegister(request.key), nullptr) << "the register stays loaded";
    {
        const TGlobalRegisterUse use(manager.GetRegister(request));
        ASSERT_NE(use.Get(), nullptr);
        EXPECT_EQ(use.Get()->GetValueOfIndex(damaged), 19) << "the mate in 10 (19 plies) the pass recomputed";
    }
    manager.Reset(false);
}

// Data found only in its packed random-access form is verified through that
// form. (A whole pass reads the packed buffer for every successor, which takes
// minutes: the second pass of a first-pass log naming the damaged index
// checks it and the indexes stored as no mate.) The damaged value is found and
// its recomputed value is the generated one; no raw file can be updated, so
// fixing says so and writes nothing.
TEST(Verification, DataInItsPackedFormOnlyIsVerifiedThroughIt)
{
    precalc::TDataFolder folder("tq_verify_packed_only");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const std::uint64_t damaged = FirstMateIn(sound, 3);
    ASSERT_NE(damaged, 0u);
    std::vector<std::uint8_t> broken = sound;
    broken[damaged] = 6; // a mate in 3 stored as a mate in 6: fixable
    precalc::WriteSealedBytes(dataFile, broken);
    ASSERT_TRUE(WritePackedLzwDataCopy(dataFile));
    for (const char* suffix : {"", ".sum", ".lz4", ".lz4.sum", ".BAK", ".FIX.BAK"})
        std::filesystem::remove(dataFile.string() + suffix);
    TGlobalRegisterManager::Instance().Reset(false);
    folder.Set(false, std::uint64_t{1} << 30, 2);
    {
        std::ofstream log(FailureLogPath("Q", false));
        log << damaged << ",placement,6,5\n";
    }
    std::string told;
    TVerificationOptions options;
    options.threads = 2;
    options.bSecondPass = true;
    options.fixMode = TFixMode::On;
    options.inform = [&](const std::string& text) { told = text; };
    const TVerificationOutcome outcome = VerifyPrecalcData("Q", options);
    EXPECT_FALSE(outcome.bNotRun) << outcome.message;
    EXPECT_TRUE(outcome.message.empty()) << outcome.message;
    EXPECT_EQ(outcome.StatusText(), "Complete (1 fault(s) found, 1 fixable, 0 fixed)");
    EXPECT_EQ(LoggedIndexes(outcome.log), std::vector<std::uint64_t>{damaged});
    const std::vector<std::uint8_t> logged = precalc::ReadBytes(outcome.log);
    EXPECT_NE(std::string(logged.begin(), logged.end()).find(",11,5\n"), std::string::npos)
        << "stored 11 plies, recomputed 5";
    EXPECT_NE(told.find("Cannot open file " + dataFile.string() + " for update."), std::string::npos) << told;
    EXPECT_FALSE(std::filesystem::exists(dataFile)) << "no raw file is made";
}

// Data read from its file at every look-up (the memory quota does not take
// it) is verified through the file, and a damaged value is written back into
// it. (The second pass, which checks the indexes stored as no mate, keeps the
// run short.)
TEST(Verification, DataReadFromDiskIsVerifiedThroughItsFile)
{
    precalc::TDataFolder folder("tq_verify_disk");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    const std::vector<std::uint8_t> sound = precalc::ReadBytes(dataFile);
    const std::uint64_t damaged = FirstMateIn(sound, 4);
    ASSERT_NE(damaged, 0u);
    std::vector<std::uint8_t> broken = sound;
    broken[damaged] = 0; // a mate in 4 stored as no mate: fixable
    precalc::WriteSealedBytes(dataFile, broken);
    std::filesystem::remove(dataFile.string() + ".lz4");
    std::filesystem::remove(dataFile.string() + ".lz4.sum");
    TGlobalRegisterManager::Instance().Reset(false);
    folder.Set(false, 1000, 0);
    precalc::WriteBytes(FailureLogPath("Q", false), {});
    TVerificationOptions options;
    options.threads = 2;
    options.bSecondPass = true;
    options.fixMode = TFixMode::On;
    const TVerificationOutcome outcome = VerifyPrecalcData("Q", options);
    EXPECT_FALSE(outcome.bNotRun) << outcome.message;
    EXPECT_TRUE(outcome.message.empty()) << outcome.message;
    EXPECT_EQ(outcome.StatusText(), "Complete (1 fault(s) found, 1 fixable, 1 fixed)");
    EXPECT_EQ(LoggedIndexes(outcome.log), std::vector<std::uint64_t>{damaged});
    EXPECT_EQ(precalc::ReadBytes(dataFile), sound);
}

// A pause holds every thread; the resume lets the pass end.
TEST(Verification, APauseHoldsThePass)
{
    precalc::TDataFolder folder("tq_verify_pause");
    ASSERT_EQ(GeneratePrecalcData("R", TwoThreads()).result, TGenerationResult::Done);
    std::atomic<bool> bPaused{true};
    std::atomic<int> reports{0};
    TVerificationOptions options;
    options.threads = 2;
    options.isPaused = [&] { return bPaused.load(); };
    // A progress report comes only after 500000 indexes: none for this type, paused or not.
    options.status = [&](const std::string&) { ++reports; };
    TVerificationOutcome outcome;
    std::thread pass([&] { outcome = VerifyPrecalcData("R", options); });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(reports.load(), 0) << "no index is checked while paused";
    bPaused = false;
    pass.join();
    EXPECT_EQ(outcome.StatusText(), "Complete (0 fault(s) found, 0 fixable, 0 fixed)");
}

// A White-to-move position set up as the verification sets up its own.
void SetUpForRecomputing(perft::TRoot& root, const std::string& fen)
{
    ASSERT_TRUE(perft::SetUp(root, fen, 1));
    root.board.m_shPliesLeft = root.board.m_shPliesAtStart = 13;
    root.board.m_pParent = nullptr;
}

// The first legal reply of Black, in generation order, after each legal
// White move.
std::vector<std::string> FirstRepliesAfterEveryMove(TChessboard& position)
{
    std::vector<std::string> firsts;
    TMove moves[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = matesearch::Play(position, matesearch::MoveCoordinates(moves[i]).c_str());
        TMove replies[kMaxMoves] = {};
        if (after != nullptr && GenerateLegalBlackMoves(*after, replies) > 0)
            firsts.push_back(matesearch::MoveCoordinates(replies[0]));
    }
    return firsts;
}

// After every White move Black's first reply is Rxe4, which leaves a lone
// bishop against a rook: White's material can no longer mate, so each White
// move fails without any type's data being read (there is none here).
TEST(RecomputedValue, AReplyThatLeavesWhiteNoMatingMaterialFailsTheMove)
{
    precalc::TDataFolder folder("tq_recompute_cutoff");
    perft::TRoot root;
    SetUpForRecomputing(root, "8/8/8/4k3/4P3/4r3/8/K6B w - - 0 1");
    const std::vector<std::string> firsts = FirstRepliesAfterEveryMove(root.board);
    ASSERT_EQ(firsts.size(), 5u) << "three king steps, two bishop moves";
    for (const std::string& reply : firsts)
        ASSERT_EQ(reply, "e3e4");
    TGlobalRegister reg(KeyOfTypeName("BPr"));
    WORD value = 1;
    EXPECT_NO_THROW(value = ComputeMateFromSuccessors(root.board, reg));
    EXPECT_EQ(value, 0);
}

// The same with a rook for the bishop: rook against rook is decided neither
// by the material nor by data, so the first reply, Ka2 Rxe4, names its
// placement in the failure.
TEST(RecomputedValue, AReplyIntoATypeWithoutDataNamesItsPlacement)
{
    precalc::TDataFolder folder("tq_recompute_missing");
    perft::TRoot root;
    SetUpForRecomputing(root, "8/8/8/4k3/4P3/4r3/8/K6R w - - 0 1");
    TGlobalRegister reg(KeyOfTypeName("RPr"));
    try {
        ComputeMateFromSuccessors(root.board, reg);
        ADD_FAILURE() << "no failure";
    } catch (const TRegisterNotFound& missing) {
        EXPECT_EQ(missing.placement, "8/8/8/4k3/4r3/8/K7/7R");
        EXPECT_EQ(missing.text, "Register not found or loaded for position 8/8/8/4k3/4r3/8/K7/7R !");
    }
}

// Qh7+ Nxh7 leaves a lone knight against a knight, and Ng6 mates: the
// recomputed value is the mate in two, though no data of any type holds a
// mate here (the knights' type has none: its material decides it).
TEST(RecomputedValue, AReplyThatLeavesLittleMaterialStillAllowsTheMateAfterIt)
{
    precalc::TDataFolder folder("tq_recompute_knights");
    precalc::TDataWithoutMates data([](const std::string& name) { return name != "Nn" && name != "N"; });
    perft::TRoot root;
    const std::string fen = "5N1k/5K2/5n2/8/8/3Q4/8/8 w - - 0 1";
    SetUpForRecomputing(root, fen);
    ASSERT_FALSE(bruteforce::WhiteMatesIn(root.board, 1)) << fen;
    ASSERT_TRUE(bruteforce::WhiteMatesIn(root.board, 2)) << fen;
    TGlobalRegister reg(KeyOfTypeName("QNn"));
    reg.m_pData.assign(reg.GetIndexCount(), 0);
    EXPECT_EQ(ComputeMateFromSuccessors(root.board, reg), 3);
}

// Progress is looked at for every processed index: the first report comes
// at the 500000th index, every later one 500000 after the last.
TEST(Verification, ProgressIsReportedEvery500000Indexes)
{
    struct TCase {
        std::uint64_t processed, lastReport;
        bool bDue;
    };
    for (const TCase& c : {TCase{499999, 0, false}, TCase{500000, 0, true}, TCase{503808, 0, true},
                           TCase{999999, 500000, false}, TCase{1000000, 500000, true}})
        EXPECT_EQ(IsVerificationProgressDue(c.processed, c.lastReport), c.bDue) << c.processed << " after " << c.lastReport;
}

// The status texts of a pass's end speak the user's language.
TEST(Verification, TheStatusTextsSpeakTheUsersLanguage)
{
    struct TCase {
        int language;
        const char* complete;
        const char* cancelled;
    };
    for (const TCase& c : {TCase{0, "Zakończono (3 błąd(ów) znaleziono, 2 do naprawienia, 1 naprawiono)", "Anulowano"},
                           TCase{1, "Complete (3 fault(s) found, 2 fixable, 1 fixed)", "Cancelled"},
                           TCase{2, "Завершено (3 помилк(и) знайдено, 2 можна виправити, 1 виправлено)",
                                 "Скасовано"}}) {
        TVerificationOutcome outcome;
        outcome.faults = 3;
        outcome.fixable = 2;
        outcome.fixed = 1;
        engine_settings::LanguageId = c.language;
        const std::string complete = outcome.StatusText();
        outcome.bCancelled = true;
        const std::string cancelled = outcome.StatusText();
        engine_settings::LanguageId = 1;
        EXPECT_EQ(complete, c.complete) << c.language;
        EXPECT_EQ(cancelled, c.cancelled) << c.language;
    }
}

TEST(Verification, ATypeWithoutDataSaysSo)
{
    precalc::TDataFolder folder("tq_verify_missing");
    TVerificationOptions options;
    bool bPassBegun = false;
    options.passBegins = [&] { bPassBegun = true; };
    EXPECT_EQ(VerifyPrecalcData("Q", options).message, "No information about positions of this type");
    EXPECT_FALSE(bPassBegun) << "a run that ends before its pass never begins it";
}

// Each run that comes to its pass stores its fault count, a stopped one too;
// a run that ends before its pass leaves the count of the last pass that ran.
TEST(Verification, TheFaultCountOfTheLastPassThatRanStaysStored)
{
    precalc::TDataFolder folder("tq_verify_last_count");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    std::vector<std::uint8_t> broken = precalc::ReadBytes(dataFile);
    // One of the longest mates, which no other stored value leans on, stored as no mate: one fault.
    const std::uint64_t damaged = FirstMateIn(broken, 10);
    ASSERT_NE(damaged, 0u);
    broken[damaged] = 0;
    precalc::WriteSealedBytes(dataFile, broken);
    TVerificationOptions options;
    options.threads = 2;
    EXPECT_EQ(VerifyPrecalcData("Q", options).faults, 1u);
    EXPECT_EQ(LastVerificationFaultCount(), 1u);
    // No data for R: the run ends before its pass.
    EXPECT_EQ(VerifyPrecalcData("R", options).message, "No information about positions of this type");
    EXPECT_EQ(LastVerificationFaultCount(), 1u);
    // Stopped at its first index, a pass has counted nothing.
    options.isStopped = [] { return true; };
    EXPECT_TRUE(VerifyPrecalcData("Q", options).bCancelled);
    EXPECT_EQ(LastVerificationFaultCount(), 0u);
}

// The caller is told once that the pass begins: after the questions that
// come before it (the second-pass question of a first-pass log) and before the
// first position is checked (the fix question of a damaged value).
TEST(Verification, TellsItsCallerOnceWhenTheParallelPassBegins)
{
    precalc::TDataFolder folder("tq_verify_pass_begins");
    ASSERT_EQ(GeneratePrecalcData("Q", TwoThreads()).result, TGenerationResult::Done);
    const auto dataFile = folder.Precalc("Q.precalc");
    std::vector<std::uint8_t> broken = precalc::ReadBytes(dataFile);
    broken[FirstMateIn(broken, 10)] = 0; // one of the longest mates stored as no mate: asked about in the pass
    precalc::WriteBytes(dataFile, broken);
    std::ofstream(FailureLogPath("Q", false)) << "1,8/8/8/8/8/8/8/8,0,1\n";
    TVerificationOptions options;
    options.threads = 2;
    options.fixMode = TFixMode::Undecided;
    std::mutex lock;
    std::vector<std::string> events;
    auto note = [&](const char* event) {
        std::lock_guard hold(lock);
        events.push_back(event);
    };
    options.askSecondPass = [&](const std::filesystem::path&) {
        note("second-pass question");
        return false;
    };
    options.passBegins = [&] { note("pass begins"); };
    options.askTryFix = [&] {
        note("fix question");
        return false;
    };
    EXPECT_EQ(VerifyPrecalcData("Q", options).faults, 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"second-pass question", "pass begins", "fix question"}));
}

} // namespace
