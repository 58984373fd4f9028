// Whom a scheduler request concerns: every branch (-1) or the named one; a
// stop is state 3 and up. How a served reorder moves a node's list.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "engine/search/scheduler_requests.h"

TEST(SchedulerRequests, ARequestConcernsEveryBranchOrTheNamedOne)
{
    struct Case {
        std::uint8_t state;
        std::int16_t owner;
        std::int16_t branch;
        bool addressed;
        bool stop;
    } const cases[] = {
        {0, -1, 4, true, false}, {1, -1, 4, true, false}, {2, 4, 4, true, false}, {3, -1, 4, true, true},
        {3, 4, 4, true, true},   {3, 5, 4, false, false}, {4, 5, 4, false, false}, {255, 4, 4, true, true},
    };
    for (const Case& c : cases) {
        TSchedulerState state;
        state.Set(c.state, c.owner);
        TSearchContext ctx;
        ctx.m_placement.SetBranchId(c.branch);
        EXPECT_EQ(IsAddressedToBranch(state, &ctx), c.addressed) << int(c.state) << " " << c.owner;
        EXPECT_EQ(IsStopForBranch(state, &ctx), c.stop) << int(c.state) << " " << c.owner;
    }
    // Without a context only a request for every branch concerns the caller.
    TSchedulerState state;
    state.Set(3, -1);
    EXPECT_TRUE(IsStopForBranch(state, nullptr));
    state.Set(3, 0);
    EXPECT_FALSE(IsStopForBranch(state, nullptr));
}

// A reorder served before entry j of a list of five: a swap puts the entry
// whose search it cut short behind the next one, a postpone puts it last,
// and j steps back so that the entry now at j - 1 comes next. A skip moves
// nothing, and neither does a request before the first entry. After the last
// entry the cut-short entry is searched again.
TEST(SchedulerRequests, AServedReorderMovesTheCutShortEntryAsItsActionSays)
{
    struct Case {
        std::uint8_t action;
        int j;
        std::array<int, 5> after;
        int jAfter;
        bool bSteppedBack;
    } const cases[] = {
        {1, 1, {1, 0, 2, 3, 4}, 0, true},  // the second entry first, the first right after it
        {2, 1, {1, 2, 3, 4, 0}, 0, true},
        {2, 3, {0, 1, 3, 4, 2}, 2, true},
        {1, 4, {0, 1, 2, 4, 3}, 3, true},
        {0, 2, {0, 1, 2, 3, 4}, 2, false}, // a skip: the cut-short entry stays behind
        {1, 0, {0, 1, 2, 3, 4}, 0, false}, // nothing taken yet
        {1, 5, {0, 1, 2, 3, 4}, 4, true},  // after the last entry: it comes again
        {2, 5, {0, 1, 2, 3, 4}, 4, true},
        {0, 5, {0, 1, 2, 3, 4}, 5, false},
    };
    for (const Case& c : cases) {
        TMove list[5];
        for (int i = 0; i < 5; ++i)
            list[i] = TMove{static_cast<BYTE>(8 + i), static_cast<BYTE>(16 + i), 0, 0};
        int j = c.j;
        EXPECT_EQ(ReorderBeforeEntry(list, 5, j, c.action), c.bSteppedBack) << int(c.action) << " at " << c.j;
        EXPECT_EQ(j, c.jAfter) << int(c.action) << " at " << c.j;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(list[i].from, 8 + c.after[i]) << int(c.action) << " at " << c.j << ", entry " << i;
    }
}
