// Speed of the basic position operations, move generation and make-move.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "perft_driver.h"
#include "board/chessboard.h"

static void BM_CopyPosition(benchmark::State& state)
{
    TChessboard board;
    SetupInitialPosition(board);
    TChessboard slots[2];
    int i = 0;
    for (auto _ : state) {
        slots[i ^= 1] = board;
        benchmark::DoNotOptimize(slots);
    }
}
BENCHMARK(BM_CopyPosition);

namespace {
const std::string kFixture = std::string(TQ_FIXTURES_DIR) + "/perft.tsv";
}

// Legal move lists of a middle-game position (generators and filter).
static void BM_LegalMovesKiwipete(benchmark::State& state)
{
    perft::TRoot root;
    if (!perft::SetUp(root, "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1)) {
        state.SkipWithError("bad FEN");
        return;
    }
    TMove moves[kMaxMoves] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(perft::LegalMoves(root.board, moves));
}
BENCHMARK(BM_LegalMovesKiwipete);

// Every fixture row, the larger ones included; nodes per second reported as
// the "nodes" rate (leaves counted in bulk at the last ply).
static void BM_PerftFixtureRow(benchmark::State& state)
{
    const auto rows = perft::ReadRows(kFixture);
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= rows.size()) {
        state.SkipWithError("no such row");
        return;
    }
    const auto& row = rows[index];
    perft::TRoot root;
    if (!perft::SetUp(root, row.fen, row.depth)) {
        state.SkipWithError("bad FEN");
        return;
    }
    std::uint64_t nodes = 0;
    std::uint64_t refused = 0;
    for (auto _ : state) {
        nodes = perft::Count(root.board, row.depth, refused);
        benchmark::DoNotOptimize(nodes);
    }
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    state.counters["match"] = (nodes == row.nodes && refused == 0) ? 1 : 0;
    state.SetLabel(row.fen.substr(0, 20) + " d" + std::to_string(row.depth));
}
BENCHMARK(BM_PerftFixtureRow)->DenseRange(0, 26)->Unit(benchmark::kMillisecond)->Iterations(1);
