// The control block through which a running solve is stopped, paused,
// resumed or asked to reorder its first moves. The shell, the watchdog, the
// drivers and the search nodes write it; every node polls it, through
// PollSchedulerState below.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "platform/change_wait.h"
#include "platform/system_info.h"

// Values of the state; they compare as unsigned (a higher state overrides a lower one).
enum : std::uint8_t {
    SCHEDULER_NORMAL = 0,
    SCHEDULER_PAUSE = 1,
    SCHEDULER_REORDER = 2,
    SCHEDULER_STOP = 3,
};

// Owner of a request that addresses every thread of the solve.
constexpr std::int16_t kAllBranches = -1;
// A poller without a branch of its own: only requests for all address it.
constexpr std::int16_t kNoBranch = std::numeric_limits<std::int16_t>::min();
// Reorder level that stands for the first move under analysis: the plies
// left at the root of the running solve.
constexpr std::uint16_t kReorderAtFirstMoves = 599;

// A request as a poll read it, without the spin byte. The serial names the
// write that made it: a later write of the shell, the watchdog or a serving
// node changes it, so that a node serving this request never writes over a
// newer one.
struct TSchedulerRequest {
    std::uint32_t serial = 0;
    std::uint8_t state = SCHEDULER_NORMAL;
    std::int16_t owner = kAllBranches;
    std::uint16_t level = 0;
    std::uint8_t action = 0;
};

// How a served reorder request ends.
enum class TReorderEnd : std::uint8_t {
    Done,       // the request is consumed
    Superseded, // a newer request came meanwhile: nothing written, poll again
    Refused,    // a stop stands (of another branch while the request was read): nothing written
};

class TSchedulerState;
// Told of a search node's poll before the poll reads the state, on the
// polling thread, with the poller's branch and plies left. The tests install
// one to write and withdraw requests at chosen polls (a deterministic
// scheduler of requests); a solve has none.
using TPollObserver = void (*)(void* user, TSchedulerState& state, std::int16_t branch, std::uint16_t pliesLeft);

// Every write happens under the spin byte, other fields first, the state
// next and the serial last; polls read without it and may see a request one
// poll late. The spin byte is held for a handful of stores only, never
// across a call, a wait or another lock. Every node of every thread reads
// the block, so it keeps a cache line to itself.
class alignas(platform::kCacheLineSize) TSchedulerState {
public:
    std::uint8_t State() const { return m_ucState.load(); }
    std::int16_t Owner() const { return m_shOwnerBranchId.load(); }
    std::uint16_t ReorderLevel() const { return m_usReorderLevel.load(); }
    std::uint8_t ReorderAction() const { return m_ucReorderAction.load(); }
    std::uint16_t SavedState() const { return m_usSavedState.load(); }
    std::int16_t SavedOwner() const { return m_shSavedOwnerBranchId.load(); }
    bool IsSpinLockFree() const { return m_ucSpinLock.load() == 0; }
    // The current request, serial first.
    TSchedulerRequest Read() const;

    // Conditional set with which a node claims a stop for its own branch:
    // refused (false, nothing changed) when the current state is higher, or
    // equal with a current owner other than the requested one while the
    // request names a branch. An equal state for all, or for the same owner,
    // is accepted and overwrites the owner.
    bool TrySet(std::uint8_t state, std::int16_t owner);
    // Puts back the state saved by a reorder request; refused while a stop
    // (state 3 or more) is in force, whatever its owner.
    bool Restore(std::uint8_t state, std::int16_t owner);
    // A node has served the reorder request it read: the saved state and
    // owner come back (bRestoreSaved), or the state becomes normal (the root
    // and key-square searches). Nothing is written when a newer request came
    // or a stop stands.
    TReorderEnd EndReorder(const TSchedulerRequest& served, bool bRestoreSaved);
    // The unconditional write of the shell, the watchdog, the drivers and the
    // solution recorder.
    void Set(std::uint8_t state, std::int16_t owner);
    // Stop for every thread.
    void StopAll() { Set(SCHEDULER_STOP, kAllBranches); }
    // A new solve or pass, and the shell's resume: state 0, the owner kept.
    void SetNormal();
    // After the first moves of a pass: a reorder request still pending is
    // dropped. Whatever else stands stays.
    void EndReorderAtRoot();
    // The shell's skip (0), swap (1) or postpone (other) of the move under
    // analysis at the given plies left, for one branch or all. It replaces a
    // reorder still pending, and then keeps the state that one saved.
    void RequestReorder(std::int16_t owner, std::uint16_t level, std::uint8_t action);
    // A worker whose search placed a stop on its own branch has ended: a
    // stop for a branch goes back to normal. A stop for all stays, and so
    // does a request written since (a pause or a reorder).
    void ReleaseBranchStop();
    // A driver stops one of its workers: a stop for the branch, unless a stop
    // for every branch stands (false then, nothing changed). Unlike TrySet it
    // takes over a stop another branch holds.
    bool TrySetBranchStopUnlessStopForAll(std::int16_t owner);
    // After a driver has stopped its workers: a stop that still names a
    // branch names the driver's own again.
    void ReturnBranchStopTo(std::int16_t owner);
    // A driver stops one of its workers after a mate: as TrySet(stop, owner),
    // and what was in force before is kept in previous for PutBackAfterBranchStop
    // (normal when the branch held that stop already).
    bool TrySetBranchStopKeeping(std::int16_t owner, TSchedulerRequest& previous);
    // The worker stopped that way has ended: while its stop still stands, the
    // request in force before comes back (a pause, a reorder, normal). A stop
    // for all, or anything written since, stays; a reorder written since that
    // saved the stop saves the earlier request instead.
    void PutBackAfterBranchStop(std::int16_t owner, const TSchedulerRequest& previous);
    // A worker whose node placed a stop on the worker's own branch has ended:
    // that stop goes back to normal, the owner kept. Every other request stays,
    // the stops of other branches too.
    void ReleaseStopOfBranch(std::int16_t owner);
    // A copy of another problem's state and owner.
    void CopyStateFrom(const TSchedulerState& source);

    // The observer of the polls (none to remove it); set while no search runs.
    void SetPollObserver(TPollObserver observer, void* user)
    {
        m_pPollObserverUser = user;
        m_pfnPollObserver.store(observer);
    }
    // A search node is about to poll: the observer, when there is one, is told first.
    void NotifyPoll(std::int16_t branch, std::uint16_t pliesLeft)
    {
        if (const TPollObserver observer = m_pfnPollObserver.load(std::memory_order_relaxed))
            observer(m_pPollObserverUser, *this, branch, pliesLeft);
    }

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
    // A stop held by exactly this branch.
    bool IsStopOfBranch(std::int16_t branchId) const
    {
        return m_ucState.load() == SCHEDULER_STOP && m_shOwnerBranchId.load() == branchId;
    }

private:
    void Lock();
    // Every write ends here: the threads waiting for a change of the block are
    // woken, and so are those parked on a pause byte or a level's hold, whose
    // waits end on a stop, a pause or a resume of the block as well.
    void Unlock()
    {
        m_ucSpinLock.store(0, std::memory_order_release);
        platform::NotifyEveryChange();
    }
    // The last store of every write made under the spin byte.
    void Published() { m_uSerial.fetch_add(1); }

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
    std::atomic<std::uint32_t> m_uSerial{0};
    std::atomic<TPollObserver> m_pfnPollObserver{nullptr};
    void* m_pPollObserverUser = nullptr;
};

// The plies left at which a reorder request is served: level 599 stands for
// the first move under analysis, at the root's plies left. (The problem's
// move count would name a level deep in the tree, for an even count a black
// one, where a skip would cut a reply short instead of the first move.)
std::uint16_t ResolveReorderLevel(std::uint16_t level, std::uint16_t rootPlies);

// ---- The poll before a move ----

// How a search meets a reorder request addressed to it.
enum class TReorderService : std::uint8_t {
    Serve,   // served (at or above its level unless bAnyLevel), then consumed
    Abandon, // never served here: any addressed reorder ends the search
};

// Waits of the poll, in milliseconds: the user's pause (unless the policy
// of the search says otherwise), and a thread its scheduler level holds.
constexpr int kPollPauseMs = 100;
constexpr int kPollPauseByteMs = 10;

// What a kind of search does with each request.
struct TSchedulerPollPolicy {
    TReorderService reorder = TReorderService::Serve;
    // Served whatever its level (the root solve entries, the first-move workers).
    bool bAnyLevel = false;
    // Consumed by putting back the state the request saved; else the state becomes normal.
    bool bRestoreSaved = true;
    // A pause byte of 1 (the scheduler level paused this worker) holds the
    // poll; otherwise only an abort (2 or more) of the byte is seen.
    bool bHoldOnPauseByte = true;
    // How long the poll sleeps, in milliseconds, each time it finds the user's
    // pause, before it looks again (the forced-mate nodes look more often).
    int userPauseStepMs = kPollPauseMs;
    // While a pause byte of 1 holds the poll, a reorder addressed to the
    // poller is served all the same (the forced-mate nodes).
    bool bServeReorderWhilePaused = false;
    // A served reorder writes the poller's count and list for its ply again
    // even when nothing in the list moved (the forced-mate nodes).
    bool bRepublishOnEveryReorder = false;
};

// A reorder request that made a thread give up the searches below its
// level. The thread keeps it until the node at the level has served it,
// even when another thread consumed the shared request meanwhile: an
// answer of an abandoned search is then never taken for a verdict.
class TAbandonedReorder {
public:
    bool IsSet() const { return m_wLevel != 0; }
    // The plies left of the nodes that serve the request (0: none).
    std::uint16_t Level() const { return m_wLevel; }
    // 0 skip the current move, 1 swap it with the next, other: move it to the end.
    std::uint8_t Action() const { return m_nAction; }
    // The reorder request the record stands for, as it is served.
    TSchedulerRequest Request() const { return {m_dwSerial, SCHEDULER_REORDER, kAllBranches, m_wLevel, m_nAction}; }

    // The thread gives up for the request; of two abandoned levels the higher is kept.
    void Note(const TSchedulerRequest& request)
    {
        if (request.level > m_wLevel) {
            m_wLevel = request.level;
            m_nAction = request.action;
            m_dwSerial = request.serial;
        }
    }
    // Keeps the higher of two abandoned levels.
    void Merge(const TAbandonedReorder& other)
    {
        if (other.m_wLevel > m_wLevel)
            *this = other;
    }
    // The request has been served (or the thread starts afresh).
    void Forget() { *this = TAbandonedReorder{}; }

private:
    std::uint16_t m_wLevel = 0;
    std::uint8_t m_nAction = 0;
    std::uint32_t m_dwSerial = 0;
};

// Who polls.
struct TPollSubject {
    std::int16_t branch = kNoBranch;
    std::uint16_t pliesLeft = 0;
    // The thread's pause byte: 1 paused by its scheduler level, 2 or more abort. May be absent.
    const std::atomic<std::uint8_t>* pauseByte = nullptr;
    // The thread's record of a reorder it abandoned searches for. May be absent.
    TAbandonedReorder* abandoned = nullptr;
};

enum class TPollVerdict : std::uint8_t {
    Go,         // take the move (after serving a reorder when there was one)
    Stop,       // an addressed stop or an abort: the search gives up with no mate
    AboveLevel, // an addressed reorder this search does not serve: it abandons its subtree
};

struct TPollOutcome {
    TPollVerdict verdict = TPollVerdict::Go;
    std::uint16_t reorderLevel = 0; // AboveLevel: the level of the request
    // Go: the poller served a reorder (its own or the thread's abandoned one).
    bool bServed = false;
    // Go with bServed: the level of the reorder served last.
    std::uint16_t servedLevel = 0;
};

// A poll's timed step: sleeps ms.
void SleepForPoll(int ms);
// A poll's wait for a change: at most ms, over as soon as bStillWaiting()
// no longer holds, woken by the write that changed the value at address
// (the scheduler block, or the thread's pause byte).
void NotePollWait(int ms);
template <class StillWaiting>
void WaitForPoll(const void* address, int ms, StillWaiting&& bStillWaiting)
{
    NotePollWait(ms);
    platform::WaitForChange(address, static_cast<std::uint32_t>(ms), bStillWaiting);
}
// Test seam: called with the length of every poll's sleep or wait before it
// begins; nullptr (the default) calls nothing.
using TPollSleepObserver = void (*)(int ms);
void SetPollSleepObserverForTesting(TPollSleepObserver observer);
// A served request refused while another branch's stop stands waits for the
// block's next write (that stop lifted, or one for the poller), woken by it;
// an abort of the thread, which writes only the thread's own byte, is seen at
// the latest after the pause byte's step.
template <class Aborted>
void WaitOutStopOfOtherBranch(const TSchedulerState& S, std::int16_t branch, Aborted&& aborted)
{
    WaitForPoll(&S, kPollPauseByteMs, [&] { return S.State() >= SCHEDULER_STOP && !S.IsStopFor(branch) && !aborted(); });
}

// Consumes the shared request that was served, unless a newer one came
// (then nothing is written). A stop that stands meanwhile is waited out,
// unless it is for the poller's branch (Stop then) or the poller aborts.
template <class Aborted>
TPollVerdict EndServedReorder(TSchedulerState& S, const TSchedulerRequest& served, std::int16_t branch, bool bRestoreSaved,
                              Aborted&& aborted)
{
    for (;;) {
        const TReorderEnd end = S.EndReorder(served, bRestoreSaved);
        if (end != TReorderEnd::Refused)
            return TPollVerdict::Go;
        if (S.IsStopFor(branch) || aborted())
            return TPollVerdict::Stop;
        WaitOutStopOfOtherBranch(S, branch, aborted);
    }
}

// The thread has searched again what a reorder made it abandon (a first-move
// worker does so with the move it was analysing): the record is cleared and
// the shared request consumed if it still stands. False when there was none.
bool TakeAbandonedReorder(TSchedulerState& S, TAbandonedReorder& abandoned, std::int16_t branch);

// The one poll of the scheduler state before a move. A pause holds it; a
// stop or an abort ends the search; a reorder request is abandoned above the
// poller's level (and recorded for the thread), else served: serve(request)
// moves the poller's list (or does nothing) and the request is then
// consumed, as the policy says. A request written while it was being served
// is polled afresh; a stop of another branch that came meanwhile is waited
// out, and one for the poller ends the search. A recorded abandoned reorder
// goes on abandoning below its level and is served at its level, whatever
// became of the shared request.
template <class Serve>
TPollOutcome PollSchedulerState(TSchedulerState& S, const TPollSubject& who, const TSchedulerPollPolicy& policy, Serve&& serve)
{
    const auto aborted = [&who] { return who.pauseByte != nullptr && who.pauseByte->load() >= 2; };
    const bool bServes = policy.reorder == TReorderService::Serve;
    bool bServed = false;
    std::uint16_t servedLevel = 0;
    for (;;) {
        if (aborted())
            return {TPollVerdict::Stop};
        if (who.abandoned != nullptr && who.abandoned->IsSet()) {
            const TAbandonedReorder mark = *who.abandoned;
            if (!policy.bAnyLevel && who.pliesLeft < mark.Level())
                return {TPollVerdict::AboveLevel, mark.Level()};
            who.abandoned->Forget();
            // Above the level nothing of this node's was abandoned.
            if (bServes && (policy.bAnyLevel || who.pliesLeft == mark.Level())) {
                const TSchedulerRequest served = mark.Request();
                serve(served);
                bServed = true;
                servedLevel = served.level;
                if (EndServedReorder(S, served, who.branch, policy.bRestoreSaved, aborted) == TPollVerdict::Stop)
                    return {TPollVerdict::Stop};
            }
            continue;
        }
        bool bPausedReorder = false;
        if (policy.bHoldOnPauseByte && who.pauseByte != nullptr && who.pauseByte->load() == 1) {
            if (S.IsStopFor(who.branch))
                return {TPollVerdict::Stop};
            // Only a reorder addressed to this branch is served here; one addressed elsewhere is left to its branch, or it would be lost.
            bPausedReorder = policy.bServeReorderWhilePaused && S.State() == SCHEDULER_REORDER && S.Addresses(who.branch);
            if (!bPausedReorder) {
                // While the user has paused the solve as well, nothing moves before the user does.
                const bool bUserPause = S.State() == SCHEDULER_PAUSE && S.Addresses(who.branch);
                // Woken by the scheduler level's resume (or abort), or by a stop.
                WaitForPoll(who.pauseByte, bUserPause ? policy.userPauseStepMs : kPollPauseByteMs,
                            [&] { return who.pauseByte->load() == 1 && !S.IsStopFor(who.branch); });
                continue;
            }
        }
        // Nearly every poll finds no request: the state byte alone answers it.
        if (!bPausedReorder && S.State() == SCHEDULER_NORMAL)
            return {TPollVerdict::Go, 0, bServed, servedLevel};
        const TSchedulerRequest request = S.Read();
        // Held by the pause byte, the poll goes on only through the reorder it serves.
        if (bPausedReorder && (request.state != SCHEDULER_REORDER || (request.owner != kAllBranches && request.owner != who.branch)))
            continue;
        if (request.state == SCHEDULER_NORMAL || (request.owner != kAllBranches && request.owner != who.branch))
            return {TPollVerdict::Go, 0, bServed, servedLevel};
        if (request.state >= SCHEDULER_STOP)
            return {TPollVerdict::Stop};
        if (request.state == SCHEDULER_PAUSE) {
            // Woken by the next write of the block (the user's resume, a stop).
            WaitForPoll(&S, policy.userPauseStepMs, [&] { return S.State() == SCHEDULER_PAUSE && S.Addresses(who.branch) && !aborted(); });
            continue;
        }
        if (!bServes || (!policy.bAnyLevel && who.pliesLeft < request.level)) {
            if (who.abandoned != nullptr)
                who.abandoned->Note(request);
            return {TPollVerdict::AboveLevel, request.level};
        }
        serve(request);
        bServed = true;
        servedLevel = request.level;
        for (;;) {
            const TReorderEnd end = S.EndReorder(request, policy.bRestoreSaved);
            if (end == TReorderEnd::Done)
                return {TPollVerdict::Go, 0, true, servedLevel};
            if (end == TReorderEnd::Superseded)
                break;
            if (S.IsStopFor(who.branch) || aborted())
                return {TPollVerdict::Stop};
            WaitOutStopOfOtherBranch(S, who.branch, aborted);
        }
    }
}

// The poll for a search that keeps no list to reorder.
inline TPollOutcome PollSchedulerState(TSchedulerState& S, const TPollSubject& who, const TSchedulerPollPolicy& policy)
{
    return PollSchedulerState(S, who, policy, [](const TSchedulerRequest&) {});
}
