// Speed of the basic position operations.
#include <benchmark/benchmark.h>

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
