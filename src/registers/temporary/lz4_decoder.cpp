// Decoding side of the LZ4-format codec. Containers come from files, so every
// size and every sequence is checked before it is used.
#include <algorithm>
#include <cstring>
#include <new>

#include "registers/byte_order.h"
#include "registers/temporary/lz4_codec.h"

namespace {

// Each input byte of a sequence stream yields fewer than 255 output bytes (a
// 255 length byte), so a declared size above this is a damaged header.
std::uint64_t MaxExpansion(std::uint64_t nStreamBytes) { return nStreamBytes * 255; }

// Where empty output goes: decoding writes nothing, but wants a valid pointer.
std::uint8_t g_emptyOutput;

// Reads length extension bytes (255 continues) and adds them to n.
bool ReadLength(const std::uint8_t* in, std::uint64_t end, std::uint64_t& ip, std::uint64_t& n)
{
    for (;;) {
        if (ip >= end)
            return false;
        const std::uint8_t b = in[ip++];
        n += b;
        if (b != 255)
            return true;
    }
}

// Decodes the sequences in[0..end) into exactly nSize bytes at out. Any
// sequence that reads past the end, writes past nSize, or reaches back before
// the start of the output makes the stream invalid.
bool DecodeSequences(const std::uint8_t* in, std::uint64_t end, std::uint8_t* out, std::uint64_t nSize, bool bExtended)
{
    std::uint64_t ip = 0, op = 0;
    for (;;) {
        if (ip >= end)
            return false; // even an empty last sequence has its token
        const std::uint8_t token = in[ip++];

        std::uint64_t literals = token >> 4;
        if (literals == 15 && !ReadLength(in, end, ip, literals))
            return false;
        if (literals > end - ip || literals > nSize - op)
            return false;
        std::memcpy(out + op, in + ip, static_cast<std::size_t>(literals));
        ip += literals;
        op += literals;
        if (ip == end)
            break; // the last sequence carries literals only

        std::uint64_t match = (token & 15u) + 4;
        bool bWideOffset = false;
        if (bExtended && (token & 15u) == 15) {
            const std::uint8_t x = in[ip++];
            bWideOffset = (x & 0x80) != 0;
            match = 19 + (x & 127u);
            if ((x & 127u) == 127 && !ReadLength(in, end, ip, match))
                return false;
        }
        const std::uint64_t offsetBytes = bWideOffset ? 3 : 2;
        if (end - ip < offsetBytes)
            return false;
        std::uint64_t offset = std::uint64_t(in[ip]) | std::uint64_t(in[ip + 1]) << 8;
        if (bWideOffset)
            offset |= std::uint64_t(in[ip + 2]) << 16;
        ip += offsetBytes;
        if (!bExtended && (token & 15u) == 15 && !ReadLength(in, end, ip, match))
            return false;

        if (offset == 0 || offset > op || match > nSize - op)
            return false;
        // Copy in pieces no longer than the offset, so no piece overlaps its
        // own source; a short offset repeats its pattern as LZ77 requires.
        while (match > 0) {
            const std::uint64_t piece = std::min(match, offset);
            std::memcpy(out + op, out + op - offset, static_cast<std::size_t>(piece));
            op += piece;
            match -= piece;
        }
    }
    return op == nSize;
}

bool IsSingleBlockMagic(const std::uint8_t* p) { return p[0] == 'L' && p[1] == 'Z' && p[2] == '4'; }
bool IsMultiBlockMagic(const std::uint8_t* p)
{
    return p[0] == 'l' && p[1] == 'z' && p[2] == '4' && (p[3] == ' ' || p[3] == 'e');
}

// Header of one single-block container: its declared size and the end of its
// sequences, checked against the bytes available.
struct TBlockHeader {
    std::uint64_t nSize = 0;
    std::uint64_t nEnd = 0; // container length used for the sequences
    bool bExtended = false;
};

bool ReadBlockHeader(const std::uint8_t* p, std::uint64_t nAvailable, TBlockHeader& h)
{
    if (nAvailable < LZ4_HEADER_SIZE || !IsSingleBlockMagic(p))
        return false;
    h.bExtended = p[3] == 'e';
    h.nSize = ReadLittleEndian32(p + (p[3] == '2' ? 12 : 4));
    // The container size in the header, when present, marks the end of the
    // sequences; one beyond the bytes available is a truncated container.
    const std::uint64_t declared = p[3] == '2' ? 0 : ReadLittleEndian32(p + 8);
    if (declared == 0)
        h.nEnd = nAvailable;
    else if (declared > LZ4_HEADER_SIZE && declared <= nAvailable)
        h.nEnd = declared;
    else
        return false;
    if (h.nEnd <= LZ4_HEADER_SIZE || h.nSize > MaxExpansion(h.nEnd - LZ4_HEADER_SIZE))
        return false;
    return true;
}

struct TMultiHeader {
    std::uint64_t nSize = 0;
    std::uint64_t nEnd = 0;
    std::uint64_t nBlocks = 0;
};

bool ReadMultiHeader(const std::uint8_t* p, std::uint64_t nLength, TMultiHeader& h)
{
    if (nLength < LZ4_MULTI_HEADER_SIZE || !IsMultiBlockMagic(p))
        return false;
    h.nSize = ReadLittleEndian32(p + 4);
    const std::uint64_t sum = ReadLittleEndian32(p + 8);
    h.nBlocks = ReadLittleEndian32(p + 12);
    h.nEnd = LZ4_MULTI_HEADER_SIZE + sum;
    // Every block is a container of at least a header and a token.
    return h.nEnd <= nLength && h.nBlocks >= 1 && h.nBlocks <= sum / (LZ4_HEADER_SIZE + 1) &&
           h.nSize <= MaxExpansion(sum);
}

// Checks the headers, asks `acquire` for the output memory of the declared
// size (null: refused) and decodes into it.
template <class Acquire>
bool DecodeContainer(const std::uint8_t* c, std::uint64_t nLength, std::uint64_t nMaxSize, Acquire acquire,
                     std::uint64_t& nSize)
{
    nSize = 0;
    if (c == nullptr || nLength < 4)
        return false;

    if (IsMultiBlockMagic(c)) {
        TMultiHeader mh;
        if (!ReadMultiHeader(c, nLength, mh) || mh.nSize > nMaxSize)
            return false;
        std::uint8_t* out = acquire(mh.nSize);
        if (out == nullptr)
            return false;
        std::uint64_t ip = LZ4_MULTI_HEADER_SIZE, op = 0;
        for (std::uint64_t i = 0; i < mh.nBlocks; ++i) {
            TBlockHeader bh;
            if (!ReadBlockHeader(c + ip, mh.nEnd - ip, bh) || bh.nSize > mh.nSize - op)
                return false;
            if (!DecodeSequences(c + ip + LZ4_HEADER_SIZE, bh.nEnd - LZ4_HEADER_SIZE, out + op, bh.nSize,
                                 bh.bExtended))
                return false;
            ip += bh.nEnd;
            op += bh.nSize;
        }
        if (ip != mh.nEnd || op != mh.nSize)
            return false;
        nSize = mh.nSize;
        return true;
    }

    TBlockHeader bh;
    if (!ReadBlockHeader(c, nLength, bh) || bh.nSize > nMaxSize)
        return false;
    std::uint8_t* out = acquire(bh.nSize);
    if (out == nullptr)
        return false;
    if (!DecodeSequences(c + LZ4_HEADER_SIZE, bh.nEnd - LZ4_HEADER_SIZE, out, bh.nSize, bh.bExtended))
        return false;
    nSize = bh.nSize;
    return true;
}

} // namespace

bool DecompressLZ4(const std::uint8_t* pContainer, std::uint64_t nLength, TLZ4Buffer& output, std::uint64_t nMaxSize)
{
    std::uint64_t size = 0;
    bool ok = false;
    try {
        ok = DecodeContainer(
            pContainer, nLength, std::min(nMaxSize, LZ4_MAX_DATA_SIZE),
            [&output](std::uint64_t n) -> std::uint8_t* {
                output.resize(static_cast<std::size_t>(n));
                return n == 0 ? &g_emptyOutput : output.data();
            },
            size);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    if (!ok)
        TLZ4Buffer().swap(output);
    return ok;
}

bool DecompressLZ4(const std::uint8_t* pContainer, std::uint64_t nLength, std::uint8_t* pOutput,
                   std::uint64_t nCapacity, std::uint64_t& nSize)
{
    return DecodeContainer(
        pContainer, nLength, std::min(nCapacity, LZ4_MAX_DATA_SIZE),
        [pOutput](std::uint64_t n) -> std::uint8_t* { return n == 0 ? &g_emptyOutput : pOutput; },
        nSize);
}

bool GetLZ4UncompressedSize(const std::uint8_t* pContainer, std::uint64_t nLength, std::uint64_t& nSize)
{
    nSize = 0;
    if (pContainer == nullptr || nLength < 4)
        return false;
    if (IsMultiBlockMagic(pContainer)) {
        TMultiHeader mh;
        if (!ReadMultiHeader(pContainer, nLength, mh))
            return false;
        nSize = mh.nSize;
        return true;
    }
    TBlockHeader bh;
    if (!ReadBlockHeader(pContainer, nLength, bh))
        return false;
    nSize = bh.nSize;
    return true;
}
