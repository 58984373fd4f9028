/*
 * Counts register probes and stores in one shared table of atomic counters, a row per plies-left
 * value, and prints it at normal process exit. NoteProbe and NoteStore reach the table through
 * Table(), which creates it on first use, so a run that notes nothing prints nothing.
 */
#include "registers/temporary/probe_stats.h"

#if defined(TQ_REGISTER_PROBE_STATS)

#include <atomic>
#include <cstdio>

namespace regstats {
namespace {

constexpr int kRows = 64;
// Must cover every TProbeOutcome value, since NoteProbe uses the enum's number as column index.
constexpr int kOutcomes = 6;

struct TTable {
    std::atomic<std::uint64_t> probes[kRows][kOutcomes] = {};
    std::atomic<std::uint64_t> stores[kRows][2] = {}; // [no mate, mate]
    std::atomic<std::uint64_t> newEntries[kRows] = {};

    ~TTable() { Print(); }

    void Print() const
    {
        std::fprintf(stderr, "register probes by plies left\n"
                             "plies\tprobes\tabsent\tundecided\tmate\tnomate\tdoubtful\tlonger\thit%%\tstores\tmate\tnomate\tnew\n");
        for (int p = 0; p < kRows; ++p) {
            std::uint64_t n[kOutcomes];
            std::uint64_t total = 0;
            for (int o = 0; o < kOutcomes; ++o)
                total += n[o] = probes[p][o].load();
            const std::uint64_t s0 = stores[p][0].load(), s1 = stores[p][1].load();
            // Testing newEntries is unnecessary: NoteStore counts a store with each new entry.
            if (total == 0 && s0 + s1 == 0)
                continue;
            // Absent (0) and Undecided (1) are no hits: 10 absent and 30 mate give 75.0%.
            const std::uint64_t hits = n[2] + n[3] + n[4] + n[5];
            std::fprintf(stderr, "%d\t%llu\t%llu\t%llu\t%llu\t%llu\t%llu\t%llu\t%.1f\t%llu\t%llu\t%llu\t%llu\n", p,
                         (unsigned long long)total, (unsigned long long)n[0], (unsigned long long)n[1],
                         (unsigned long long)n[2], (unsigned long long)n[3], (unsigned long long)n[4],
                         (unsigned long long)n[5], total ? 100.0 * hits / total : 0.0, (unsigned long long)(s0 + s1),
                         (unsigned long long)s1, (unsigned long long)s0, (unsigned long long)newEntries[p].load());
        }
    }
};

TTable& Table()
{
    static TTable table;
    return table;
}

// The last row gathers everything from 63 plies up, so 200 lands in row 63.
int Row(WORD plies) { return plies < kRows ? plies : kRows - 1; }

} // namespace

void NoteProbe(WORD plies, TProbeOutcome outcome)
{
    // Relaxed order suffices because no other data depends on these counters.
    Table().probes[Row(plies)][static_cast<int>(outcome)].fetch_add(1, std::memory_order_relaxed);
}

void NoteStore(WORD plies, bool bThereIsMate, bool bNewEntry)
{
    TTable& t = Table();
    t.stores[Row(plies)][bThereIsMate ? 1 : 0].fetch_add(1, std::memory_order_relaxed);
    if (bNewEntry)
        t.newEntries[Row(plies)].fetch_add(1, std::memory_order_relaxed);
}

} // namespace regstats

#endif
