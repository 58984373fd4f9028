// The program's own LZ4-format codec: self-describing containers of LZ4 block
// sequences, in the standard flavour ("LZ4 ", 2-byte offsets) and an extended
// one ("LZ4e") whose long matches may reach 16 MiB back with 3-byte offsets.
//
// Single-block container: magic "LZ4 " or "LZ4e", u32 uncompressed size, u32
// container size (header included), u32 0, then the sequences. Multi-block
// container: magic "lz4 ", u32 total uncompressed size, u32 sum of the block
// container sizes, u32 block count, 16 zero bytes, then the single-block
// containers back to back. All numbers little-endian.
//
// Unlike the published block format, a match may end at the very end of the
// data (followed by an empty last sequence); blocks made by other LZ4 writers
// decode all the same.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

using TLZ4Buffer = std::vector<std::uint8_t>;

// Neither the input of a compressor nor the output of the decoder may exceed
// the 32-bit sizes of the header.
constexpr std::uint64_t LZ4_MAX_DATA_SIZE = 0xFFFFFFFFull;
constexpr std::size_t LZ4_HEADER_SIZE = 16;
constexpr std::size_t LZ4_MULTI_HEADER_SIZE = 32;
// Inputs above this size are split into blocks compressed in parallel.
constexpr std::uint64_t LZ4_PARALLEL_THRESHOLD = 0x1FFFFF;

// Every compressor replaces the contents of `output` with the container and
// answers false (output emptied) on oversized input or a failed allocation.

// The entry used for register dumps: a multi-block container above 2 MiB on a
// machine with more than one core, else one standard block.
bool CompressToLZ4Container(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output);
// The codec's own name for the same entry.
inline bool CompressLZ4(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output)
{
    return CompressToLZ4Container(pInput, nSize, output);
}
// One "LZ4 " container.
bool CompressLZ4Standard(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output);
// One "LZ4e" container, its buffer shrunk to fit.
bool CompressLZ4e(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output);
// The same without releasing the spare capacity of the output buffer.
bool CompressLZ4eNoShrink(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output);
// One block of either flavour (the body of a worker of CompressLZ4Blocks).
bool CompressLZ4Block(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output, bool bExtended);
// The multi-block container, one standard block per thread. nBlocks 0 means
// one block per physical core. A worker thread that cannot be started raises
// std::system_error, after the threads already started have been joined.
bool CompressLZ4Blocks(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output,
                       std::uint64_t nBlocks = 0);

// Decodes a single- or multi-block container of nLength bytes. The sizes in its
// headers are checked against the container and against nMaxSize before any
// allocation; a damaged or truncated container gives false (output emptied),
// never a read or write outside the buffers.
bool DecompressLZ4(const std::uint8_t* pContainer, std::uint64_t nLength, TLZ4Buffer& output,
                   std::uint64_t nMaxSize = LZ4_MAX_DATA_SIZE);
// The same into the caller's memory: false when the data would not fit in
// nCapacity bytes. nSize receives the uncompressed size (0 on failure).
bool DecompressLZ4(const std::uint8_t* pContainer, std::uint64_t nLength, std::uint8_t* pOutput,
                   std::uint64_t nCapacity, std::uint64_t& nSize);
// The uncompressed size a container declares (false when its header is not one
// of ours or lies beyond nLength); nothing is decoded.
bool GetLZ4UncompressedSize(const std::uint8_t* pContainer, std::uint64_t nLength, std::uint64_t& nSize);

// Runs body(i) for i in 0..nCount-1, each on a thread of its own started with
// startThread (std::thread by default), and joins them all. When a start
// fails, the threads already running are joined before the error propagates.
using TLZ4ThreadStarter = std::function<std::thread(std::function<void()>)>;
void RunLZ4BlockThreads(std::size_t nCount, const std::function<void(std::size_t)>& body,
                        const TLZ4ThreadStarter& startThread = {});
