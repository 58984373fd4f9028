// The thread slots a multithreading level keeps, one per worker: the worker's
// own position (owning its cloned search context), the node it searches, its
// column of first moves, the variant of the search to run, its thread, and the
// state byte through which driver and worker talk.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>

#include "board/chessboard.h"
#include "engine/search/search_results.h"
#include "platform/thread.h"

// The handshake values of a slot's state byte.
constexpr BYTE kSlotDone = 0;        // result and result word are valid (the worker's last store)
constexpr BYTE kSlotRunning = 1;     // go signal from the driver; kept by the worker while it searches
constexpr BYTE kSlotAbort = 254;     // the level is abandoned before the go signal: return without searching
constexpr BYTE kSlotWaiting = 255;   // created, waiting for the go signal
// The result a slot keeps while no search produced one.
constexpr TSearchResult kSlotNoResult = TSearchResult::SEARCH_UNDECIDED;

// The worker's variant of the ordinary search nodes.
enum class TSlotSearchKind : std::int32_t {
    MainSearch = 0,
    RefutationTop = 1,
    RefutationBelow = 2,
};

// Ordinary search nodes. The slot is 64 bytes so a level's slots stay compact;
// the handle is held through a pointer for that reason.
struct TMultithreadingLevelThread {
    TChessboard* pOwnPosition = nullptr;       // owned, with its cloned search context
    TChessboard* pSearchedPosition = nullptr;  // in the clone's position stack, not owned
    std::atomic<TSearchResult> result{kSlotNoResult};
    std::atomic<WORD> resultWord{0};
    std::atomic<BYTE> state{kSlotWaiting};
    DWORD dwThreadId = 0;
    platform::ThreadHandle* pThread = nullptr; // owned
    BYTE bLog = 0;
    TSlotSearchKind searchKind = TSlotSearchKind::MainSearch;
    std::int16_t shBranchId = -1;
    BYTE byMoveCount = 0;
    TMove* pMoves = nullptr;                   // the driver's column, not owned

    TMultithreadingLevelThread() = default;
    TMultithreadingLevelThread(const TMultithreadingLevelThread&) = delete;
    TMultithreadingLevelThread& operator=(const TMultithreadingLevelThread&) = delete;
    ~TMultithreadingLevelThread() { Release(); }

    // Frees the position copy with its context and closes the handle; the
    // result, result word and state stay as the worker left them.
    void Release();
};
static_assert(sizeof(TMultithreadingLevelThread) == 64);

// The FindForcedMate nodes: the same head, then the node instance's settings.
struct TMultithreadingLevelThreadFFM {
    TChessboard* pOwnPosition = nullptr;
    TChessboard* pSearchedPosition = nullptr;
    std::atomic<TSearchResult> result{kSlotNoResult};
    std::atomic<WORD> resultWord{0};           // atomic here too: the same last stores serve both forms
    std::atomic<BYTE> state{kSlotWaiting};
    DWORD dwThreadId = 0;
    platform::ThreadHandle* pThread = nullptr;
    std::int16_t shBranchId = -1;
    BYTE byMoveCount = 0;
    TMove* pMoves = nullptr;
    BYTE bLog = 0;
    std::int16_t m_shLookForQuickerMateDepth = -9;
    BYTE bUseTmpReg = 1;
    BYTE byFFMLevel = 0;
    BYTE byVerifyHeuristics = 255;             // -1, 0 or 1 stored as 255, 0, 1
    BYTE bQueenMoveDepthCap = 0;

    TMultithreadingLevelThreadFFM() = default;
    TMultithreadingLevelThreadFFM(const TMultithreadingLevelThreadFFM&) = delete;
    TMultithreadingLevelThreadFFM& operator=(const TMultithreadingLevelThreadFFM&) = delete;
    ~TMultithreadingLevelThreadFFM() { Release(); }

    void Release();
};
static_assert(sizeof(TMultithreadingLevelThreadFFM) == 64);

// Every worker keeps the address of its slot for its whole life, so each slot
// is its own allocation and never moves while the queue grows or shrinks.
using TThreadSlotDeque = std::deque<std::unique_ptr<TMultithreadingLevelThread>>;
using TThreadSlotDequeFFM = std::deque<std::unique_ptr<TMultithreadingLevelThreadFFM>>;

// Grows to n slots with the defaults, or releases slots from the back down to n.
// Throws std::bad_alloc when a new slot cannot be had (the slots made so far stay).
void ResizeThreadSlotDeque(TThreadSlotDeque& queue, std::size_t n);
void ResizeThreadSlotDequeFFM(TThreadSlotDequeFFM& queue, std::size_t n);

// Releases and removes the last slot (nothing on an empty queue).
void PopBackThreadSlot(TThreadSlotDeque& queue);
void PopBackThreadSlotFFM(TThreadSlotDequeFFM& queue);

// Pops every slot, then frees the queue's storage.
void DestroyThreadSlotDeque(TThreadSlotDeque& queue);
void DestroyThreadSlotDequeFFM(TThreadSlotDequeFFM& queue);

// The worker's side of the handshake, before its search: waits for the go
// signal, yielding the processor meanwhile. False when the level was abandoned
// (state 254): the worker returns without searching and the result stays 254.
// True once the worker has taken the state to running.
template <class Slot> bool AwaitGoSignal(Slot& slot);

// The worker's last stores, in the order that lets a driver which sees state 0
// trust the result and the word.
template <class Slot> void PublishSlotResult(Slot& slot, TSearchResult result, WORD resultWord);

// The driver's view: a slot runs only while its state, read as a signed byte, is above 0.
template <class Slot> bool IsSlotRunning(const Slot& slot)
{
    return static_cast<std::int8_t>(slot.state.load()) > 0;
}

extern template bool AwaitGoSignal(TMultithreadingLevelThread&);
extern template bool AwaitGoSignal(TMultithreadingLevelThreadFFM&);
extern template void PublishSlotResult(TMultithreadingLevelThread&, TSearchResult, WORD);
extern template void PublishSlotResult(TMultithreadingLevelThreadFFM&, TSearchResult, WORD);
