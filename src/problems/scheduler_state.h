// The control block through which a running solve is stopped, paused,
// resumed or asked to reorder its first moves. The shell, the watchdog, the
// drivers and the search nodes write it; every node polls it.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/system_info.h"

// Values of m_ucState; they compare as unsigned (a higher state overrides a lower one).
enum : std::uint8_t {
    SCHEDULER_NORMAL = 0,
    SCHEDULER_PAUSE = 1,
    SCHEDULER_REORDER = 2,
    SCHEDULER_STOP = 3,
};

// Owner of a request that addresses every thread of the solve.
constexpr std::int16_t kAllBranches = -1;
// Reorder level that stands for the problem's own move count, (plies + 1) / 2.
constexpr std::uint16_t kReorderAtProblemMoves = 599;

// Every write of state and owner happens under the spin byte, other fields
// first and the state last; polls read state and owner without it and may see
// a request one poll late. The spin byte is held for a handful of stores only,
// never across a call, a wait or another lock. Every node of every thread
// reads it, so it keeps a cache line to itself.
struct alignas(platform::kCacheLineSize) TSchedulerState {
    std::atomic<std::uint8_t> m_ucSpinLock{0};
    std::atomic<std::uint8_t> m_ucState{SCHEDULER_NORMAL};
    std::atomic<std::int16_t> m_shOwnerBranchId{kAllBranches};
    // The state and owner in force when the pending reorder request was made.
    std::atomic<std::uint16_t> m_usSavedState{0};
    std::atomic<std::int16_t> m_shSavedOwnerBranchId{kAllBranches};
    // Plies left of the nodes that serve the reorder request.
    std::atomic<std::uint16_t> m_usReorderLevel{0};
    // 0 skip the current move, 1 swap it with the next, other: move it to the end.
    std::atomic<std::uint8_t> m_ucReorderAction{0};

    // Conditional set with which a node claims a stop for its own branch:
    // refused (false, nothing changed) when the current state is higher, or
    // equal with a current owner other than the requested one while the
    // request names a branch. An equal state for all, or for the same owner,
    // is accepted and overwrites the owner.
    bool TrySet(std::uint8_t state, std::int16_t owner);
    // Puts back the state saved by a reorder request; refused while a stop
    // (state 3 or more) is in force, whatever its owner.
    bool Restore(std::uint8_t state, std::int16_t owner);
    // The unconditional write of the shell, the watchdog, the drivers and the
    // solution recorder.
    void Set(std::uint8_t state, std::int16_t owner);
    // Stop for every thread.
    void StopAll() { Set(SCHEDULER_STOP, kAllBranches); }
    // A new solve or pass, and the shell's resume: state 0, the owner kept.
    void SetNormal();
    // A root solve entry has served a reorder request: the state becomes
    // normal without restoring the saved one. A stop that came meanwhile stays.
    void EndReorderAtRoot();
    // The shell's skip (0), swap (1) or postpone (other) of the move under
    // analysis at the given plies left, for one branch or all.
    void RequestReorder(std::int16_t owner, std::uint16_t level, std::uint8_t action);
    // A worker whose search placed a stop on its own branch has ended: the
    // state goes back to normal unless a stop for all stands.
    void ReleaseBranchStop();
    // A driver stops one of its workers: a stop for the branch, unless a stop
    // for every branch stands (false then, nothing changed). Unlike TrySet it
    // takes over a stop another branch holds.
    bool TrySetBranchStopUnlessStopForAll(std::int16_t owner);
    // After a driver has stopped its workers: a stop that still names a
    // branch names the driver's own again.
    void ReturnBranchStopTo(std::int16_t owner);

    bool Addresses(std::int16_t branchId) const
    {
        const std::int16_t owner = m_shOwnerBranchId.load();
        return owner == kAllBranches || owner == branchId;
    }
    // A stop addressed to the branch (or to all).
    bool IsStopFor(std::int16_t branchId) const { return m_ucState.load() >= SCHEDULER_STOP && Addresses(branchId); }
    bool IsStopForAll() const
    {
        return m_ucState.load() >= SCHEDULER_STOP && m_shOwnerBranchId.load() == kAllBranches;
    }

private:
    void Lock();
    void Unlock() { m_ucSpinLock.store(0, std::memory_order_release); }
};

// The plies left at which a reorder request is served: level 599 stands for
// the problem's move count (plies + 1) / 2.
std::uint16_t ResolveReorderLevel(std::uint16_t level, std::uint16_t problemPlies);
