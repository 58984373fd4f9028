// Speed of the checking-move generators against generating every legal move
// and keeping the checks, and of the marked attack lists.
#include <benchmark/benchmark.h>

#include <string>

#include "perft_driver.h"
#include "board/attack_lists_marked.h"
#include "board/chessboard.h"

namespace {

// Middle-game positions with both colours to move.
const char* const kPositions[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq - 0 1",
};

} // namespace

// The argument is an index into kPositions, and the generator follows the side to move. Index 2 is
// the position of index 0 with Black to move, so those two runs put the White and Black generators
// on the same placement.
static void BM_CheckingMoves(benchmark::State& state)
{
    perft::TRoot root;
    if (!perft::SetUp(root, kPositions[state.range(0)], 1)) {
        state.SkipWithError("bad FEN");
        return;
    }
    const TChessboard& pos = root.board;
    TMove moves[kMaxMoves] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(pos.IsWhiteToMove() ? pos.GenerateWhiteCheckingMoves(moves)
                                                     : pos.GenerateBlackCheckingMoves(moves));
}
// DenseRange includes both ends, so 0 to 2 covers the three entries of kPositions; a position
// added there needs a higher end here to be timed.
BENCHMARK(BM_CheckingMoves)->DenseRange(0, 2);

// One iteration makes 128 calls, 64 squares for each colour, so divide the reported time by 128
// for the mean cost of one list. The calls share the one entries buffer.
static void BM_MarkedAttackListsAllSquares(benchmark::State& state)
{
    perft::TRoot root;
    if (!perft::SetUp(root, kPositions[0], 1)) {
        state.SkipWithError("bad FEN");
        return;
    }
    BYTE entries[kMaxMarkedAttackEntries] = {};
    for (auto _ : state)
        for (int sq = 0; sq < 64; ++sq) {
            benchmark::DoNotOptimize(
                root.board.ListWhiteAttackersExceptKingMarkPinnedWithXRays(SquareFile(sq), SquareRank(sq), entries));
            benchmark::DoNotOptimize(
                root.board.ListBlackAttackersExceptKingMarkPinnedWithXRays(SquareFile(sq), SquareRank(sq), entries));
        }
}
BENCHMARK(BM_MarkedAttackListsAllSquares);
