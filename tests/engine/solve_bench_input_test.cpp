// The move count of solve-bench's input lines, and how a rejected line is shown.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../bench/solve_bench_input.h"

namespace {

// The second argument is the largest count accepted: with 60, "60" parses and "61" does not.
// Digits must fill the field, so a sign, a blank, a suffix or an empty field gives nullopt, while
// the leading zero of "07" is allowed. The twenty-digit entry exceeds 64 bits and must be refused,
// not wrapped into range.
TEST(SolveBenchInput, TheMoveCountIsTheWholeFieldInDecimal)
{
    struct Case {
        const char* field;
        std::optional<int> expected;
    } cases[] = {
        {"1", 1}, {"2", 2}, {"60", 60}, {"07", 7},
        {"1e2", std::nullopt}, {" 2 ", std::nullopt}, {"2 ", std::nullopt}, {" 2", std::nullopt},
        {"+2", std::nullopt}, {"-1", std::nullopt}, {"0", std::nullopt}, {"61", std::nullopt},
        {"3x", std::nullopt}, {"", std::nullopt}, {"2.0", std::nullopt}, {"0x3", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solve_bench::ParseMoveCount(c.field, 60), c.expected) << '"' << c.field << '"';
}

TEST(SolveBenchInput, ARejectedLineIsShownByItsBeginning)
{
    EXPECT_EQ(solve_bench::ShortLine("8/8/8/8/8/8/8/K6k w - - 0 1\tx"), "8/8/8/8/8/8/8/K6k w - - 0 1\tx");
    // 10u << 20 is 10485760, the byte count expected in the shown text.
    const std::string huge(10u << 20, 'p');
    const std::string shown = solve_bench::ShortLine(huge);
    EXPECT_EQ(shown, std::string(solve_bench::kShownLineChars, 'p') + "... (10485760 bytes)");
    // A cut never splits a character.
    const std::string accents = std::string(solve_bench::kShownLineChars - 1, 'a') + "\xC5\x82" + "bbb";
    // The two-byte UTF-8 character starts on the last byte that would fit, so the cut moves back
    // one byte. The count is still that of the whole line.
    EXPECT_EQ(solve_bench::ShortLine(accents),
              std::string(solve_bench::kShownLineChars - 1, 'a') + "... (" + std::to_string(accents.size()) + " bytes)");
}

} // namespace
