#include "support/solve_bench_problem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool Lists(const std::vector<std::string>& keys, const std::string& move)
{
    return std::find(keys.begin(), keys.end(), move) != keys.end();
}

// Black: Kd8, Rc8, Re8, pawns c7, e7; White: Ke1, Ra1, Nh1. Queen-side castling
// mates (the rook lands on d1), and so does Ra1-d1; the king-side rook is a
// knight, so no king-side castling exists.
TEST(SolveBenchProblem, CastlingFieldOfTheFenDecidesWhetherCastlingIsSolved)
{
    struct Case {
        const char* fen;
        bool bSolved;
        bool bCastles;
    };
    const Case cases[] = {
        {"2rkr3/2p1p3/8/8/8/8/8/R3K2N w - - 0 1", false, false},
        {"2rkr3/2p1p3/8/8/8/8/8/R3K2N w Q - 0 1", true, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> keys;
        std::uint64_t nodes = 0;
        std::string reason;
        const bool bSolved = matesearch::SolveBenchProblem(c.fen, 1, 1, {}, keys, nodes, reason);
        EXPECT_EQ(bSolved, c.bSolved) << c.fen << ": " << reason;
        EXPECT_EQ(Lists(keys, "e1c1"), c.bCastles) << c.fen;
        if (bSolved) {
            EXPECT_TRUE(Lists(keys, "a1d1")) << c.fen;
        } else {
            EXPECT_NE(reason.find("castling"), std::string::npos) << c.fen;
        }
    }
}

TEST(SolveBenchProblem, FenWithoutCastlingAtHomeSolvesAsGiven)
{
    // The rook has left a1: nothing to withhold, the mate Rb1-d1 stays.
    std::vector<std::string> keys;
    std::uint64_t nodes = 0;
    std::string reason;
    ASSERT_TRUE(matesearch::SolveBenchProblem("2rkr3/2p1p3/8/8/8/8/8/1R2K2N w - - 0 1", 1, 1, {}, keys, nodes, reason))
        << reason;
    EXPECT_TRUE(Lists(keys, "b1d1"));
    EXPECT_FALSE(Lists(keys, "e1c1"));
}

} // namespace
