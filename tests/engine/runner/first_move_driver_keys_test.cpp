// The driver's own keys: the mate with a diagonally pinned rook takes the key
// its search recorded in this try, never one left in the context from before,
// and a worker's key is appended again when the allocation fails.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>

#include "engine/runner/first_move_drivers.h"
#include "engine/search/pinned_rook_try.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

using matesearch::TSearchSetup;

TMove MoveOf(const char* from, const char* to) { return TMove{static_cast<BYTE>(Sq(from)), static_cast<BYTE>(Sq(to)), 0, 0}; }

// What the fake try does: prove a mate or not, and record a key in the
// context's field (as the white node of the try's search does) or not.
struct TFakeTry {
    bool bMate = false;
    bool bRecords = false;
};
TFakeTry g_fakeTry;

bool FakePinnedRookTry(TChessboard& R, TMove& key)
{
    key = MoveOf("a1", "b2");
    if (g_fakeTry.bRecords)
        R.m_pSearchContext->m_pinnedRookState.RecordPinnedRookKey(MoveOf("b3", "a4"));
    return g_fakeTry.bMate;
}

TEST(FirstMoveDriverKeys, ThePinnedRookKeyIsTheOneThisTryRecordedOrReturned)
{
    const struct {
        TFakeTry attempt;
        bool bFound;
        const char* from; // the key when found
        const char* to;
    } cases[] = {
        {{.bMate = true, .bRecords = false}, true, "a1", "b2"}, // the returned move, not the stale field
        {{.bMate = true, .bRecords = true}, true, "b3", "a4"},  // the field this try recorded
        {{.bMate = false, .bRecords = false}, false, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("7k/6r1/8/8/8/1K6/8/Q7 w - - 0 1", 11, 0));
        // A key left in the field by an earlier solve of the context.
        setup.context->m_pinnedRookState.RecordPinnedRookKey(MoveOf("b3", "c4"));
        g_fakeTry = c.attempt;
        TMove key{};
        EXPECT_EQ(FindPinnedRookKey(setup.root, key, FakePinnedRookTry), c.bFound);
        if (c.bFound) {
            EXPECT_EQ(key.from, Sq(c.from)) << c.to;
            EXPECT_EQ(key.to, Sq(c.to)) << c.to;
        }
    }
}

TEST(FirstMoveDriverKeys, AKeyIsAppendedAgainUntilTheAllocationSucceeds)
{
    for (const int failing : {0, 1, 3}) {
        std::atomic<std::uint64_t> failures{0};
        int calls = 0;
        TMoveVector keys;
        const TMove key = MoveOf("a1", "b2");
        EXPECT_NO_THROW(AppendRetryingOnAllocationFailure(
            [&] {
                if (calls++ < failing)
                    throw std::bad_alloc();
                keys.PushBackUnlessPresent(key);
            },
            failures));
        EXPECT_EQ(calls, failing + 1);
        EXPECT_EQ(failures.load(), static_cast<std::uint64_t>(failing));
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_TRUE(IsSameMove(keys[0], key));
    }
}

} // namespace
