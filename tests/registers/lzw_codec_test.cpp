// The LZW block stream: the codes of known inputs worked out by hand from
// the stream rules, round trips in every instance, and damaged streams that
// must be reported, never decoded past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "registers/global/lzw_codec.h"

namespace {

using namespace RandomAccessLZWBuffer;

// The codes of a stream, each read with the width the decoder uses.
std::vector<std::uint32_t> ReadCodes(const std::vector<std::uint8_t>& stream, std::uint32_t firstWidth,
                                     std::uint32_t count)
{
    // The width stays at firstWidth throughout, so ask just for codes written before the
    // dictionary outgrows it. Nothing checks count against the stream's length either.
    std::vector<std::uint32_t> codes;
    std::uint64_t bit = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        std::uint32_t code = 0;
        // Bits are taken lowest first and codes are not aligned to bytes: the second 9-bit code
        // starts at bit 1 of byte 1 and ends in byte 2.
        for (std::uint32_t b = 0; b < firstWidth; ++b, ++bit)
            code |= ((stream[bit / 8] >> (bit % 8)) & 1u) << b;
        codes.push_back(code);
    }
    return codes;
}

// Holds one initial dictionary and starts a new working dictionary from it in each call, so no
// strings learned from one block carry over to the next.
template <class S> struct TCodec {
    TLzwInitialDictionary<S> initial;
    explicit TCodec(bool bPlain, std::size_t blockSize = 16384)
    {
        if (bPlain)
            InitDictionaryPlain(initial, blockSize);
        else
            InitDictionaryExtended(initial, blockSize);
    }
    // A refusal by EncodeBlock comes back as 0 bytes and hence as an empty vector, which is what
    // the tests look for. Three bytes a symbol plus 16 leave ample room for the blocks used here.
    std::vector<std::uint8_t> Encode(const std::vector<S>& symbols)
    {
        TLzwDictionary<S> dictionary(initial);
        std::vector<std::uint8_t> out(symbols.size() * 3 + 16);
        const std::size_t bytes = dictionary.EncodeBlock(out.data(), out.size(), symbols.data(), symbols.size());
        out.resize(bytes);
        return out;
    }
    // `out` must be sized beforehand, since its size is the capacity. `wanted` is how many symbols
    // to decode; the result is the number produced, or -1 for a stream that cannot supply them.
    long Decode(const std::vector<std::uint8_t>& stream, std::vector<S>& out, std::size_t wanted)
    {
        TLzwDictionary<S> dictionary(initial);
        return dictionary.DecodeBlock(stream.data(), stream.size(), out.data(), out.size(), wanted);
    }
};

TEST(LzwCodec, InitialDictionariesHaveTheStoredSizes)
{
    TCodec<std::uint8_t> plain1(true), extended1(false);
    TCodec<std::uint16_t> plain2(true), extended2(false);
    EXPECT_EQ(plain1.initial.count, 256u);
    // The last run, 128 x 255, has code 274 + 128 = 402, so the count is 403.
    EXPECT_EQ(extended1.initial.count, 403u);
    EXPECT_EQ(plain2.initial.count, 1024u);
    EXPECT_EQ(extended2.initial.count, 1172u);
    // Extended 1-byte: [i 255] at 2i, 255 x k at 274 + k.
    EXPECT_EQ(extended1.initial.length[40], 2u);
    EXPECT_EQ(extended1.initial.last[40], 255);
    EXPECT_EQ(extended1.initial.length[402], 128u);
    // Both symbols checked here stand at their value plus 20: 21 at 41 and 255 at 275, the latter
    // being also the run of length one, 274 + 1.
    EXPECT_EQ(extended1.initial.rootCode[21], 41u);
    EXPECT_EQ(extended1.initial.rootCode[255], 275u);
    // Extended 2-byte: 0xFFFF x k at k - 1, [0] at 128, [i] at 148 + i.
    EXPECT_EQ(extended2.initial.length[127], 128u);
    EXPECT_EQ(extended2.initial.rootCode[0], 128u);
    EXPECT_EQ(extended2.initial.rootCode[1023], 1171u);
    EXPECT_EQ(extended2.initial.rootCode[0xFFFF], 0u);
}

TEST(LzwCodec, ZeroBlockGrowsItsStringsOneByOneAtWidthNine)
{
    TCodec<std::uint8_t> codec(true, 8192);
    const std::vector<std::uint8_t> zeros(8192, 0);
    const auto stream = codec.Encode(zeros);
    // Strings of 1, 2, 3, ... zeros: codes 0, 256, 257, ... all 9 bits wide.
    std::size_t codes = 0;
    // k codes cover k(k + 1) / 2 zeros. 127 codes reach 8128 and 128 reach 8256, so the block
    // takes 128 codes, or 144 bytes. The dictionary stays below 512 entries, hence the constant
    // width.
    for (std::size_t covered = 0; covered < zeros.size(); covered += codes)
        ++codes;
    EXPECT_EQ(stream.size(), (codes * 9 + 7) / 8);
    const auto read = ReadCodes(stream, 9, 4);
    EXPECT_EQ(read, (std::vector<std::uint32_t>{0, 256, 257, 258}));
    // Filled with ones, so that a zero the decoder failed to write would show.
    std::vector<std::uint8_t> back(8192, 1);
    EXPECT_EQ(codec.Decode(stream, back, back.size()), 8192);
    EXPECT_EQ(back, zeros);
}

TEST(LzwCodec, ExtendedDictionaryStartsWithTheLongestRunOfFills)
{
    TCodec<std::uint8_t> codec(false, 8192);
    // A run of k fills has code 274 + k, and 128 is the longest run stored at the start, so 200
    // fills must be split.
    std::vector<std::uint8_t> block(200, 255);
    block.push_back(7);
    const auto stream = codec.Encode(block);
    // 128 x 255 is code 402 and adds 129 x 255 as 403; the remaining 72 x 255 is code 346.
    EXPECT_EQ(ReadCodes(stream, 9, 2), (std::vector<std::uint32_t>{402, 346}));
    std::vector<std::uint8_t> back(block.size());
    EXPECT_EQ(codec.Decode(stream, back, back.size()), static_cast<long>(block.size()));
    EXPECT_EQ(back, block);
}

TEST(LzwCodec, CodeOfTheEntryJustMadeIsResolvedFromThePreviousString)
{
    TCodec<std::uint8_t> codec(true);
    // The entries made on the way are ab (256), ba (257) and aba (258). When 258 arrives the
    // decoder has yet to build it, and must take the previous string ab and append its own first
    // symbol. The four codes yield 1 + 1 + 2 + 3 = 7 symbols.
    const std::vector<std::uint8_t> block = {'a', 'b', 'a', 'b', 'a', 'b', 'a'};
    const auto stream = codec.Encode(block);
    // a, b, ab (256), then aba (258) is the entry the encoder has just made.
    EXPECT_EQ(ReadCodes(stream, 9, 4), (std::vector<std::uint32_t>{'a', 'b', 256, 258}));
    std::vector<std::uint8_t> back(block.size());
    EXPECT_EQ(codec.Decode(stream, back, back.size()), 7);
    EXPECT_EQ(back, block);
}

TEST(LzwCodec, WidthGrowsToTenBitsOnceTheDictionaryReaches512)
{
    TCodec<std::uint8_t> codec(true);
    // Distinct pairs: every code adds an entry, so 256 codes reach 512 entries.
    std::vector<std::uint8_t> block;
    for (int i = 0; i < 300; ++i) {
        // Both values wrap at 256, so the last 44 pairs repeat the first 44.
        block.push_back(static_cast<std::uint8_t>(i));
        block.push_back(static_cast<std::uint8_t>(i * 7 + 3));
    }
    // Encoder and decoder must widen at the same code. If one switched earlier, the codes after it
    // would be read from the wrong bits and the comparison would fail.
    const auto stream = codec.Encode(block);
    std::vector<std::uint8_t> back(block.size());
    ASSERT_EQ(codec.Decode(stream, back, back.size()), static_cast<long>(block.size()));
    EXPECT_EQ(back, block);
}

TEST(LzwCodec, EveryInstanceRoundTripsRandomBlocksAndPartialDecodesAgree)
{
    std::mt19937 random(49);
    for (const std::size_t blockSize : {std::size_t{8192}, std::size_t{16384}})
        for (const bool bPlain : {true, false}) {
            TCodec<std::uint8_t> bytes(bPlain, blockSize);
            TCodec<std::uint16_t> words(bPlain, blockSize);
            // Five symbols short of a full block, while b fills its block completely.
            std::vector<std::uint8_t> a(blockSize - 5);
            std::vector<std::uint16_t> b(blockSize);
            for (auto& v : a)
                v = static_cast<std::uint8_t>(random() % 7 == 0 ? random() % 256 : random() % 4);
            for (auto& v : b)
                v = static_cast<std::uint16_t>(random() % 5 == 0 ? random() % 1024 : random() % 3);
            // The plain alphabet ends at 1023, and its encoder would refuse the whole block over a
            // single 0xFFFF.
            if (!bPlain)
                for (std::size_t i = 0; i < b.size(); i += 97)
                    b[i] = 0xFFFF;
            const auto sa = bytes.Encode(a);
            const auto sb = words.Encode(b);
            ASSERT_FALSE(sa.empty());
            ASSERT_FALSE(sb.empty());
            std::vector<std::uint8_t> ba(a.size());
            std::vector<std::uint16_t> bb(b.size());
            EXPECT_EQ(bytes.Decode(sa, ba, ba.size()), static_cast<long>(a.size()));
            EXPECT_EQ(words.Decode(sb, bb, bb.size()), static_cast<long>(b.size()));
            EXPECT_EQ(ba, a);
            EXPECT_EQ(bb, b);
            std::vector<std::uint8_t> part(a.size());
            // Decoding proceeds by whole strings, so it may pass the 1000 symbols asked for. The
            // buffer has room for that, and all `got` symbols are compared.
            const long got = bytes.Decode(sa, part, 1000);
            ASSERT_GE(got, 1000);
            EXPECT_TRUE(std::equal(part.begin(), part.begin() + got, a.begin()));
        }
}

TEST(LzwCodec, EncoderRefusesSymbolsOutsideTheAlphabetAndSmallCapacity)
{
    TCodec<std::uint16_t> plain(true);
    // 1024 is the first value outside the alphabet. It comes last, and still no partial stream is
    // returned.
    EXPECT_TRUE(plain.Encode({1, 2, 1024}).empty());
    EXPECT_TRUE(plain.Encode({0xFFFF}).empty());
    TCodec<std::uint16_t> extended(false);
    EXPECT_FALSE(extended.Encode({0xFFFF, 3}).empty());
    TCodec<std::uint8_t> bytes(true);
    // Goes around TCodec::Encode, which would supply enough room. 100 equal symbols take 14 codes
    // of 9 bits, or 16 bytes, far more than 4.
    TLzwDictionary<std::uint8_t> dictionary(bytes.initial);
    const std::vector<std::uint8_t> block(100, 9);
    std::uint8_t out[4] = {};
    EXPECT_EQ(dictionary.EncodeBlock(out, sizeof out, block.data(), block.size()), 0u);
}

TEST(LzwCodec, DamagedStreamsAreReportedNotDecodedWrongOrPastTheirEnd)
{
    TCodec<std::uint8_t> codec(true);
    std::vector<std::uint8_t> block(4000);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<std::uint8_t>((i * i) % 13);
    const auto stream = codec.Encode(block);
    std::vector<std::uint8_t> back(block.size());
    // Cut short: the stream ends before the symbols asked for.
    for (const std::size_t cut : {std::size_t{0}, std::size_t{1}, stream.size() / 2, stream.size() - 1}) {
        const std::vector<std::uint8_t> truncated(stream.begin(), stream.begin() + static_cast<long>(cut));
        EXPECT_EQ(codec.Decode(truncated, back, back.size()), -1) << cut;
    }
    // A code beyond the dictionary: all bits set reads 511 as the second code.
    std::vector<std::uint8_t> beyond = stream;
    // The second code occupies bits 9 to 17, which these two bytes cover, while the dictionary has
    // barely grown past its 256 initial entries.
    beyond[1] = 0xFF;
    beyond[2] = 0xFF;
    EXPECT_EQ(codec.Decode(beyond, back, back.size()), -1);
    // More symbols than the block holds.
    std::vector<std::uint8_t> small(10);
    EXPECT_EQ(codec.Decode(stream, small, block.size()), -1);
    // Flipped bits anywhere: an answer or a report, every read inside the stream.
    std::mt19937 random(7);
    for (int trial = 0; trial < 2000; ++trial) {
        std::vector<std::uint8_t> flipped = stream;
        flipped[random() % flipped.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        const long got = codec.Decode(flipped, back, back.size());
        // A flipped bit can turn one valid code into another, so wrong symbols may pass unnoticed.
        // The stream has no means shown here to tell, and just the count is checked.
        EXPECT_TRUE(got == -1 || got == static_cast<long>(back.size()));
    }
}

} // namespace
