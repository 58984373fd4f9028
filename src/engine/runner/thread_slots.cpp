/*
 * Manages the lifetime of worker slots and implements the worker's half of the state handshake.
 * One set of templates serves both slot forms, and the named functions are thin wrappers over it.
 * Growing creates slots in the waiting state; shrinking and destroying go through the same pop,
 * which releases a slot before removing it. A worker first awaits the go signal, then searches,
 * then publishes its result.
 */
#include "engine/runner/thread_slots.h"

#include <thread>
#include "engine/search/search_context.h"

namespace {

template <class Slot> void ReleaseSlot(Slot& slot)
{
    if (slot.pOwnPosition != nullptr) {
        DeleteSearchContext(*slot.pOwnPosition);
        delete slot.pOwnPosition;
        // Nulling matters: PopBack calls Release and the slot's destructor calls it again, so the
        // second pass must find nothing to free.
        slot.pOwnPosition = nullptr;
    }
    slot.pSearchedPosition = nullptr;
    if (slot.pThread != nullptr) {
        delete slot.pThread;
        slot.pThread = nullptr;
    }
    slot.dwThreadId = 0;
    slot.pMoves = nullptr;
    slot.byMoveCount = 0;
}

template <class Queue> void PopBack(Queue& queue)
{
    if (queue.empty())
        return;
    queue.back()->Release();
    queue.pop_back();
    // An emptied queue gives its storage back, so the next growth starts afresh.
    if (queue.empty())
        Queue().swap(queue);
}

template <class Queue> void Resize(Queue& queue, std::size_t n)
{
    using Slot = typename Queue::value_type::element_type;
    // With 3 slots and n = 1 this pops twice, leaving the first slot at its address.
    while (queue.size() > n)
        PopBack(queue);
    while (queue.size() < n)
        queue.push_back(std::make_unique<Slot>());
}

template <class Queue> void Destroy(Queue& queue)
{
    while (!queue.empty())
        PopBack(queue);
    Queue().swap(queue);
}

} // namespace

void TMultithreadingLevelThread::Release() { ReleaseSlot(*this); }
void TMultithreadingLevelThreadFFM::Release() { ReleaseSlot(*this); }

void ResizeThreadSlotDeque(TThreadSlotDeque& queue, std::size_t n) { Resize(queue, n); }
void ResizeThreadSlotDequeFFM(TThreadSlotDequeFFM& queue, std::size_t n) { Resize(queue, n); }
void PopBackThreadSlot(TThreadSlotDeque& queue) { PopBack(queue); }
void PopBackThreadSlotFFM(TThreadSlotDequeFFM& queue) { PopBack(queue); }
void DestroyThreadSlotDeque(TThreadSlotDeque& queue) { Destroy(queue); }
void DestroyThreadSlotDequeFFM(TThreadSlotDequeFFM& queue) { Destroy(queue); }

template <class Slot> bool AwaitGoSignal(Slot& slot)
{
    // The driver gives the go signal as soon as every worker's thread exists: a yield between looks.
    while (slot.state.load() == kSlotWaiting)
        std::this_thread::yield();
    if (slot.state.load() == kSlotAbort)
        return false;
    slot.state.exchange(kSlotRunning);
    return true;
}

template <class Slot> void PublishSlotResult(Slot& slot, TSearchResult result, WORD resultWord)
{
    slot.resultWord.exchange(resultWord);
    slot.result.exchange(result);
    // Stored last, since state 0 ends IsSlotRunning: as signed bytes 255 is -1 and 254 is -2, so
    // only running (1) counts.
    slot.state.exchange(kSlotDone);
}

// The template bodies are visible only here, so a further slot type needs its own instantiations
// to link.
template bool AwaitGoSignal(TMultithreadingLevelThread&);
template bool AwaitGoSignal(TMultithreadingLevelThreadFFM&);
template void PublishSlotResult(TMultithreadingLevelThread&, TSearchResult, WORD);
template void PublishSlotResult(TMultithreadingLevelThreadFFM&, TSearchResult, WORD);
