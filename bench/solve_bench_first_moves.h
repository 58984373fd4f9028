// solve-bench --first-moves: what each first move's searches cost, from the
// first-move workers' timing hook (solves on two or more threads; the
// single-thread solve entry has no workers and reports nothing).
//
// A row gains, after its other columns:
//   "first moves M searches S longest L <move> at A cpu P <move> chain C <move> closing X/Y ffm F/G before B"
// with M the first moves searched, S their searches (a move is searched again
// at each relaxation level that leaves it undecided, and in the closing pass),
// L the longest single search in milliseconds (wall), its move and "at" the
// milliseconds from the first search's start to its own, P the
// longest single search by its thread's processor time and its move (what
// the search costs on a core of its own: on a loaded machine the wall time
// also counts the waits for a core), C the longest sum of one move's searches
// (wall) and its move, X the closing pass's searches summed over the threads
// and Y its wall span (first start to last end), F and G the same for the
// forced-mate passes, B the time from the solve's start to the first search.
// A first move's searches run one after the other on one thread each, so the
// longest of them bounds the row's wall time from below when only first
// moves are shared over the threads. The line after the row lists every
// move's searches: "  moves" then, per move in table order, a tab and
// "<move> <kind><level>:<wall ms>/<cpu ms>[,...] =<result>" with kind h
// (under heuristics), f (a forced-mate pass) or c (the closing pass), in the
// order they ended, and the table's last result (1 key, 0 no mate, negative
// undecided).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/runner/first_move_timing.h"
#include "mate_search_setup.h"

namespace solve_bench {

class TFirstMoveTimes {
public:
    static TFirstMoveTimes& Instance()
    {
        static TFirstMoveTimes times;
        return times;
    }

    // Starts listening for one row.
    void Begin()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_searches.clear();
        }
        m_startNs = NowNs();
        g_pfnFirstMoveTimingHook.store(&Hook);
    }

    void End() { g_pfnFirstMoveTimingHook.store(nullptr); }

    struct TSummary {
        std::size_t moves = 0;
        std::size_t searches = 0;
        std::int64_t longestNs = 0;
        std::string longestMove;
        std::int64_t longestStartNs = 0;
        std::uint64_t longestCpuNs = 0;
        std::string longestCpuMove;
        std::int64_t chainNs = 0;
        std::string chainMove;
        std::int64_t closingNs = 0;
        std::int64_t closingSpanNs = 0;
        std::int64_t forcedNs = 0;
        std::int64_t forcedSpanNs = 0;
        std::int64_t beforeNs = 0;
        std::string details;
    };

    TSummary Summarise() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        TSummary s;
        s.searches = m_searches.size();
        if (m_searches.empty())
            return s;
        std::map<int, std::vector<const TFirstMoveSearchTiming*>> byMove;
        std::int64_t firstStart = m_searches.front().startNs;
        TSpan closing;
        TSpan forced;
        for (const TFirstMoveSearchTiming& t : m_searches) {
            byMove[t.index].push_back(&t);
            firstStart = std::min(firstStart, t.startNs);
            const std::int64_t ns = t.endNs - t.startNs;
            if (ns > s.longestNs) {
                s.longestNs = ns;
                s.longestMove = matesearch::MoveCoordinates(t.move);
                s.longestStartNs = t.startNs;
            }
            if (t.cpuNs > s.longestCpuNs) {
                s.longestCpuNs = t.cpuNs;
                s.longestCpuMove = matesearch::MoveCoordinates(t.move);
            }
            if (t.passMode == 2)
                closing.Add(t);
            if (t.bForcedMate)
                forced.Add(t);
        }
        s.moves = byMove.size();
        s.closingNs = closing.sum;
        s.closingSpanNs = closing.Span();
        s.forcedNs = forced.sum;
        s.forcedSpanNs = forced.Span();
        s.beforeNs = firstStart - m_startNs;
        s.longestStartNs -= firstStart;
        s.details = "  moves";
        for (const auto& [index, list] : byMove) {
            std::int64_t chain = 0;
            std::string text = matesearch::MoveCoordinates(list.front()->move) + " ";
            for (std::size_t i = 0; i < list.size(); ++i) {
                const TFirstMoveSearchTiming& t = *list[i];
                chain += t.endNs - t.startNs;
                text += (i != 0 ? "," : "");
                text += t.bForcedMate ? 'f' : (t.passMode == 2 ? 'c' : 'h');
                text += std::to_string(int{t.level}) + ":" + std::to_string((t.endNs - t.startNs) / 1000000) + "/" +
                        std::to_string(t.cpuNs / 1000000);
            }
            text += " =" + std::to_string(int{static_cast<signed char>(list.back()->result)});
            s.details += "\t" + text;
            if (chain > s.chainNs) {
                s.chainNs = chain;
                s.chainMove = matesearch::MoveCoordinates(list.front()->move);
            }
        }
        return s;
    }

    static void Print(std::ostream& out, const TSummary& s)
    {
        const auto ms = [](auto ns) { return ns / 1000000; };
        if (s.searches == 0) {
            out << "\tfirst moves -";
            return;
        }
        out << "\tfirst moves " << s.moves << " searches " << s.searches << " longest " << ms(s.longestNs) << ' '
            << s.longestMove << " at " << ms(s.longestStartNs) << " cpu " << ms(s.longestCpuNs) << ' '
            << s.longestCpuMove << " chain " << ms(s.chainNs) << ' ' << s.chainMove << " closing " << ms(s.closingNs)
            << '/' << ms(s.closingSpanNs) << " ffm " << ms(s.forcedNs) << '/' << ms(s.forcedSpanNs) << " before "
            << ms(s.beforeNs);
    }

private:
    struct TSpan {
        std::int64_t sum = 0;
        std::int64_t first = 0;
        std::int64_t last = 0;
        bool bAny = false;
        void Add(const TFirstMoveSearchTiming& t)
        {
            sum += t.endNs - t.startNs;
            first = bAny ? std::min(first, t.startNs) : t.startNs;
            last = bAny ? std::max(last, t.endNs) : t.endNs;
            bAny = true;
        }
        std::int64_t Span() const { return bAny ? last - first : 0; }
    };

    static std::int64_t NowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static void Hook(const TFirstMoveSearchTiming& t)
    {
        TFirstMoveTimes& self = Instance();
        const std::lock_guard<std::mutex> lock(self.m_mutex);
        self.m_searches.push_back(t);
    }

    mutable std::mutex m_mutex;
    std::vector<TFirstMoveSearchTiming> m_searches;
    std::int64_t m_startNs = 0;
};

} // namespace solve_bench
