// Whom a scheduler request concerns: every branch (-1) or the named one; a
// stop is state 3 and up.
#include <gtest/gtest.h>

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
