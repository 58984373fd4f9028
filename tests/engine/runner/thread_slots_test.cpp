/*
 * Exercises the record through which a driver and one worker thread meet, and the two queues that
 * hold such records. A new slot starts in state 255. The worker waits in AwaitGoSignal until the
 * driver stores kSlotRunning or kSlotAbort; after a go it hands back its outcome with
 * PublishSlotResult, and the state reaches kSlotDone. The queue tests grow, shrink and empty a
 * queue whose slots own a position and a thread handle, and the layout test pins the byte offsets
 * of both record types.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>

#include "engine/runner/thread_slots.h"
#include "engine/search/search_context.h"

using enum TSearchResult;

namespace {

// A position copy owning a search context of its own, as a driver gives each worker.
TChessboard* NewOwnedPosition()
{
    // The context is built from the board's address, so the board has to exist first. The tests
    // put the returned pointer into a slot and never delete it themselves: it belongs to the slot
    // from then on.
    auto* board = new TChessboard;
    board->m_pSearchContext = new TSearchContext(board);
    return board;
}

} // namespace

TEST(ThreadSlots, FieldsSitWhereTheLayoutPutsThem)
{
    using S = TMultithreadingLevelThread;
    // The offsets assume eight-byte pointers, the first two filling bytes 0 to 15. Pointers begin
    // at multiples of eight, hence the gap between byMoveCount at 50 and pMoves at 56.
    EXPECT_EQ(offsetof(S, pOwnPosition), 0u);
    EXPECT_EQ(offsetof(S, pSearchedPosition), 8u);
    EXPECT_EQ(offsetof(S, result), 16u);
    EXPECT_EQ(offsetof(S, resultWord), 18u);
    EXPECT_EQ(offsetof(S, state), 20u);
    EXPECT_EQ(offsetof(S, dwThreadId), 24u);
    EXPECT_EQ(offsetof(S, pThread), 32u);
    EXPECT_EQ(offsetof(S, bLog), 40u);
    EXPECT_EQ(offsetof(S, searchKind), 44u);
    EXPECT_EQ(offsetof(S, shBranchId), 48u);
    EXPECT_EQ(offsetof(S, byMoveCount), 50u);
    EXPECT_EQ(offsetof(S, pMoves), 56u);
    using F = TMultithreadingLevelThreadFFM;
    // The branch id sits at 40 here but at 48 in the other record, so a slot of one type cannot be
    // read as the other.
    EXPECT_EQ(offsetof(F, shBranchId), 40u);
    EXPECT_EQ(offsetof(F, pMoves), 48u);
    EXPECT_EQ(offsetof(F, m_shLookForQuickerMateDepth), 58u);
    EXPECT_EQ(offsetof(F, bQueenMoveDepthCap), 63u);
}

TEST(ThreadSlots, NewSlotsCarryTheDefaults)
{
    TThreadSlotDeque q;
    ResizeThreadSlotDeque(q, 3);
    ASSERT_EQ(q.size(), 3u);
    // Looking at the last slot catches a resize that sets up just the first.
    const TMultithreadingLevelThread& s = *q[2];
    EXPECT_EQ(s.pOwnPosition, nullptr);
    EXPECT_EQ(s.result.load(), SEARCH_UNDECIDED);
    EXPECT_EQ(s.resultWord.load(), 0);
    EXPECT_EQ(s.state.load(), 255);
    EXPECT_EQ(s.shBranchId, -1);
    EXPECT_EQ(s.searchKind, TSlotSearchKind::MainSearch);
    EXPECT_EQ(s.byMoveCount, 0);
    EXPECT_FALSE(IsSlotRunning(s)); // 255 reads as -1

    TThreadSlotDequeFFM f;
    ResizeThreadSlotDequeFFM(f, 1);
    EXPECT_EQ(f[0]->m_shLookForQuickerMateDepth, -9);
    EXPECT_EQ(f[0]->bUseTmpReg, 1);
    EXPECT_EQ(f[0]->byVerifyHeuristics, 255);
    EXPECT_EQ(f[0]->state.load(), 255);
    DestroyThreadSlotDequeFFM(f);
    EXPECT_TRUE(f.empty());
}

TEST(ThreadSlots, ShrinkingReleasesTheBackSlotsAndKeepsTheFrontInPlace)
{
    TThreadSlotDeque q;
    ResizeThreadSlotDeque(q, 4);
    // Noted before the shrink, because a worker may hold a reference to its slot: the slots that
    // stay must keep their addresses.
    TMultithreadingLevelThread* first = q[0].get();
    TMultithreadingLevelThread* second = q[1].get();
    for (auto& slot : q) {
        slot->pOwnPosition = NewOwnedPosition();
        slot->byMoveCount = 3;
        slot->dwThreadId = 7;
    }
    // Slot four holds the only handle of a (finished) thread; closing it drops the thread's state.
    q[3]->pThread = new platform::ThreadHandle(platform::StartThread([] {}, 1 << 20));
    ASSERT_NE(*q[3]->pThread, nullptr);
    platform::WaitForThread(*q[3]->pThread);
    // A weak pointer does not keep the thread's state alive, so it expires once the slot and the
    // thread itself have dropped theirs.
    std::weak_ptr<platform::ThreadState> thread = *q[3]->pThread;
    q[3]->result.store(SEARCH_MATE);
    q[3]->state.store(0);
    TMultithreadingLevelThread* fourth = q[3].get();
    fourth->Release();
    EXPECT_EQ(fourth->pOwnPosition, nullptr);
    EXPECT_EQ(fourth->pThread, nullptr);
    EXPECT_EQ(fourth->dwThreadId, 0u);
    EXPECT_EQ(fourth->byMoveCount, 0);
    EXPECT_EQ(fourth->result.load(), SEARCH_MATE); // the outcome outlives the release
    EXPECT_EQ(fourth->state.load(), 0);
    // The finished thread may still be letting go of its own reference.
    for (int i = 0; i < 2000 && !thread.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(thread.expired());

    // Slot four goes already released, slot three still with its position, so the shrink meets
    // both kinds.
    ResizeThreadSlotDeque(q, 2);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].get(), first);
    EXPECT_EQ(q[1].get(), second);
    EXPECT_NE(q[1]->pOwnPosition, nullptr);
    DestroyThreadSlotDeque(q);
    EXPECT_TRUE(q.empty());
}

TEST(ThreadSlots, AnEmptiedQueueGrowsAgainFromItsStart)
{
    TThreadSlotDeque q;
    ResizeThreadSlotDeque(q, 1);
    q[0]->pOwnPosition = NewOwnedPosition();
    PopBackThreadSlot(q);
    EXPECT_TRUE(q.empty());
    PopBackThreadSlot(q); // harmless on an empty queue
    ResizeThreadSlotDeque(q, 2);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]->state.load(), 255);
    EXPECT_EQ(q[0]->pOwnPosition, nullptr);
}

TEST(ThreadSlots, AWorkerAbortedBeforeTheGoSignalLeavesNoResult)
{
    TMultithreadingLevelThread slot;
    bool searched = false;
    std::thread worker([&] {
        if (AwaitGoSignal(slot)) {
            searched = true;
            PublishSlotResult(slot, SEARCH_MATE, 5);
        }
    });
    // The worker may start waiting before or after this store; the state stays set, so it sees the
    // abort either way. The join then makes the plain bool readable here.
    slot.state.store(kSlotAbort);
    worker.join();
    EXPECT_FALSE(searched);
    EXPECT_EQ(slot.result.load(), SEARCH_UNDECIDED);
    EXPECT_EQ(slot.resultWord.load(), 0);
    EXPECT_FALSE(IsSlotRunning(slot)); // 254 reads as -2
}

TEST(ThreadSlots, GoRunDoneHandsTheResultOver)
{
    TMultithreadingLevelThread slot;
    // Holds the worker back after the go, so that it cannot publish before the driver has seen the
    // slot running.
    std::atomic<bool> release{false};
    std::thread worker([&] {
        if (!AwaitGoSignal(slot))
            return;
        while (!release.load())
            std::this_thread::yield();
        PublishSlotResult(slot, SEARCH_REPETITION, 0x1234);
    });
    slot.state.store(kSlotRunning);
    EXPECT_TRUE(IsSlotRunning(slot));
    release.store(true);
    // Waiting on the state instead of joining tests the order of publication: the result and its
    // word must be readable as soon as the state says done.
    while (slot.state.load() != kSlotDone)
        std::this_thread::yield();
    EXPECT_EQ(slot.result.load(), SEARCH_REPETITION);
    EXPECT_EQ(slot.resultWord.load(), 0x1234);
    EXPECT_FALSE(IsSlotRunning(slot));
    worker.join();
}
