// Branch ids of the multithreading levels.
#include <gtest/gtest.h>

#include "board/chessboard.h"
#include "engine/forcedmate/branch_ids.h"
#include "engine/search/search_context.h"

// Sets branch and plies on one reused board and context, and compares the first child's id with
// the expected one.
TEST(BranchIds, FirstChildOfALevel)
{
    TSearchContext ctx;
    TChessboard b(&ctx);
    ctx.m_levelWorker.SetThreadCap(4);
    struct Case { int branch; int plyAtStart; int pliesLeft; int expected; };
    // With a cap of 4 the ids fit branch * 4 + 4: 0 gives 4 at each depth, 5 gives 24.
    const Case cases[] = {{0, 9, 9, 4}, {0, 9, 7, 4}, {0, 9, 5, 4}, {5, 9, 5, 24}};
    for (const auto& c : cases) {
        ctx.m_placement.SetBranchId(static_cast<std::int16_t>(c.branch));
        b.m_shPliesAtStart = static_cast<WORD>(c.plyAtStart);
        b.m_shPliesLeft = static_cast<WORD>(c.pliesLeft);
        EXPECT_EQ(GetFirstChildBranchId(b), c.expected) << c.branch << " " << c.pliesLeft;
    }
}
