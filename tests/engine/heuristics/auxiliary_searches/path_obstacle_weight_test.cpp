// The weight of the men on a line between two squares, as the rook-or-queen
// line test reads it.
#include <gtest/gtest.h>

#include "engine/heuristics/auxiliary_searches/auxiliary_pending_services.h"
#include "support/placement_board.h"
#include "support/squares.h"

namespace {

// Checks the integer that GetPathObstacleWeight returns for a pair of squares, row by row on plain
// placements. The men strictly between the two squares are added up, 1 for each that can leave or
// be taken and 8 for each that is held there, so a row with several men spells out its sum term by
// term.
TEST(PathObstacleWeight, EachManOnTheWayWeighsByWhetherItCanBeCleared)
{
    struct TCase {
        const char* placement;
        const char* from;
        const char* to;
        int expected;
        const char* why;
    } const cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3", "a1", "a8", 0, "an empty file"},
        {"4k3/8/8/p7/8/8/8/R3K3", "a1", "a8", 1, "a loose black pawn on a5"},
        {"4k3/8/1p6/p7/8/8/8/R3K3", "a1", "a8", 8, "the pawn on a5 is defended from b6"},
        {"4k3/8/8/8/p7/P7/8/R3K3", "a1", "a8", 8 + 1, "a3 is stuck behind a4 with nothing to take; a4 is loose"},
        {"4k3/8/8/8/pp6/P7/8/R3K3", "a1", "a8", 1 + 1, "a3 can take on b4, so it may leave the file"},
        {"4k3/8/8/8/8/8/N7/R3K3", "a1", "a8", 1, "a white knight on the way"},
        {"4k3/8/8/8/8/8/8/R3K3", "a1", "e1", 0, "the end squares do not count (the king on e1)"},
        {"4k3/8/8/8/8/2p5/1B6/K7", "a1", "h8", 1 + 1, "the diagonal: the bishop on b2 and the loose pawn on c3"},
        {"4k3/8/8/8/8/8/8/R3K3", "a1", "b3", 0, "squares on no common line"},
    };
    for (const auto& c : cases) {
        const TChessboard board = placement::Board(c.placement);
        // Sq counts from a1 = 0 rank by rank, while the call wants file and rank apart: a8 is 56,
        // so file 0 and rank 7.
        EXPECT_EQ(GetPathObstacleWeight(board, Sq(c.from) % 8, Sq(c.from) / 8, Sq(c.to) % 8, Sq(c.to) / 8), c.expected)
            << c.why;
    }
}

} // namespace
