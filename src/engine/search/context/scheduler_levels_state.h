// The scheduler levels started at a context's nodes, keyed by the node's
// plies left, and the lock that guards them. The context's own thread opens
// and closes its levels; scheduler threads reach them through the context of
// the node that started them and read them under the lock. The map and the
// lock are private: every operation below takes the lock itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>

#include "board/chessboard.h"
#include "platform/critical_section.h"

class TSchedulerLevel;

class TSchedulerLevelsState {
public:
    using TLevels = std::map<WORD, TSchedulerLevel*>;
    // No level is opened while this many are open.
    static constexpr std::size_t kMaxLevels = 12;

    TSchedulerLevelsState() = default;
    TSchedulerLevelsState(const TSchedulerLevelsState&) = delete;
    TSchedulerLevelsState& operator=(const TSchedulerLevelsState&) = delete;

    // Opens a level at the node with the given plies left, under the lock
    // from the check to the entry in the map: nothing and false when
    // refused() says so; nothing and true when kMaxLevels are open;
    // else build(parent) makes the level (outside the lock) and a level made
    // is entered under the plies. The parent is the level entered under
    // plies - 2, else none at the plies of the topmost level (bFirstLevel), else the
    // nearest level above (the smallest key greater than the plies).
    template <class Refused, class Build>
    bool OpenLevel(WORD plies, bool bFirstLevel, Refused&& refused, Build&& build)
    {
        TCriticalSectionLock lock(m_csSchedulerLevels);
        if (refused())
            return false;
        if (m_mapSchedulerLevels.size() >= kMaxLevels)
            return true;
        TSchedulerLevel* parent = nullptr;
        const auto above = m_mapSchedulerLevels.find(static_cast<WORD>(plies - 2));
        if (above != m_mapSchedulerLevels.end())
            parent = above->second;
        else if (!bFirstLevel)
            parent = LevelAbove(plies);
        lock.Unlock();
        TSchedulerLevel* level = build(parent);
        lock.Lock();
        if (level != nullptr)
            m_mapSchedulerLevels[plies] = level;
        return true;
    }
    // The node's level is closed: out of the map.
    void CloseLevel(WORD plies)
    {
        TCriticalSectionLock lock(m_csSchedulerLevels);
        m_mapSchedulerLevels.erase(plies);
    }
    // Visits the levels under the lock, taken by trying (for the callers that
    // take it against the usual order of the locks) until giveUp is set:
    // false, with no visit, then.
    template <class Visit>
    bool VisitPatiently(const std::atomic<BYTE>& giveUp, Visit&& visit)
    {
        if (!TryEnterPatiently(giveUp))
            return false;
        struct TLeaveOnExit {
            platform::CriticalSection& cs;
            ~TLeaveOnExit() { cs.Leave(); }
        } leave{m_csSchedulerLevels};
        visit(static_cast<const TLevels&>(m_mapSchedulerLevels));
        return true;
    }

    // The number of levels open (read by the context's own thread).
    std::size_t Count() const { return m_mapSchedulerLevels.size(); }
    // A clone keeps its parent's levels (those of its node and above it), so
    // that a level its search opens finds its parent; it opens and closes its
    // own. Only the parent's thread writes the parent's map, and it is the one
    // that clones.
    void CopyOf(const TSchedulerLevelsState& other) { m_mapSchedulerLevels = other.m_mapSchedulerLevels; }
    void Release() { m_mapSchedulerLevels.clear(); }

private:
    // The level whose key is the smallest key greater than the plies, or
    // null; the caller holds the lock.
    TSchedulerLevel* LevelAbove(WORD plies) const
    {
        const auto it = m_mapSchedulerLevels.upper_bound(plies);
        return it == m_mapSchedulerLevels.end() ? nullptr : it->second;
    }
    bool TryEnterPatiently(const std::atomic<BYTE>& giveUp);

    TLevels m_mapSchedulerLevels;
    platform::CriticalSection m_csSchedulerLevels{4000};
};
