// Throughput of the temporary register: inserts and probes from several
// search threads at once, on a register shared by all of them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "registers/temporary/aggregated_register.h"

namespace {

constexpr int kPositions = 1 << 18;

// Distinct positions: two kings and up to three men spread by the index.
const std::vector<TChessboard>& Positions()
{
    static const std::vector<TChessboard> positions = [] {
        std::vector<TChessboard> out(kPositions);
        for (int i = 0; i < kPositions; ++i) {
            TChessboard& p = out[i];
            std::memset(p.m_aBoard, 0, 64);
            p.m_aBoard[62] = WHITE_KING;
            p.m_aBoard[63] = BLACK_KING;
            p.m_aBoard[i % 62] = WHITE_ROOK;
            const int q = (i / 62) % 62;
            if (q != i % 62)
                p.m_aBoard[q] = BLACK_PAWN;
            const int n = (i / (62 * 62)) % 62;
            if (p.m_aBoard[n] == 0)
                p.m_aBoard[n] = WHITE_KNIGHT;
        }
        return out;
    }();
    return positions;
}

std::unique_ptr<TAggregatedTemporaryChessboardRegister> g_register;

void SetUpRegister(bool filled)
{
    g_register = std::make_unique<TAggregatedTemporaryChessboardRegister>();
    g_register->ResizeBuckets(kLargeRegisterBuckets, true);
    g_register->SetEntryLimit(4 * kPositions);
    if (filled)
        for (int i = 0; i < kPositions; ++i)
            g_register->Insert(static_cast<WORD>(5 + 2 * (i % 8)), Positions()[i], (i & 1) != 0);
}

// Each thread stores mates and no-mates of its own stride of positions.
void BM_RegisterInsert(benchmark::State& state)
{
    const auto& positions = Positions();
    if (state.thread_index() == 0)
        SetUpRegister(false);
    int i = state.thread_index() * 7919;
    for (auto _ : state) {
        g_register->Insert(static_cast<WORD>(5 + 2 * (i % 8)), positions[i % kPositions], (i & 1) != 0);
        i += 13;
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0)
        state.counters["entries"] = g_register->GetCount();
}
BENCHMARK(BM_RegisterInsert)->ThreadRange(1, 8)->UseRealTime();

// Probes of a filled register, about half of them hits.
void BM_RegisterFind(benchmark::State& state)
{
    const auto& positions = Positions();
    if (state.thread_index() == 0)
        SetUpRegister(true);
    TChessboard miss = positions[0];
    miss.m_aBoard[61] = BLACK_QUEEN;
    int i = state.thread_index() * 104729;
    for (auto _ : state) {
        const TChessboard& p = (i & 1) ? positions[i % kPositions] : miss;
        benchmark::DoNotOptimize(g_register->Find(9, p, 0x41, 0));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegisterFind)->ThreadRange(1, 8)->UseRealTime();

// The searches' mix: mostly probes, one store in eight, a doubtful store in
// thirty-two.
void BM_RegisterMixed(benchmark::State& state)
{
    const auto& positions = Positions();
    if (state.thread_index() == 0)
        SetUpRegister(true);
    int i = state.thread_index() * 15485863;
    for (auto _ : state) {
        const TChessboard& p = positions[static_cast<unsigned>(i) % kPositions];
        if ((i & 7) == 0)
            g_register->Insert(7, p, false);
        else if ((i & 31) == 1)
            g_register->InsertDoubtful(9, p, 0x41, static_cast<DWORD>(i & 3));
        else
            benchmark::DoNotOptimize(g_register->Find(9, p, 0x41, static_cast<DWORD>(i & 3)));
        i += 17;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RegisterMixed)->ThreadRange(1, 8)->UseRealTime();

} // namespace
