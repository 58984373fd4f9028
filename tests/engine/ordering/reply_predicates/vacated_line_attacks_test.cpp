// The sound attack a black move uncovers through the square it vacated: the
// rook, bishop or queen behind that square, whether it may be pinned, and
// whether White can simply take it. Positions worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ordering/reply_predicates/vacated_line_attacks.h"
#include "support/reply_section_bench.h"
#include "support/position_walk.h"
#include "support/squares.h"
#include "support/mate_search_setup.h"

namespace {

// One row is a position, a black reply and the white man attacked. The square the reply leaves
// must lie on a line with the target, as d4 does with d1, or no line is uncovered.
struct TCase {
    const char* fen; // Black to move
    const char* reply;
    const char* target;
    // 255 means no sound attacker; it can't clash with a real square, since those run from 0 to
    // 63.
    int expected; // square or 255
    const char* why;
};

// Row one traced: Nd4-b5 empties d4, so the line from d1 runs on over d5 and d6 to the rook on d7;
// Qxd7 is met by Bxd7, hence d7. Most later rows change one detail of it, so a failing row points
// to one rule. In the d3 row the cover from d1 only works once the queen has left d3.
constexpr TCase kCases[] = {
    {"4b2k/3r4/8/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", Sq("d7"), "rook behind the knight, covered by the bishop"},
    {"4b2k/3b4/8/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", 255, "a bishop does not attack along a file"},
    {"4b2k/3q4/8/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", Sq("d7"), "a queen serves on a file"},
    {"4b2k/3r4/3P4/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", 255, "a white pawn stands first beyond"},
    {"4b2k/3r4/3p4/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", 255, "a black pawn stands first beyond"},
    {"4b3/1k1r3R/8/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", 255, "the rook is pinned along the seventh rank"},
    {"3kb3/3r4/8/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", Sq("d7"), "the king behind the rook on the line: no pin asked"},
    {"7k/3r4/8/8/3n4/3Q4/7K/3r4 b - - 0 1", "d4b5", "d3", Sq("d7"), "covered by the rook behind the target"},
    {"4k3/3r4/8/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", Sq("d7"), "only the target attacks, the king covers"},
    {"4k3/3r4/1N6/8/3n4/8/8/3Q3K b - - 0 1", "d4c6", "d1", 255, "a second white attacker"},
    {"4k3/3r4/8/8/3n4/8/3Q4/3R3K b - - 0 1", "d4b5", "d2", 255, "an x-ray attacker behind the target"},
    {"5k2/3r4/8/8/3n4/8/8/3Q3K b - - 0 1", "d4b5", "d1", 255, "uncovered, the king two squares away"},
    {"6k1/8/1r6/8/n6Q/8/8/7K b - - 0 1", "a4c5", "h4", 255, "the walk beyond the edge square leaves the board"},
};

TEST(VacatedLineAttacks, SoundDiscoveredAttackersByHand)
{
    for (const TCase& c : kCases) {
        replybench::TReplyBench bench(c.fen, 40);
        // ASSERT ends the whole test here, because the next line dereferences the pointer; the
        // EXPECT checks below let the remaining rows run.
        ASSERT_NE(bench.position, nullptr) << c.fen;
        TChessboard* reply = matesearch::Play(*bench.position, c.reply);
        ASSERT_NE(reply, nullptr) << c.fen << " " << c.reply;
        // Copied by value before the scan, as the scan works on the same record that the pointer
        // refers to.
        const TChessboard before = *reply;
        const int target = Sq(c.target);
        // Only the target is passed, so the scan has to find the vacated square from the position
        // after the reply.
        EXPECT_EQ(ScanLineFromVacatedSquare(*reply, SquareFile(target), SquareRank(target)), c.expected)
            << c.why << ": " << c.fen << " " << c.reply;
        EXPECT_TRUE(positionwalk::SameRecord(before, *reply)) << c.fen;
    }
}

} // namespace
