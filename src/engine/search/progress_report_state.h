// The progress report of a search context: when this thread last reported
// progress, and whether one of its nodes placed a stop on its branch that the
// thread's driver is to give back. A plain value, copied whole with its
// context. Its fields are private: they are read through the const members
// and written only through the named operations below.
#pragma once

#include <cstdint>
#include <type_traits>

#include "board/chessboard.h"

class TProgressReportState {
public:
    // The tick of the last progress report (0 none yet).
    std::uint64_t LastProgressTick() const { return m_tLastProgress; }
    bool HoldsBranchStop() const { return m_bHoldsBranchStop != 0; }

    void NoteProgressReported(std::uint64_t tick) { m_tLastProgress = tick; }
    void ForgetProgressReport() { m_tLastProgress = 0; }
    // A node of this thread stopped its branch (the stop-move list named the first move).
    void NoteBranchStopHeld() { m_bHoldsBranchStop = 1; }
    // The stop is given back: true when one was held.
    bool GiveBackBranchStop()
    {
        const bool held = m_bHoldsBranchStop != 0;
        m_bHoldsBranchStop = 0;
        return held;
    }

private:
    std::uint64_t m_tLastProgress = 0;
    BYTE m_bHoldsBranchStop = 0;
};
static_assert(std::is_trivially_copyable_v<TProgressReportState>, "a context clone copies the progress report state as bytes");
