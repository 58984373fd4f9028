#include "registers/global/lzw_codec.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace RandomAccessLZWBuffer {

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;
// Slots of the encoder's table of strings: a power of two well above the
// largest dictionary (4096 entries) so that probes stay short.
constexpr std::size_t kChildSlots = 16384;

// Bytes (1-byte symbols) or 16-bit units that an entry's record takes in the
// string area: its length, its code and its symbols.
template <class S> constexpr std::uint32_t RecordSize(std::uint32_t length)
{
    return std::is_same_v<S, std::uint8_t> ? 3 + length : 2 + length;
}

constexpr std::uint32_t BitLength(std::uint32_t n)
{
    std::uint32_t bits = 0;
    while (n) {
        ++bits;
        n >>= 1;
    }
    return bits;
}

std::uint64_t ChildKey(std::uint32_t code, std::uint32_t symbol)
{
    return ((static_cast<std::uint64_t>(code) << 16) | symbol) + 1;
}

std::size_t ChildSlot(std::uint64_t key) { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 50); }
static_assert((1ull << (64 - 50)) == kChildSlots);

template <class S> void AddInitial(TLzwInitialDictionary<S>& dict, std::uint32_t prefixCode, S symbol)
{
    const std::uint32_t length = prefixCode == kNone ? 1 : dict.length[prefixCode] + 1;
    dict.prefix.push_back(prefixCode);
    dict.last.push_back(symbol);
    dict.first.push_back(prefixCode == kNone ? symbol : dict.first[prefixCode]);
    dict.length.push_back(length);
    if (prefixCode == kNone)
        dict.rootCode[symbol] = dict.count;
    dict.areaLength += RecordSize<S>(length);
    ++dict.count;
}

template <class S> void StartInitial(TLzwInitialDictionary<S>& dict, std::size_t blockSize, bool bPlain)
{
    dict = TLzwInitialDictionary<S>{};
    dict.limits = LzwLimitsFor(sizeof(S), blockSize);
    dict.bPlain = bPlain;
    dict.rootCode.assign(std::size_t{1} << (8 * sizeof(S)), kNone);
}

} // namespace

TLzwLimits LzwLimitsFor(std::size_t symbolSize, std::size_t blockSize)
{
    const bool bSmall = blockSize <= 8192;
    if (symbolSize == 1)
        return bSmall ? TLzwLimits{2048, 32765, 32767, 255} : TLzwLimits{4096, 65533, 65535, 255};
    return bSmall ? TLzwLimits{2048, 32766, 32767, 0} : TLzwLimits{4096, 65534, 65535, 0};
}

template <class S> void InitDictionaryPlain(TLzwInitialDictionary<S>& dict, std::size_t blockSize)
{
    StartInitial(dict, blockSize, true);
    const std::uint32_t symbols = std::is_same_v<S, std::uint8_t> ? 256 : 1024;
    for (std::uint32_t c = 0; c < symbols; ++c)
        AddInitial(dict, kNone, static_cast<S>(c));
}

template <class S> void InitDictionaryExtended(TLzwInitialDictionary<S>& dict, std::size_t blockSize)
{
    StartInitial(dict, blockSize, false);
    if constexpr (std::is_same_v<S, std::uint8_t>) {
        // [0]; [i], [i 255] for i = 1..20; [i] for i = 21..255; then 255 repeated 2..128 times.
        AddInitial<S>(dict, kNone, 0);
        for (std::uint32_t i = 1; i <= 20; ++i) {
            AddInitial(dict, kNone, static_cast<S>(i));
            AddInitial<S>(dict, dict.count - 1, 255);
        }
        for (std::uint32_t i = 21; i <= 255; ++i)
            AddInitial(dict, kNone, static_cast<S>(i));
        for (std::uint32_t k = 2; k <= 128; ++k)
            AddInitial<S>(dict, k == 2 ? dict.rootCode[255] : dict.count - 1, 255);
    } else {
        // 0xFFFF repeated 1..128 times (it sorts below every value); [0];
        // [i], [i 0xFFFF] for i = 1..20; [i] for i = 21..1023.
        for (std::uint32_t k = 1; k <= 128; ++k)
            AddInitial<S>(dict, k == 1 ? kNone : dict.count - 1, 0xFFFF);
        AddInitial<S>(dict, kNone, 0);
        for (std::uint32_t i = 1; i <= 20; ++i) {
            AddInitial(dict, kNone, static_cast<S>(i));
            AddInitial<S>(dict, dict.count - 1, 0xFFFF);
        }
        for (std::uint32_t i = 21; i <= 1023; ++i)
            AddInitial(dict, kNone, static_cast<S>(i));
    }
}

template <class S>
TLzwDictionary<S>::TLzwDictionary(const TLzwInitialDictionary<S>& initial)
    : m_initial(initial), m_prefix(initial.prefix), m_last(initial.last), m_first(initial.first),
      m_length(initial.length)
{
    const std::size_t entries = std::max<std::size_t>(initial.limits.maxEntries, initial.count);
    m_prefix.resize(entries);
    m_last.resize(entries);
    m_first.resize(entries);
    m_length.resize(entries);
    Restore();
}

// The entries of the initial dictionary are never overwritten: restoring is
// resetting the counts (the encoder also resets its table of strings).
template <class S> void TLzwDictionary<S>::Restore()
{
    m_count = m_initial.count;
    m_areaLength = m_initial.areaLength;
    m_width = BitLength(m_count);
    m_bound = 1u << m_width;
}

template <class S> void TLzwDictionary<S>::Add(std::uint32_t prefixCode, S symbol)
{
    const std::uint32_t code = m_count;
    m_prefix[code] = prefixCode;
    m_last[code] = symbol;
    m_first[code] = m_first[prefixCode];
    m_length[code] = m_length[prefixCode] + 1;
    m_areaLength += RecordSize<S>(m_length[code]);
    if (++m_count == m_bound) {
        ++m_width;
        m_bound <<= 1;
    }
}

template <class S> std::uint32_t TLzwDictionary<S>::FindChild(std::uint32_t code, S symbol) const
{
    const std::uint64_t key = ChildKey(code, symbol);
    for (std::size_t slot = ChildSlot(key);; slot = (slot + 1) & (kChildSlots - 1)) {
        const std::uint64_t entry = m_children[slot];
        if (entry == 0)
            return kNone;
        if ((entry >> 32) == key)
            return static_cast<std::uint32_t>(entry);
    }
}

template <class S> void TLzwDictionary<S>::InsertChild(std::uint32_t code, S symbol, std::uint32_t child)
{
    const std::uint64_t key = ChildKey(code, symbol);
    std::size_t slot = ChildSlot(key);
    while (m_children[slot] != 0)
        slot = (slot + 1) & (kChildSlots - 1);
    m_children[slot] = (key << 32) | child;
}

template <class S>
std::size_t TLzwDictionary<S>::EncodeBlock(std::uint8_t* output, std::size_t capacity, const S* symbols,
                                           std::size_t count)
{
    if (count == 0)
        return 0;
    if (m_initialChildren.empty()) {
        m_children.assign(kChildSlots, 0);
        for (std::uint32_t code = 0; code < m_initial.count; ++code)
            if (m_initial.prefix[code] != kNone)
                InsertChild(m_initial.prefix[code], m_initial.last[code], code);
        m_initialChildren = m_children;
    }
    Restore();
    m_children = m_initialChildren;
    const TLzwLimits& limits = m_initial.limits;
    const std::uint64_t capacityBits = std::min<std::uint64_t>(8ull * capacity, 0xFFFFFFFFull - 1);
    std::uint64_t bits = 0;
    std::size_t written = 0;
    std::uint64_t pending = 0;
    std::uint32_t pendingBits = 0;
    auto put = [&](std::uint32_t code) {
        pending |= static_cast<std::uint64_t>(code) << pendingBits;
        pendingBits += m_width;
        bits += m_width;
        while (pendingBits >= 8) {
            output[written++] = static_cast<std::uint8_t>(pending);
            pending >>= 8;
            pendingBits -= 8;
        }
    };
    // A symbol outside the initial dictionary's alphabet cannot be coded: written as another entry's code
    // it would decode as another value, so the block is refused and the whole compression given up.
    std::uint32_t match = m_initial.rootCode[symbols[0]];
    if (match == kNone)
        return 0;
    for (std::size_t i = 1; i < count; ++i) {
        const S symbol = symbols[i];
        const std::uint32_t longer = FindChild(match, symbol);
        if (longer != kNone) {
            match = longer;
            continue;
        }
        if (bits + m_width > capacityBits)
            return 0;
        put(match);
        const std::uint32_t length = m_length[match] + 1;
        if (m_count < limits.maxEntries && m_areaLength + length < limits.encoderAreaLimit &&
            (limits.maxStringLength == 0 || length <= limits.maxStringLength)) {
            InsertChild(match, symbol, m_count);
            Add(match, symbol);
        }
        match = m_initial.rootCode[symbol];
        if (match == kNone) // outside the alphabet, as above
            return 0;
    }
    if (bits + m_width > capacityBits)
        return 0;
    put(match);
    if (pendingBits > 0)
        output[written++] = static_cast<std::uint8_t>(pending);
    return written;
}

namespace {

// `width` bits from bit position `bit`, least significant first; the caller
// has checked that they lie inside the stream.
std::uint32_t ReadCode(const std::uint8_t* stream, std::uint64_t bit, std::uint32_t width)
{
    const std::size_t byte = static_cast<std::size_t>(bit >> 3);
    const std::uint32_t shift = static_cast<std::uint32_t>(bit & 7);
    const std::uint32_t bytes = (shift + width + 7) / 8;
    std::uint32_t word = 0;
    for (std::uint32_t k = 0; k < bytes; ++k)
        word |= static_cast<std::uint32_t>(stream[byte + k]) << (8 * k);
    return (word >> shift) & ((1u << width) - 1);
}

} // namespace

template <class S>
long TLzwDictionary<S>::DecodeBlock(const std::uint8_t* stream, std::size_t length, S* output, std::size_t capacity,
                                    std::size_t wanted)
{
    Restore();
    const TLzwLimits& limits = m_initial.limits;
    const std::uint64_t streamBits = 8ull * length;
    std::uint64_t bit = 0;
    std::size_t out = 0;
    auto emit = [&](std::uint32_t code) {
        const std::uint32_t n = m_length[code];
        if (n > capacity - out)
            return false;
        std::size_t pos = out + n;
        for (std::uint32_t c = code; c != kNone; c = m_prefix[c])
            output[--pos] = m_last[c];
        out += n;
        return true;
    };
    if (bit + m_width > streamBits)
        return -1;
    // The stream comes from a file: a code beyond the dictionary would read entries never made and a
    // string past the block would write outside it, so damage is answered -1 (the block's values unknown)
    // rather than decoded into wrong values.
    std::uint32_t previous = ReadCode(stream, bit, m_width);
    bit += m_width;
    if (previous >= m_count || !emit(previous))
        return -1;
    while (out < std::max<std::size_t>(wanted, 1)) {
        // The encoder has made one entry more than this side at this point.
        const std::uint32_t width = m_count + 1 == m_bound ? m_width + 1 : m_width;
        if (bit + width > streamBits)
            return -1;
        const std::uint32_t code = ReadCode(stream, bit, width);
        bit += width;
        const std::uint32_t before = m_count;
        if (code > before)
            return -1;
        const S firstSymbol = code < before ? m_first[code] : m_first[previous];
        const std::uint32_t newLength = m_length[previous] + 1;
        if (m_count < limits.maxEntries && m_areaLength + newLength < limits.decoderAreaLimit &&
            (limits.maxStringLength == 0 || m_length[previous] != limits.maxStringLength))
            Add(previous, firstSymbol);
        // A code equal to the count names the entry just made; without it the stream is damaged.
        if (code == before && m_count == before)
            return -1;
        if (!emit(code))
            return -1;
        previous = code;
    }
    return static_cast<long>(out);
}

template struct TLzwInitialDictionary<std::uint8_t>;
template struct TLzwInitialDictionary<std::uint16_t>;
template class TLzwDictionary<std::uint8_t>;
template class TLzwDictionary<std::uint16_t>;
template void InitDictionaryPlain(TLzwInitialDictionary<std::uint8_t>&, std::size_t);
template void InitDictionaryPlain(TLzwInitialDictionary<std::uint16_t>&, std::size_t);
template void InitDictionaryExtended(TLzwInitialDictionary<std::uint8_t>&, std::size_t);
template void InitDictionaryExtended(TLzwInitialDictionary<std::uint16_t>&, std::size_t);

} // namespace RandomAccessLZWBuffer
