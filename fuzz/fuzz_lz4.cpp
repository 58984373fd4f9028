// LZ4 containers as read from dump files: the decoder of both flavours and
// of multi-block containers, and the size query.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "registers/temporary/lz4_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Enough for any container a fuzzer makes; larger ones must be refused.
    constexpr std::uint64_t kMaxSize = 1u << 24;
    TLZ4Buffer output;
    DecompressLZ4(data, size, output, kMaxSize);
    std::uint64_t declared = 0;
    GetLZ4UncompressedSize(data, size, declared);
    std::uint8_t small[256];
    std::uint64_t got = 0;
    DecompressLZ4(data, size, small, sizeof small, got);
    return 0;
}
