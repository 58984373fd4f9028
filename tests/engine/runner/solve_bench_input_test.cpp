// The move count of solve-bench's input lines, the FEN fields it refuses or
// notes, collection-load-bench's count, and how a rejected line is shown.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../../../bench/solve_bench_input.h"

namespace {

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

TEST(SolveBenchInput, ACountIsTheWholeArgumentInDecimal)
{
    EXPECT_EQ(solve_bench::ParseWholeNumber("1000", 1, 100000000), 1000);
    for (const char* refused : {"1e3", "5 6", "0", "-3", "abc", "", "100000001"})
        EXPECT_EQ(solve_bench::ParseWholeNumber(refused, 1, 100000000), std::nullopt) << '"' << refused << '"';
}

// Castling rights need king and rook at home; with White to move the
// en-passant square is one a black pawn just passed (sixth rank, empty, the
// pawn on the fifth, its start square empty).
TEST(SolveBenchInput, CastlingAndEnPassantFieldsThatCannotBeAreRefused)
{
    struct Case {
        const char* fen;
        bool refused;
        bool noted;
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", false, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - e3 0 1", true, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - z9 0 1", true, false},
        {"4k3/8/8/8/8/8/8/R3K3 w - e6 0 1", true, false},      // no pawn passed it
        {"4k3/8/8/3pP3/8/8/8/R3K3 w - d6 0 1", false, true},   // possible: noted
        {"4k3/3p4/8/3pP3/8/8/8/R3K3 w - d6 0 1", true, false}, // d7 not empty
        {"4k3/8/8/8/8/8/8/4K2Q w KQkq - 0 1", true, false},     // no rook at all
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, false},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", false, false},  // withholding is judged elsewhere
        {"r3k3/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, false},   // no rook on h8
        {"r3k2r/8/8/8/8/8/8/R3K2R w KKq - 0 1", true, false},   // not a castling field
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQx - 0 1", true, false},
        {"4k3/8/8/8/8/8/8/R3K3", false, false},                 // placement alone
    };
    for (const Case& c : cases) {
        const solve_bench::TFenFieldVerdict verdict = solve_bench::JudgeFenFields(c.fen);
        EXPECT_EQ(verdict.refusal.has_value(), c.refused) << c.fen;
        EXPECT_EQ(verdict.note.has_value(), c.noted) << c.fen;
    }
}

// A FEN has six fields at most; a line whose FEN has more is refused with
// the count, whatever the extra fields hold.
TEST(SolveBenchInput, AFenWithMoreThanSixFieldsIsRefusedWithTheCount)
{
    struct Case {
        const char* fen;
        const char* refusal; // nullptr: taken
    } cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", nullptr},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0", nullptr},
        {"4k3/8/8/8/8/8/8/R3K3 w", nullptr},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1 2", "the FEN has 7 fields where a FEN has at most 6"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1 #2", "the FEN has 7 fields where a FEN has at most 6"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1 4k3/8/8/8/8/8/8/R3K3 w - - 0 1",
         "the FEN has 12 fields where a FEN has at most 6"},
        // Blanks between fields are no fields.
        {"4k3/8/8/8/8/8/8/R3K3  w  -  -  0  1 ", nullptr},
    };
    for (const Case& c : cases) {
        const solve_bench::TFenFieldVerdict verdict = solve_bench::JudgeFenFields(c.fen);
        if (c.refusal == nullptr)
            EXPECT_FALSE(verdict.refusal.has_value()) << c.fen << ": " << verdict.refusal.value_or("");
        else
            EXPECT_EQ(verdict.refusal.value_or("(taken)"), c.refusal) << c.fen;
    }
}

TEST(SolveBenchInput, ARejectedLineIsShownByItsBeginning)
{
    EXPECT_EQ(solve_bench::ShortLine("8/8/8/8/8/8/8/K6k w - - 0 1\tx"), "8/8/8/8/8/8/8/K6k w - - 0 1\tx");
    const std::string huge(10u << 20, 'p');
    const std::string shown = solve_bench::ShortLine(huge);
    EXPECT_EQ(shown, std::string(solve_bench::kShownLineChars, 'p') + "... (10485760 bytes)");
    // A cut never splits a character.
    const std::string accents = std::string(solve_bench::kShownLineChars - 1, 'a') + "\xC5\x82" + "bbb";
    EXPECT_EQ(solve_bench::ShortLine(accents),
              std::string(solve_bench::kShownLineChars - 1, 'a') + "... (" + std::to_string(accents.size()) + " bytes)");
}

} // namespace
