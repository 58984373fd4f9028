// Damaged precalculated data never changes the keys of a solve: the queen's
// type generated, then its data file damaged in every way a user may meet
// (the flags byte, values flipped, random bytes), the mate in ten of king
// and queen against king keeps exactly the keys of an independent
// retrograde analysis; the damaged file is refused and the search goes on
// without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/precalc/generation.h"
#include "registers/global/data_checks.h"
#include "support/precalc_files.h"
#include "support/retrograde_kxk.h"
#include "support/solve_bench_problem.h"

namespace {

// The position: Ka5 and Qe1 against kg5, White mates in ten.
constexpr const char* kFen = "8/8/8/K5k1/8/8/8/4Q3 w - - 0 1";
constexpr int kMoves = 10;

std::string SquareName(int square)
{
    return std::string(1, static_cast<char>('a' + square % 8)) + static_cast<char>('1' + square / 8);
}

// Every key of the mate in ten by the retrograde analysis, as solve-bench writes them.
std::vector<std::string> TrueKeys()
{
    const retrograde::TKxk truth(retrograde::TPiece::Queen);
    std::vector<std::string> keys;
    for (const auto& [from, to] : truth.KeysOfMateIn(32, 38, 4, kMoves)) // Ka5, kg5, Qe1
        keys.push_back(SquareName(from) + SquareName(to));
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> SolvedKeys()
{
    // Every solve starts from what the files say now.
    TGlobalRegisterManager::Instance().Reset(false);
    std::vector<std::string> keys;
    std::uint64_t nodes = 0;
    std::string reason;
    EXPECT_TRUE(matesearch::SolveBenchProblem(kFen, kMoves, 1, {}, keys, nodes, reason)) << reason;
    return keys;
}

struct TDamageCase {
    const char* name;
    std::function<void(std::vector<std::uint8_t>&)> damage;
    bool bRemoveSum; // the sum file goes too
};

class DamagedQueenData : public ::testing::TestWithParam<TDamageCase> {};

TEST_P(DamagedQueenData, LeavesTheKeysOfTheMateInTen)
{
    const TDamageCase& c = GetParam();
    precalc::TDataFolder folder("tq_precalc_damaged_solve");
    TGlobalRegisterUserInterface ui;
    std::vector<std::string> notes;
    ui.status = [&notes](const std::string& text) { notes.push_back(text); };
    SetGlobalRegisterUserInterface(ui);
    const std::vector<std::string> truth = TrueKeys();
    ASSERT_EQ(truth.size(), 24u) << "the issue's count";

    ASSERT_EQ(GeneratePrecalcData("Q", {}).result, TGenerationResult::Done);
    // Every file the generation leaves for the loader has its sum beside it.
    EXPECT_TRUE(std::filesystem::exists(folder.Precalc("Q.precalc.sum")));
    EXPECT_TRUE(std::filesystem::exists(folder.Precalc("Q.precalc.lz4.sum")));
    EXPECT_EQ(SolvedKeys(), truth) << "with sound data";
    EXPECT_TRUE(notes.empty());

    // The loader reads the LZ4 copy first: without it the raw file is read.
    std::filesystem::remove(folder.Precalc("Q.precalc.lz4"));
    std::vector<std::uint8_t> data = precalc::ReadBytes(folder.Precalc("Q.precalc"));
    c.damage(data);
    precalc::WriteBytes(folder.Precalc("Q.precalc"), data);
    if (c.bRemoveSum)
        std::filesystem::remove(folder.Precalc("Q.precalc.sum"));
    EXPECT_EQ(SolvedKeys(), truth) << "with damaged data";
    ASSERT_FALSE(notes.empty()) << "the refusal is told";
    EXPECT_NE(notes[0].find("Precalculated data of type Q refused: " + folder.Precalc("Q.precalc").string()),
              std::string::npos)
        << notes[0];
}

void XorRandomBytes(std::vector<std::uint8_t>& data)
{
    std::mt19937 random(200);
    for (int i = 0; i < 200; ++i)
        data[1 + random() % (data.size() - 1)] ^= static_cast<std::uint8_t>(1 + random() % 255);
}

INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedQueenData,
    ::testing::Values(TDamageCase{"FlagsByteAllSet", [](auto& data) { data[0] = 0xFF; }, false},
                      TDamageCase{"FlagsByteAllSetWithoutSum", [](auto& data) { data[0] = 0xFF; }, true},
                      TDamageCase{"RandomBytes", XorRandomBytes, false},
                      TDamageCase{"RandomBytesWithoutSum", XorRandomBytes, true},
                      // Every mate in one stored one move longer: only the sum tells.
                      TDamageCase{"MatesInOneLengthened",
                                  [](auto& data) {
                                      for (std::size_t i = 1; i < data.size(); ++i)
                                          if (data[i] == 1)
                                              data[i] = 2;
                                  },
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
