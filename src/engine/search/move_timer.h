// The measurement of one black reply at the root of the defence analysis: the
// nodes and the milliseconds its examination cost, appended to the root's
// list when the timer goes, unless the reply turned out to refute or to stay
// undecided.
#pragma once

#include <cstdint>

#include "board/chessboard.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"

class TMoveTimer {
public:
    // The list must have room reserved for every reply of the root, so that
    // the append of the destructor never allocates.
    TMoveTimer(const TMove& move, TChessProblem& problem, TMoveCountList& list)
        : m_move(move), m_problem(problem), m_list(list), m_nNodesAtStart(problem.m_nNodes2.load()),
          m_nStartTick(platform::GetTickCount32())
    {
    }
    ~TMoveTimer()
    {
        if (m_bDiscard || m_list.entries.size() >= m_list.entries.capacity())
            return;
        TMoveCountEntry entry;
        entry.move = m_move;
        entry.count = static_cast<std::int64_t>(m_problem.m_nNodes2.load() - m_nNodesAtStart);
        // Unsigned difference: right across a wrap of the tick counter.
        entry.value = platform::GetTickCount32() - m_nStartTick;
        entry.flag = m_bQuickMate ? 1 : 0;
        m_list.entries.push_back(entry);
    }
    TMoveTimer(const TMoveTimer&) = delete;
    TMoveTimer& operator=(const TMoveTimer&) = delete;

    bool m_bQuickMate = false;
    bool m_bDiscard = false;

private:
    TMove m_move;
    TChessProblem& m_problem;
    TMoveCountList& m_list;
    std::uint64_t m_nNodesAtStart;
    std::uint32_t m_nStartTick;
};
