// Throughput of the LZ4-format codec on data shaped like register dumps.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "registers/temporary/lz4_codec.h"

namespace {

// 68-byte entries: a sparse 64-square board (a dozen men on random squares)
// and a 4-byte verdict word, like the entries of a register dump.
std::vector<std::uint8_t> DumpLikeData(std::size_t bytes)
{
    // The draw below takes rng() % 12, so the modulus must change together with the length of this
    // table.
    static const std::uint8_t men[] = {0x41, 0x81, 0x42, 0x82, 0x4C, 0x8C, 0x48, 0x88, 0x44, 0x84, 0x50, 0x90};
    // The fixed seed gives the same bytes on every run, which keeps times and ratios comparable
    // between runs and between the codecs.
    std::mt19937 rng(17);
    std::vector<std::uint8_t> data;
    // Whole entries are appended until the size is reached, so the data can overshoot by up to 67
    // bytes; the extra 68 avoid a reallocation.
    data.reserve(bytes + 68);
    while (data.size() < bytes) {
        std::uint8_t entry[68] = {};
        // Squares may repeat, a later man then replacing an earlier one, so an entry holds at most
        // twelve men.
        for (int k = 0; k < 12; ++k)
            entry[rng() % 64] = men[rng() % 12];
        // Only two bytes of the last word vary, 0 to 15 and 0 to 1; bytes 66 and 67 stay zero.
        entry[64] = static_cast<std::uint8_t>(rng() % 16);
        entry[65] = static_cast<std::uint8_t>(rng() % 2);
        data.insert(data.end(), entry, entry + 68);
    }
    // Cuts the last entry to the exact size: for 1048576 bytes, 15421 entries give 1048628, and 52
    // bytes are dropped.
    data.resize(bytes);
    return data;
}

std::vector<std::uint8_t> RandomData(std::size_t bytes)
{
    std::mt19937 rng(3);
    std::vector<std::uint8_t> data(bytes);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(rng());
    return data;
}

// The input is built before the call, so its generation is not timed. The ratio is packed size
// over input size, smaller being better, and needs a non-empty input.
template <class Compress>
void RunCompress(benchmark::State& state, const std::vector<std::uint8_t>& in, Compress compress)
{
    TLZ4Buffer out;
    for (auto _ : state) {
        compress(in.data(), in.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
    state.counters["ratio"] = static_cast<double>(out.size()) / static_cast<double>(in.size());
}

void BM_CompressStandardDump(benchmark::State& state)
{
    RunCompress(state, DumpLikeData(static_cast<std::size_t>(state.range(0))), CompressLZ4Standard);
}
BENCHMARK(BM_CompressStandardDump)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_CompressExtendedDump(benchmark::State& state)
{
    RunCompress(state, DumpLikeData(static_cast<std::size_t>(state.range(0))), CompressLZ4e);
}
BENCHMARK(BM_CompressExtendedDump)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_CompressRandom(benchmark::State& state)
{
    RunCompress(state, RandomData(static_cast<std::size_t>(state.range(0))), CompressLZ4Standard);
}
BENCHMARK(BM_CompressRandom)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

void BM_CompressBlocksDump(benchmark::State& state)
{
    RunCompress(state, DumpLikeData(static_cast<std::size_t>(state.range(0))),
                [](const std::uint8_t* p, std::uint64_t n, TLZ4Buffer& out) { return CompressLZ4Blocks(p, n, out); });
}
// Real time makes the rate follow the wall clock instead of the processor time of the benchmark's
// own thread.
BENCHMARK(BM_CompressBlocksDump)->Arg(8 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

// Packing happens once, before the timed loop. The rate counts unpacked bytes, as the compression
// runs do, so the figures compare directly.
void BM_DecompressDump(benchmark::State& state)
{
    const auto in = DumpLikeData(static_cast<std::size_t>(state.range(0)));
    TLZ4Buffer packed, out;
    CompressLZ4Standard(in.data(), in.size(), packed);
    for (auto _ : state) {
        DecompressLZ4(packed.data(), packed.size(), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}
BENCHMARK(BM_DecompressDump)->Arg(8 << 20)->Unit(benchmark::kMillisecond);

} // namespace
