// What the user commands a solve while it runs, apart from the pause, the
// resume and the reorders, which travel in the scheduler's control block that
// every node polls (problems/scheduler_state.h; a pause is a request of that
// block like a reorder or a stop: it names a branch or all, a reorder saves
// and puts it back, a stop overrides it, and the nodes read it with the same
// byte): the stop, the pause of the whole solve as the user gave it (which
// the scheduler's pause is set from as a solve starts), the heuristics the
// user declined, and the heuristics dialog that keeps the solve waiting. The
// window writes them while the solve's threads read them, so every field is
// an atomic, private, read through the const members and written only
// through the named operations below.
#pragma once

#include <atomic>
#include <cstdint>

class TUserCommands {
public:
    // The user's stop: the shell clears it when a solve is asked for and sets
    // it at the stop command; the engine never clears it.
    bool IsStopRequested() const { return m_bStop.load() != 0; }
    void RequestStop() { m_bStop.store(1); }
    // A solve is asked for: a stop given to the one before it is over.
    void ClearStop() { m_bStop.store(0); }
    // The stop as another record has it: the record before this one (a stop
    // pressed between the request and the start stands) or the source of a
    // copy for solving.
    void TakeStopFrom(const TUserCommands& other) { m_bStop.store(other.m_bStop.load()); }

    // The user's pause of the whole solve, besides the scheduler's pause for all
    // branches that the nodes obey: it outlives the scheduler's reset to normal
    // at the start of a solve and of its passes, and a record started for the
    // solve takes it from the one before, so a pause given once the solve was
    // asked for holds the solve from its start until the resume clears it.
    // Written by the window under the problem's start lock
    // (TChessProblem::PauseWholeSolve, ResumeWholeSolve).
    bool IsPauseRequested() const { return m_bPause.load() != 0; }
    void RequestPause() { m_bPause.store(1); }
    // The resume, or a solve is asked for: a pause given to the one before it is over.
    void ClearPause() { m_bPause.store(0); }
    void TakePauseFrom(const TUserCommands& other) { m_bPause.store(other.m_bPause.load()); }

    // The user declined the heuristics the solve asked for: the solve is cancelled.
    bool IsSolveCancelled() const { return m_bSolveCancelled.load() != 0; }
    void CancelSolve() { m_bSolveCancelled.store(1); }

    // While the heuristics dialog of a solve is open its time limit waits for the user.
    bool IsHeuristicsDialogOpen() const { return m_bHeuristicsDialogOpen.load() != 0; }
    void SetHeuristicsDialogOpen(bool bOpen) { m_bHeuristicsDialogOpen.store(bOpen ? 1 : 0); }
    // Milliseconds the solve's heuristics requests kept it waiting; added to its time limit.
    std::uint64_t HeuristicsWaitMs() const { return m_nHeuristicsDialogMs.load(); }
    void AddHeuristicsWait(std::uint64_t ms) { m_nHeuristicsDialogMs.fetch_add(ms); }

private:
    std::atomic<std::uint8_t> m_bStop{0};
    std::atomic<std::uint8_t> m_bPause{0};
    std::atomic<std::uint8_t> m_bSolveCancelled{0};
    std::atomic<std::uint8_t> m_bHeuristicsDialogOpen{0};
    std::atomic<std::uint64_t> m_nHeuristicsDialogMs{0};
};
