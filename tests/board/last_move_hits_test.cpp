// A black queen hit by the last white move: directly by the man that moved,
// or by the line piece behind the square it left.
#include <gtest/gtest.h>

#include "board/last_move_hits.h"
#include "support/placement_board.h"
#include "support/squares.h"

TEST(LastMoveHits, BlackQueenHitByTheLastWhiteMove)
{
    struct Case {
        const char* placement;
        const char* from;
        const char* to;
        bool bHit;
        const char* why;
    };
    const Case cases[] = {
        {"7k/8/8/3q4/8/4N3/8/4K3", "g2", "e3", true, "the knight on e3 hits d5"},
        {"7k/8/8/3q4/8/8/4N3/4K3", "g1", "e2", false, "the knight on e2 does not"},
        {"7k/8/8/3q4/8/3R4/8/4K3", "d1", "d3", true, "the rook moved onto the queen's file"},
        {"7k/8/8/3q4/8/5N2/8/3RK3", "d3", "f3", true, "the knight left d3: the rook on d1 hits d5"},
        {"7k/8/8/3q4/8/5N2/8/3BK3", "d3", "f3", false, "a bishop behind does not see along the file"},
        {"7k/8/8/8/8/5N2/8/3RK3", "d3", "f3", false, "no black queen"},
    };
    for (const Case& c : cases) {
        TChessboard b = placement::Board(c.placement, 4);
        b.m_LastMove = TMove{static_cast<BYTE>(Sq(c.from)), static_cast<BYTE>(Sq(c.to)), 0, 0};
        EXPECT_EQ(IsBlackQueenHitByLastWhiteMove(b), c.bHit) << c.placement << ": " << c.why;
    }
}
