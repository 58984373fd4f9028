// Time of the exhaustive mate search over the direct-mate fixture: every
// first move of White followed by the black node, per problem length.
#include <benchmark/benchmark.h>

#include "mate_search_setup.h"
#include "engine/runner/node_services_install.h"
#include "engine/search/nodes/white_node.h"

namespace {

// Every fixture problem of length n, each on a fresh problem and register.
void SolveFixtureRows(benchmark::State& state, int n, int pliesAtStart)
{
    InstallNodeServicesOnce();
    const auto rows = matesearch::LoadDirectMates();
    std::int64_t problems = 0;
    std::uint64_t nodes = 0;
    for (auto _ : state) {
        for (const auto& row : rows) {
            if (row.n != n)
                continue;
            matesearch::TSearchSetup setup;
            if (!setup.SetUp(row.fen, row.n, 2, pliesAtStart)) {
                state.SkipWithError("fixture position rejected");
                return;
            }
            benchmark::DoNotOptimize(setup.KeysFound());
            nodes += setup.problem->Run().m_counters.Nodes();
            ++problems;
        }
    }
    state.counters["problems"] = benchmark::Counter(static_cast<double>(problems), benchmark::Counter::kIsRate);
    state.counters["nodes"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

void BM_SolveMateInTwo(benchmark::State& state) { SolveFixtureRows(state, 2, 0); }
void BM_SolveMateInThree(benchmark::State& state) { SolveFixtureRows(state, 3, 0); }
void BM_SolveMateInFour(benchmark::State& state) { SolveFixtureRows(state, 4, 0); }
// The same searches placed inside a longer problem, so the register is used.
void BM_SolveMateInThreeWithRegister(benchmark::State& state) { SolveFixtureRows(state, 3, 11); }
void BM_SolveMateInFourWithRegister(benchmark::State& state) { SolveFixtureRows(state, 4, 11); }

} // namespace

BENCHMARK(BM_SolveMateInTwo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveMateInThree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveMateInFour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveMateInThreeWithRegister)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveMateInFourWithRegister)->Unit(benchmark::kMillisecond);
