// The LZW stream of one block of a random-access packed file: 8-bit or 16-bit
// symbols, every block started from a fixed initial dictionary, codes packed
// least significant bit first, the code width the bit length of the entry
// count. The rules here are the stream format: files written by any version
// of the program must decode with any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace RandomAccessLZWBuffer {

// What a dictionary of one block may hold, fixed by the symbol size and the block size.
struct TLzwLimits {
    std::uint32_t maxEntries;
    // An entry is added only while the string area plus its length stays below these.
    std::uint32_t encoderAreaLimit;
    std::uint32_t decoderAreaLimit;
    // Longest string (1-byte symbols only); 0 for none.
    std::uint32_t maxStringLength;
};
TLzwLimits LzwLimitsFor(std::size_t symbolSize, std::size_t blockSize);

// The dictionary every block starts from, shared read-only by all decode slots.
// Entries are stored as (prefix code, last symbol): every dictionary here is
// closed under prefixes, so a string is its prefix's string plus one symbol.
template <class S> struct TLzwInitialDictionary {
    static constexpr std::uint32_t kNoPrefix = 0xFFFFFFFFu;
    TLzwLimits limits{};
    bool bPlain = true;
    std::uint32_t count = 0;
    std::uint32_t areaLength = 0; // of the string area the records would fill
    std::vector<std::uint32_t> prefix;
    std::vector<S> last;
    std::vector<S> first;
    std::vector<std::uint32_t> length;
    // Code of each single symbol of the alphabet; kNoPrefix outside it.
    std::vector<std::uint32_t> rootCode;
};

// Plain: code c is the single symbol c (256 byte values, or 16-bit values 0..1023).
template <class S> void InitDictionaryPlain(TLzwInitialDictionary<S>& dict, std::size_t blockSize);
// Extended: the plain symbols with runs of the fill symbol (255 or 0xFFFF) and the
// pairs [i, fill] for i = 1..20, in the codes of the stored format.
template <class S> void InitDictionaryExtended(TLzwInitialDictionary<S>& dict, std::size_t blockSize);

// The working dictionary of one coder (a decode slot, or the writer's slot 0).
template <class S> class TLzwDictionary {
public:
    explicit TLzwDictionary(const TLzwInitialDictionary<S>& initial);

    // Bytes written (ceil(bits / 8)); 0 when the stream would not fit into the
    // capacity, or when a symbol lies outside the initial dictionary's alphabet.
    // The output need not be zeroed.
    std::size_t EncodeBlock(std::uint8_t* output, std::size_t capacity, const S* symbols, std::size_t count);
    // Decodes the stream until at least `wanted` symbols are out, writing at most
    // `capacity` symbols. Answers the number decoded, or -1 for a damaged stream
    // (a code beyond the dictionary, a stream that ends too early, more symbols
    // than the capacity). Never reads past `length` bytes of the stream.
    long DecodeBlock(const std::uint8_t* stream, std::size_t length, S* output, std::size_t capacity,
                     std::size_t wanted);

private:
    void Restore();
    void Add(std::uint32_t prefixCode, S symbol);
    std::uint32_t FindChild(std::uint32_t code, S symbol) const;
    void InsertChild(std::uint32_t code, S symbol, std::uint32_t child);

    const TLzwInitialDictionary<S>& m_initial;
    std::uint32_t m_count = 0;
    std::uint32_t m_areaLength = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_bound = 1;
    std::vector<std::uint32_t> m_prefix;
    std::vector<S> m_last;
    std::vector<S> m_first;
    std::vector<std::uint32_t> m_length;
    // Encoder only: open-addressing table (prefix code, symbol) -> code of the
    // strings longer than one symbol; the initial part is kept to restore from.
    std::vector<std::uint64_t> m_children;
    std::vector<std::uint64_t> m_initialChildren;
};

extern template struct TLzwInitialDictionary<std::uint8_t>;
extern template struct TLzwInitialDictionary<std::uint16_t>;
extern template class TLzwDictionary<std::uint8_t>;
extern template class TLzwDictionary<std::uint16_t>;

} // namespace RandomAccessLZWBuffer
