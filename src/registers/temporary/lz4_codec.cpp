// Compression side of the LZ4-format codec: a greedy LZ77 matcher over hash
// chains, writing LZ4 block sequences.
#include "registers/temporary/lz4_codec.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>

#include "platform/system_info.h"

namespace {

std::uint32_t Load32(const std::uint8_t* p)
{
    std::uint32_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

std::uint64_t Load64(const std::uint8_t* p)
{
    std::uint64_t x;
    std::memcpy(&x, p, sizeof x);
    return x;
}

void Store32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The two flavours differ in how far back a match may reach and how long the
// hash chains may grow.
struct TFlavour {
    bool bExtended;
    std::uint32_t nMaxDistance; // farthest offset written
    std::size_t nChainCap;      // a chain this long is cut before it grows
    std::size_t nChainKeep;     // to its newest entries
};
constexpr TFlavour kStandard{false, 0xFFFF, 2048, 2032};
constexpr TFlavour kExtended{true, 0xFFFFFF, 4096, 4064};

// Input positions of one hash value, oldest first. Dropping old entries only
// moves the head; the storage is compacted once the dead part dominates.
struct THashChain {
    std::vector<std::uint32_t> v;
    std::size_t head = 0;

    std::size_t Size() const { return v.size() - head; }
    void Compact()
    {
        if (head > 0 && head >= v.size() / 2) {
            v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(head));
            head = 0;
        }
    }
};

constexpr std::size_t kHashBuckets = 65536;

std::uint32_t HashOf(std::uint32_t x) { return (x ^ (x >> 15)) & 0xFFFF; }

// Worst-case container size for n input bytes: literals cost one byte each,
// plus one length byte per 255 of a long literal run and the token and length
// bytes of the last sequence; a match never costs more than the bytes it
// replaces. Covers inputs below 40 bytes, where the rough n * 105 / 100 + 16
// bound is too small.
std::uint64_t CompressBound(std::uint64_t n)
{
    return std::max(n * 105 / 100 + 16, LZ4_HEADER_SIZE + n + n / 255 + 16);
}

// Bounded writer over the output buffer; a write that would not fit sets a
// failure flag instead (the bound above makes that unreachable).
class TSequenceWriter {
public:
    explicit TSequenceWriter(TLZ4Buffer& out) : m_out(out) {}

    void Byte(std::uint8_t b)
    {
        if (m_pos < m_out.size())
            m_out[m_pos++] = b;
        else
            m_bOverflow = true;
    }
    void Bytes(const std::uint8_t* p, std::size_t n)
    {
        if (n == 0)
            return;
        if (n > m_out.size() - m_pos) {
            m_bOverflow = true;
            return;
        }
        std::memcpy(m_out.data() + m_pos, p, n);
        m_pos += n;
    }
    // Length extension bytes: 255 while at least 255 remain, then the rest.
    void Length(std::uint64_t n)
    {
        while (n >= 255 && !m_bOverflow) {
            Byte(255);
            n -= 255;
        }
        Byte(static_cast<std::uint8_t>(n));
    }

    void Sequence(const std::uint8_t* pLiterals, std::uint64_t nLiterals, std::uint64_t nMatch,
                  std::uint32_t nDistance, bool bExtended)
    {
        const std::uint64_t matchCode = nMatch - 4;
        Byte(static_cast<std::uint8_t>((std::min<std::uint64_t>(nLiterals, 15) << 4) |
                                       std::min<std::uint64_t>(matchCode, 15)));
        Literals(pLiterals, nLiterals);
        if (!bExtended) {
            Byte(static_cast<std::uint8_t>(nDistance));
            Byte(static_cast<std::uint8_t>(nDistance >> 8));
            if (matchCode >= 15)
                Length(matchCode - 15);
            return;
        }
        // Extended: the match length comes before the offset, and the X byte
        // of a long match says whether the offset takes a third byte.
        const bool bWide = nDistance > 0xFFFF;
        if (matchCode >= 15) {
            const std::uint64_t extra = nMatch - 19;
            Byte(static_cast<std::uint8_t>(std::min<std::uint64_t>(extra, 127) | (bWide ? 0x80 : 0)));
            if (extra >= 127)
                Length(nMatch - 146);
        }
        Byte(static_cast<std::uint8_t>(nDistance));
        Byte(static_cast<std::uint8_t>(nDistance >> 8));
        if (bWide)
            Byte(static_cast<std::uint8_t>(nDistance >> 16));
    }

    void LastSequence(const std::uint8_t* pLiterals, std::uint64_t nLiterals)
    {
        Byte(static_cast<std::uint8_t>(std::min<std::uint64_t>(nLiterals, 15) << 4));
        Literals(pLiterals, nLiterals);
    }

    std::size_t Position() const { return m_pos; }
    void Seek(std::size_t pos) { m_pos = pos; }
    bool Overflow() const { return m_bOverflow; }

private:
    void Literals(const std::uint8_t* p, std::uint64_t n)
    {
        if (n >= 15)
            Length(n - 15);
        Bytes(p, static_cast<std::size_t>(n));
    }

    TLZ4Buffer& m_out;
    std::size_t m_pos = 0;
    bool m_bOverflow = false;
};

// Number of equal bytes at a and b, at least `known`, at most `limit`.
std::uint64_t MatchLength(const std::uint8_t* a, const std::uint8_t* b, std::uint64_t known, std::uint64_t limit)
{
    std::uint64_t n = known;
    while (n + 8 <= limit) {
        const std::uint64_t diff = Load64(a + n) ^ Load64(b + n);
        if (diff != 0)
            return n + static_cast<std::uint64_t>(__builtin_ctzll(diff) / 8);
        n += 8;
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

// The sequences of one block, after the header; false when they would not fit.
bool WriteSequences(const std::uint8_t* in, std::uint64_t size, TSequenceWriter& w, const TFlavour& fl)
{
    std::vector<THashChain> chains(kHashBuckets);
    const std::uint64_t window = std::uint64_t(fl.nMaxDistance) + 1;

    std::uint64_t pos = 0, literalStart = 0, entered = 0, lastPrune = 0;
    while (pos < size) {
        // Every position below pos goes into its chain (those inside a match
        // too); positions without four bytes behind them are never looked up.
        for (; entered < pos; ++entered) {
            if (size - entered < 4)
                continue;
            THashChain& chain = chains[HashOf(Load32(in + entered))];
            if (chain.Size() >= fl.nChainCap) {
                chain.head = chain.v.size() - fl.nChainKeep;
                chain.Compact();
            }
            chain.v.push_back(static_cast<std::uint32_t>(entered));
        }
        if (pos - lastPrune > window - 1) {
            for (THashChain& chain : chains) {
                while (chain.head < chain.v.size() && pos - chain.v[chain.head] >= window)
                    ++chain.head;
                chain.Compact();
            }
            lastPrune = pos;
        }

        const std::uint64_t remaining = size - pos;
        std::uint64_t bestLength = 0, bestDistance = 0;
        std::uint32_t bestTail = 0;
        if (remaining >= 4) {
            const std::uint32_t x = Load32(in + pos);
            const THashChain& chain = chains[HashOf(x)];
            for (std::size_t i = chain.v.size(); i-- > chain.head;) {
                const std::uint64_t c = chain.v[i];
                const std::uint64_t d = pos - c;
                if (d > fl.nMaxDistance)
                    break;
                if (d < 4 || Load32(in + c) != x)
                    continue;
                // A short-distance match never outgrows its distance, so the
                // decoder's chunked copies never overlap their own output.
                const std::uint64_t limit = (d < 16 && d < remaining) ? d : remaining;
                if (limit <= bestLength)
                    continue;
                // To beat the best, a candidate must agree on the four bytes
                // ending one past the best length: a cheap test before the
                // full comparison.
                if (bestLength >= 4 && Load32(in + c + bestLength - 3) != bestTail)
                    continue;
                const std::uint64_t length = MatchLength(in + c, in + pos, 4, limit);
                if (fl.bExtended && d > 0xFFFF && length < 19)
                    continue;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = d;
                    if (bestLength < remaining)
                        bestTail = Load32(in + pos + bestLength - 3);
                    if (bestLength == remaining)
                        break;
                }
            }
        }

        if (bestLength > 0) {
            w.Sequence(in + literalStart, pos - literalStart, bestLength, static_cast<std::uint32_t>(bestDistance),
                       fl.bExtended);
            if (w.Overflow())
                return false;
            pos += bestLength;
            literalStart = pos;
        } else {
            ++pos;
        }
    }
    w.LastSequence(in + literalStart, size - literalStart);
    return !w.Overflow();
}

bool CompressOneBlock(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output, const TFlavour& fl,
                      bool bShrink)
{
    output.clear();
    if (nSize > LZ4_MAX_DATA_SIZE || (nSize > 0 && pInput == nullptr))
        return false;
    try {
        const std::uint64_t bound = CompressBound(nSize);
        if (bound > output.max_size())
            return false;
        output.resize(static_cast<std::size_t>(bound));
        std::memcpy(output.data(), fl.bExtended ? "LZ4e" : "LZ4 ", 4);
        Store32(output.data() + 4, static_cast<std::uint32_t>(nSize));
        Store32(output.data() + 8, 0);
        Store32(output.data() + 12, 0);

        TSequenceWriter w(output);
        w.Seek(LZ4_HEADER_SIZE);
        if (!WriteSequences(pInput, nSize, w, fl) || w.Position() > LZ4_MAX_DATA_SIZE) {
            TLZ4Buffer().swap(output);
            return false;
        }
        Store32(output.data() + 8, static_cast<std::uint32_t>(w.Position()));
        output.resize(w.Position());
        if (bShrink) {
            try {
                output.shrink_to_fit();
            } catch (const std::bad_alloc&) {
                // the larger buffer stays in use
            }
        }
        return true;
    } catch (const std::bad_alloc&) {
        TLZ4Buffer().swap(output);
        return false;
    }
}

} // namespace

bool CompressLZ4Standard(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output)
{
    return CompressOneBlock(pInput, nSize, output, kStandard, true);
}

bool CompressLZ4e(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output)
{
    return CompressOneBlock(pInput, nSize, output, kExtended, true);
}

bool CompressLZ4eNoShrink(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output)
{
    return CompressOneBlock(pInput, nSize, output, kExtended, false);
}

bool CompressLZ4Block(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output, bool bExtended)
{
    return CompressOneBlock(pInput, nSize, output, bExtended ? kExtended : kStandard, true);
}

bool CompressToLZ4Container(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output)
{
    if (nSize > LZ4_MAX_DATA_SIZE) {
        output.clear();
        return false;
    }
    if (nSize > LZ4_PARALLEL_THRESHOLD && platform::GetProcessorCount(false, true) > 1)
        return CompressLZ4Blocks(pInput, nSize, output);
    return CompressLZ4Standard(pInput, nSize, output);
}

void RunLZ4BlockThreads(std::size_t nCount, const std::function<void(std::size_t)>& body,
                        const TLZ4ThreadStarter& startThread)
{
    std::vector<std::thread> threads;
    threads.reserve(nCount);
    try {
        for (std::size_t i = 0; i < nCount; ++i) {
            std::function<void()> job = [&body, i] { body(i); };
            threads.push_back(startThread ? startThread(std::move(job)) : std::thread(std::move(job)));
        }
    } catch (...) {
        // A std::thread destroyed while joinable ends the program: wait for
        // the workers already running before the failure travels on.
        for (std::thread& t : threads)
            if (t.joinable())
                t.join();
        throw;
    }
    for (std::thread& t : threads)
        if (t.joinable())
            t.join();
}

bool CompressLZ4Blocks(const std::uint8_t* pInput, std::uint64_t nSize, TLZ4Buffer& output, std::uint64_t nBlocks)
{
    if (nSize > LZ4_MAX_DATA_SIZE || (nSize > 0 && pInput == nullptr)) {
        output.clear();
        return false;
    }
    std::uint64_t n = nBlocks != 0 ? nBlocks : platform::GetProcessorCount(false, true);
    n = std::clamp<std::uint64_t>(n, 1, LZ4_MAX_DATA_SIZE);

    // Blocks of ceil(size / n) bytes rounded up to 16, the last one taking the
    // rest. With very many cores for the input, fewer blocks are made rather
    // than empty ones.
    std::uint64_t blockSize = (nSize + n - 1) / n;
    blockSize = (blockSize + 15) / 16 * 16;
    const std::uint64_t count = blockSize == 0 ? 1 : (nSize + blockSize - 1) / blockSize;

    std::vector<TLZ4Buffer> blocks;
    std::vector<char> blockOk;
    try {
        blocks.resize(static_cast<std::size_t>(count));
        blockOk.assign(static_cast<std::size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        output.clear();
        return false;
    }
    RunLZ4BlockThreads(static_cast<std::size_t>(count), [&](std::size_t i) {
        const std::uint64_t first = i * blockSize;
        const std::uint64_t length = std::min(blockSize, nSize - first);
        try {
            blockOk[i] = CompressLZ4Block(pInput + first, length, blocks[i], false) ? 1 : 0;
        } catch (...) {
            // an exception leaving a thread would end the program; the block fails instead
            blockOk[i] = 0;
        }
    });

    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (!blockOk[i] || blocks[i].empty()) {
            output.clear();
            return false;
        }
        sum += blocks[i].size();
    }
    if (sum > LZ4_MAX_DATA_SIZE) {
        output.clear();
        return false;
    }
    try {
        output.resize(static_cast<std::size_t>(LZ4_MULTI_HEADER_SIZE + sum));
    } catch (const std::bad_alloc&) {
        output.clear();
        return false;
    }
    std::memset(output.data(), 0, LZ4_MULTI_HEADER_SIZE);
    std::memcpy(output.data(), "lz4 ", 4);
    Store32(output.data() + 4, static_cast<std::uint32_t>(nSize));
    Store32(output.data() + 8, static_cast<std::uint32_t>(sum));
    Store32(output.data() + 12, static_cast<std::uint32_t>(count));
    std::size_t at = LZ4_MULTI_HEADER_SIZE;
    for (TLZ4Buffer& block : blocks) {
        std::memcpy(output.data() + at, block.data(), block.size());
        at += block.size();
        TLZ4Buffer().swap(block);
    }
    return true;
}
