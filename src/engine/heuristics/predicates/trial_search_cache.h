// The verdicts of the trial searches of one run of the automatic choice.
#pragma once

#include <cstdint>
#include <map>
#include <thread>
#include <utility>

#include "board/chessboard.h"

// Keyed by (SH_ mask, HeurParams), mask first, both unsigned. The cache
// belongs to one run of the automatic choice on one thread: it cannot be
// copied, and a trial asked from any other thread neither reads nor writes it.
class TTrialSearchCache {
public:
    struct TVerdict {
        BYTE found = 0; // the deepest stored trial returned a non-zero result
        BYTE depth = 0; // plies of that trial
    };
    using TKey = std::pair<DWORD, DWORD>;

    TTrialSearchCache() : m_owner(std::this_thread::get_id()) {}
    TTrialSearchCache(const TTrialSearchCache&) = delete;
    TTrialSearchCache& operator=(const TTrialSearchCache&) = delete;

    bool IsUsableHere() const { return std::this_thread::get_id() == m_owner; }
    const TVerdict* Find(DWORD mask, DWORD params) const
    {
        const auto it = m_verdicts.find(TKey(mask, params));
        return it == m_verdicts.end() ? nullptr : &it->second;
    }
    TVerdict& FindOrInsert(DWORD mask, DWORD params) { return m_verdicts[TKey(mask, params)]; }
    std::size_t Size() const { return m_verdicts.size(); }

private:
    std::map<TKey, TVerdict> m_verdicts;
    std::thread::id m_owner;
};
