// solve-bench --sweep: the soundness sweep of the forced-mate passes over the
// rows of a fixture file (ffm_pass_sweep.h): on one thread the pass entry
// runs for every legal first move; on more threads the whole solve runs with
// the pass forced, and every pass answer is checked. One line per row and
// a total; the exit code is 1 when a pass answered 1 for a move that is no key.
#pragma once

#include <chrono>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ffm_pass_sweep.h"

namespace solve_bench {

struct TSweepOptions {
    int threads = 1;
    int levels = 2;          // multithreading levels of the solves on more threads
    int ffmLevel = -1;       // -1 every level 0-9
    int verify = 2;          // 2 every value
    std::set<int> onlyMoves; // the rows' n to take; empty: all
};

inline std::set<int> ParseMoveSet(const std::string& text)
{
    std::set<int> moves;
    std::istringstream words(text);
    for (std::string word; std::getline(words, word, ',');)
        if (!word.empty())
            moves.insert(std::atoi(word.c_str()));
    return moves;
}

inline int RunSweep(const std::string& file, const TSweepOptions& o)
{
    const auto rows = matesearch::LoadDirectMatesFrom(file);
    ffmsweep::TSweepCounts total;
    std::set<std::string> rowsWithPassKeys;
    int rowCount = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& row : rows) {
        if (!o.onlyMoves.empty() && o.onlyMoves.count(row.n) == 0)
            continue;
        ++rowCount;
        ffmsweep::TSweepCounts counts;
        std::set<std::string> keys;
        for (int level = 0; level <= 9; ++level) {
            if (o.ffmLevel >= 0 && level != o.ffmLevel)
                continue;
            for (const signed char verify : ffmsweep::kVerifyValues) {
                if (o.verify != 2 && verify != o.verify)
                    continue;
                const ffmsweep::TSweepCounts one = o.threads <= 1
                                                       ? ffmsweep::SweepRowDirect(row, level, verify)
                                                       : ffmsweep::SweepRowBySolve(row, level, verify, o.threads, o.levels);
                counts.Add(one);
                keys.insert(one.keysFound.begin(), one.keysFound.end());
            }
        }
        std::cout << row.fen << '\t' << row.n << "\tpasses " << counts.passes << "\tanswered 1: " << counts.mates
                  << "\tfalse keys " << counts.falseKeys << "\tkeys by passes:";
        for (const std::string& key : keys)
            std::cout << ' ' << key;
        std::cout << std::endl;
        for (const std::string& fault : counts.faults)
            std::cout << "  FAULT " << fault << std::endl;
        if (!keys.empty())
            rowsWithPassKeys.insert(row.fen);
        total.Add(counts);
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::cout << "rows " << rowCount << " passes " << total.passes << " answered 1: " << total.mates << " false keys "
              << total.falseKeys << " faults " << total.faults.size() << " rows with keys by passes "
              << rowsWithPassKeys.size() << " ms " << ms << std::endl;
    return total.falseKeys == 0 && total.faults.empty() ? 0 : 1;
}

} // namespace solve_bench
