// The walk over position types, the types never reported missing, and the
// progress text of a generation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/precalc_commands.h"
#include "app/precalc_files_status.h"
#include "app/settings.h"

#include <wx/defs.h>

namespace {

TEST(PositionTypeWalk, TwoMenWithoutPawnsInTheirOrder)
{
    const std::vector<std::string> expected = {"QQ", "QR", "QB", "QN", "Qq", "Qr", "Qb", "Qn", "RR",
                                               "RB", "RN", "Rq", "Rr", "Rb", "Rn", "BB", "BN", "Bq",
                                               "Br", "Bb", "Bn", "NN", "Nq", "Nr", "Nb", "Nn"};
    EXPECT_EQ(PositionTypeNamesOfGroup(4, false), expected);
}

TEST(PositionTypeWalk, GroupsWithPawnsHoldAPawnAndNeverStartBlack)
{
    EXPECT_EQ(PositionTypeNamesOfGroup(3, true), std::vector<std::string>{"P"});
    EXPECT_EQ(PositionTypeNamesOfGroup(3, false), (std::vector<std::string>{"Q", "R", "B", "N"}));
    // Counted independently: nondecreasing words over the ten letters whose
    // first letter is white, with a pawn.
    const std::string letters = "QRBNPqrbnp";
    for (int men = 4; men <= 7; ++men) {
        const std::vector<std::string> names = PositionTypeNamesOfGroup(men, true);
        std::size_t count = 0;
        std::vector<int> word(static_cast<std::size_t>(men - 2), 0);
        for (;;) {
            std::string name;
            for (int c : word)
                name += letters[static_cast<std::size_t>(c)];
            if (word[0] < 5 && name.find_first_of("Pp") != std::string::npos)
                ++count;
            std::size_t at = word.size();
            while (at > 0 && word[at - 1] == 9)
                --at;
            if (at == 0)
                break;
            const int next = word[at - 1] + 1;
            for (std::size_t k = at - 1; k < word.size(); ++k)
                word[k] = next;
        }
        EXPECT_EQ(names.size(), count) << men;
        for (const std::string& name : names) {
            EXPECT_NE(name.find_first_of("Pp"), std::string::npos) << name;
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        }
    }
}

TEST(PositionTypeWalk, TrivialTypes)
{
    for (const char* name : {"B", "N", "NN", "Nq", "Bp", "NNq", "NNr", "Bqp", "Brp", "Nbq", "Bnn", "Brr"})
        EXPECT_TRUE(IsTrivialPositionType(name)) << name;
    for (const char* name : {"Q", "R", "P", "Np", "BB", "BN", "NNb", "NNN", "Bpq", "NNNq", "BBqrb"})
        EXPECT_FALSE(IsTrivialPositionType(name)) << name;
}

// Each line gives the count the verification left stored: a verification that
// ends before its pass counted nothing, so it leaves the count of the last pass
// that ran, not "all OK" for data nobody looked at.
TEST(PrecalcFilesScanLog, ATypeNotVerifiedTellsTheCountOfTheLastPassThatRan)
{
    std::vector<std::string> lines;
    TPrecalcScanHooks hooks;
    hooks.isPresent = [](const std::string& name) { return name == "Q" || name == "R"; };
    // Q's pass finds 2 faults; R's run ends before its pass and leaves the count.
    std::uint64_t stored = 0;
    hooks.verify = [&stored](const std::string& name, bool& bStopped) {
        bStopped = false;
        if (name == "Q")
            stored = 2;
        return stored;
    };
    hooks.log = [&lines](const std::string& line) { lines.push_back(line); };
    // The first list of missing types (three men with pawns) ends the scan.
    hooks.box = [](const std::wstring&, long) { return wxNO; };
    ScanPrecalcFiles(true, std::nullopt, hooks);
    const std::vector<std::string> expected = {
        "Starting verification of precalculated data for position type Q",
        "Verification of precalculated data for position type Q complete: 2 failure(s) detected",
        "Starting verification of precalculated data for position type R",
        "Verification of precalculated data for position type R complete: 2 failure(s) detected",
    };
    EXPECT_EQ(lines, expected);
}

TEST(PrecalcProgress, TextOfAReport)
{
    EXPECT_EQ(PrecalcProgressText(3, 12.5, false, 0x8000, 0, 0), L"TR=0MB Searching for #3: 12.50%");
    EXPECT_EQ(PrecalcProgressText(4, 50.0, true, 10, 0, std::uint64_t{1} << 20),
              L"TR=0MB GR=1MB Searching for #4 (b) (of at least #10) : 50.00%");
    EXPECT_EQ(FormatPrecalcMemory(std::uint64_t{999} << 20), L"999MB");
    EXPECT_EQ(FormatPrecalcMemory(std::uint64_t{1024} << 20), L"1.0GB");
    // 10000 entries of 96 bytes at a fill of 0.73 are 1.25 MB.
    EXPECT_EQ(PrecalcProgressText(1, 0.0, false, 0x8000, 10000, 0), L"TR=1MB Searching for #1: 0.00%");
}

} // namespace
