// The flags a solve runs with in a search context: the heuristics dialog's
// choices (relax the heuristics after a pass, fall back to stricter ones
// deeper in a line, allow the second pass), the black node's king-move
// special case (switched with the dialog's fallback choice) and the
// nesting of its king-on-the-edge wrappers, the SH_
// masks of the solve's start and of the current pass, whether this thread's
// searches open no scheduler level, whether the defence analysis's root
// lost its reply measurements, and the time after which a deep step of the
// white king's turn-back walk is the last one tried. A plain value, copied whole with its context.
// Its fields are private: they are read through the const members and written
// only through the named operations below.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

class TSolveFlagsState {
public:
    BYTE KingMoveSpecialCaseEnabled() const { return m_bEnableKingMoveSpecialCase; }
    BYTE KingOnEdgeFirstNesting() const { return m_bKingOnEdgeFirst; }
    BYTE AllowSecondPass() const { return m_bAllowSecondPass; }
    BYTE RelaxHeuristics() const { return m_bRelaxHeuristics; }
    BYTE HeuristicsFallback() const { return m_bHeuristicsFallback; }
    // The SH_ mask the solve started with (its SH_SWEEPINGWHITEROOK bit makes
    // the promoted-figure sections strict), and the one in force when the current pass began.
    DWORD SolveStartMask() const { return m_uSolveStartMask; }
    DWORD PassMask() const { return m_nPassMask; }
    bool SchedulerLevelsBarred() const { return m_bNoScheduler != 0; }
    bool ReplyMeasurementsLost() const { return m_bReplyMeasurementsLost != 0; }
    // Milliseconds: from 16 steps on, a step of the king walk's deepening that
    // took this long is the last one tried (kNoKingWalkTimeLimit: none).
    std::uint32_t KingWalkStepTimeLimit() const { return m_uKingWalkStepTimeLimit; }
    static constexpr std::uint32_t kDefaultKingWalkStepTimeLimit = 500;
    static constexpr std::uint32_t kNoKingWalkTimeLimit = 0xFFFFFFFF;

    // The heuristics dialog's choices.
    void SetAllowSecondPass(BYTE allow) { m_bAllowSecondPass = allow; }
    void SetRelaxHeuristics(BYTE relax) { m_bRelaxHeuristics = relax; }
    void SetHeuristicsFallback(BYTE fallback) { m_bHeuristicsFallback = fallback; }
    // The dialog's "Enable heur.fallback" as the user sets it (and a snapshot
    // gives it back): the fallback and the king-move special case together.
    void ChooseHeuristicsFallback(BYTE fallback)
    {
        m_bHeuristicsFallback = fallback;
        m_bEnableKingMoveSpecialCase = fallback;
    }
    // The black node's king-move special case (the king-on-the-edge first try
    // after the black king's step); the dialog's fallback choice switches it.
    void SetKingMoveSpecialCase(BYTE enable) { m_bEnableKingMoveSpecialCase = enable; }
    // A king-on-the-edge wrapper of the black node begins and ends; the automatic choice clears the nesting.
    void EnterKingOnEdgeFirst() { ++m_bKingOnEdgeFirst; }
    void LeaveKingOnEdgeFirst() { --m_bKingOnEdgeFirst; }
    void ClearKingOnEdgeFirst() { m_bKingOnEdgeFirst = 0; }
    void NoteSolveStartMask(DWORD mask) { m_uSolveStartMask = mask; }
    void NotePassMask(DWORD mask) { m_nPassMask = mask; }
    // This thread's searches open no scheduler level until the next reset of the search state.
    void BarSchedulerLevels() { m_bNoScheduler = 1; }
    // The root of the defence analysis could not hand its reply measurements to the problem.
    void NoteReplyMeasurementsLost() { m_bReplyMeasurementsLost = 1; }
    void ForgetReplyMeasurementsLost() { m_bReplyMeasurementsLost = 0; }
    // A test that needs the same walk on any machine and load lifts the limit.
    void SetKingWalkStepTimeLimit(std::uint32_t milliseconds) { m_uKingWalkStepTimeLimit = milliseconds; }

private:
    BYTE m_bEnableKingMoveSpecialCase = 1;
    BYTE m_bKingOnEdgeFirst = 0;
    BYTE m_bAllowSecondPass = 1;
    BYTE m_bRelaxHeuristics = 1;
    // On by default, as the other two choices of the dialog; the reset of the search state switches it on again.
    BYTE m_bHeuristicsFallback = 1;
    BYTE m_bNoScheduler = 0;
    BYTE m_bReplyMeasurementsLost = 0;
    DWORD m_uSolveStartMask = 0;
    DWORD m_nPassMask = 0;
    std::uint32_t m_uKingWalkStepTimeLimit = kDefaultKingWalkStepTimeLimit;
};
static_assert(std::is_trivially_copyable_v<TSolveFlagsState>, "a context clone copies the solve flags as bytes");
