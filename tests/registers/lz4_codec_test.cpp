/*
 * Checks an LZ4 container codec from both sides: exact output bytes for small inputs, round trips
 * for larger ones, blocks made by the lz4 library, and damaged containers. The helpers generate
 * input, build 16-byte headers and wrap the codec calls, so a typical test runs generated bytes
 * through Compressed and RoundTrip and compares. ListMatches parses the sequences without the
 * decoder, which exposes properties that a round trip cannot show. Random input comes from fixed
 * seeds, so a failing case can be repeated. Compressed and RoundTrip use EXPECT macros, so a codec
 * failure inside them is recorded and the test goes on.
 */
#include <gtest/gtest.h>

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <random>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "platform/system_info.h"
#include "registers/temporary/lz4_codec.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes lowest first, whatever the byte order of the host. The index is unchecked, so
// at + 3 must lie inside the buffer.
std::uint32_t Le32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

// Overwrites four bytes in place, lowest first. The buffer is not grown, so it must already reach
// at + 3.
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Builds a single-block header: magic at 0, uncompressed size at 4, container size at 8, zeros at
// 12. The container size counts these 16 bytes too, so 14 bytes of sequences give 30.
Bytes Header(const char* magic, std::uint32_t size, std::uint32_t containerSize)
{
    Bytes h(16, 0);
    std::memcpy(h.data(), magic, 4);
    PutLe32(h, 4, size);
    PutLe32(h, 8, containerSize);
    return h;
}

// Random bytes in which no 4-byte sequence occurs twice, so a compressor finds
// no match in them.
Bytes NonRepeatingBytes(std::size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b;
    b.reserve(n);
    std::unordered_set<std::uint32_t> seen;
    while (b.size() < n) {
        const auto c = static_cast<std::uint8_t>(rng());
        // The first three bytes complete no 4-byte sequence and are taken unchecked. After that, a
        // byte that would repeat a sequence is dropped and another drawn, which keeps `seen` equal
        // to the sequences present in b.
        if (b.size() >= 3) {
            const std::size_t k = b.size();
            const std::uint32_t gram = b[k - 3] | b[k - 2] << 8 | b[k - 1] << 16 | std::uint32_t(c) << 24;
            if (!seen.insert(gram).second)
                continue;
        }
        b.push_back(c);
    }
    return b;
}

// Text-like data that compresses moderately: words drawn from a small list.
Bytes WordSoup(std::size_t n, unsigned seed)
{
    static const char* words[] = {"king ", "queen ", "rook ", "bishop ", "knight ", "pawn ", "mate ",
                                  "check ", "e4 ", "Nf3 ", "Qxh7# ", "\n", "0-0 ", "zugzwang "};
    std::mt19937 rng(seed);
    Bytes b;
    // The loop overshoots n by at most 9: from n - 1 bytes it can add one random byte and the nine
    // of "zugzwang ". The reserve covers that, and the final resize cuts the last word.
    b.reserve(n + 16);
    while (b.size() < n) {
        if (rng() % 8 == 0)
            b.push_back(static_cast<std::uint8_t>(rng()));
        const char* w = words[rng() % std::size(words)];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(n);
    return b;
}

Bytes Compressed(const Bytes& in, bool extended = false)
{
    TLZ4Buffer out;
    const bool ok = extended ? CompressLZ4e(in.data(), in.size(), out) : CompressLZ4Standard(in.data(), in.size(), out);
    EXPECT_TRUE(ok);
    return out;
}

// Does the decoding half alone; the caller compares the result with its input.
Bytes RoundTrip(const Bytes& container)
{
    TLZ4Buffer out;
    EXPECT_TRUE(DecompressLZ4(container.data(), container.size(), out));
    return out;
}

// An independent reading of the sequences after a single-block header: the
// (offset, match length) of every match, for checking the stream's promises.
struct Match {
    std::uint64_t offset;
    // Full length, including the 4 bytes that the token's nibble leaves out.
    std::uint64_t length;
};
// The flag must match the flavour the container was made with, because the two lay out long
// matches differently and nothing here detects a mix-up. Reads go through at(), so running off the
// end throws.
std::vector<Match> ListMatches(const Bytes& c, bool extended)
{
    std::vector<Match> matches;
    std::size_t ip = 16;
    // Adds length bytes until one is below 255. A remainder that is a multiple of 255 therefore
    // needs a closing zero: 270 literals are 15 + 255 + 0.
    auto length = [&](std::uint64_t n) {
        std::uint8_t b;
        do {
            b = c.at(ip++);
            n += b;
        } while (b == 255);
        return n;
    };
    while (true) {
        const std::uint8_t token = c.at(ip++);
        std::uint64_t lit = token >> 4;
        if (lit == 15)
            lit = length(lit);
        ip += lit;
        // The last sequence has literals and no match, so reaching the end right after the
        // literals is the regular way out.
        if (ip >= c.size())
            break;
        std::uint64_t m = (token & 15) + 4;
        std::uint64_t off;
        // The standard order is two offset bytes, then the extra length bytes. The extended
        // flavour puts its length information before the offset.
        if (!extended) {
            off = c.at(ip) | c.at(ip + 1) << 8;
            ip += 2;
            if ((token & 15) == 15)
                m = length(m);
        } else {
            bool wide = false;
            // Nibble 15 brings an extra byte X: its top bit announces a three-byte offset, and its
            // low seven bits add to 19, with 127 continuing into length bytes. Shorter matches
            // have no X and stay within two-byte offsets.
            if ((token & 15) == 15) {
                const std::uint8_t x = c.at(ip++);
                wide = x & 0x80;
                m = 19 + (x & 127);
                if ((x & 127) == 127)
                    m = length(m);
            }
            off = c.at(ip) | c.at(ip + 1) << 8 | (wide ? std::uint64_t(c.at(ip + 2)) << 16 : 0);
            ip += wide ? 3 : 2;
        }
        matches.push_back({off, m});
    }
    return matches;
}

} // namespace

TEST(LZ4Codec, EmptyInputIsHeaderAndOneToken)
{
    const Bytes empty;
    const Bytes c = Compressed(empty);
    Bytes expected = Header("LZ4 ", 0, 17);
    expected.push_back(0x00);
    EXPECT_EQ(c, expected);
    EXPECT_TRUE(RoundTrip(c).empty());
}

// Traces by hand as four literals and a match of 4 at offset 4 (8 bytes so far), a match of 8 at
// offset 8 (16), a match of 16 at offset 16 (32), and an empty last token. The low nibbles 0, 4
// and 12 are the lengths minus 4. Fourteen sequence bytes and the header make 30.
TEST(LZ4Codec, AbcdEightTimes)
{
    Bytes in;
    for (int i = 0; i < 8; ++i)
        in.insert(in.end(), {'a', 'b', 'c', 'd'});
    Bytes expected = Header("LZ4 ", 32, 30);
    const Bytes seqs = {0x40, 'a', 'b', 'c', 'd', 4, 0, 0x04, 8, 0, 0x0C, 16, 0, 0x00};
    expected.insert(expected.end(), seqs.begin(), seqs.end());
    const Bytes c = Compressed(in);
    EXPECT_EQ(c, expected);
    EXPECT_EQ(RoundTrip(c), in);
}

// The sizes sit on the edges of the length coding: 14 still fits the nibble, 15 needs a zero byte,
// 269 is 15 + 254, and 270 needs a second byte. Without matches the container is one closing
// sequence, so its bytes are known exactly.
TEST(LZ4Codec, LiteralRunLengthBytes)
{
    struct Case {
        std::size_t size;
        Bytes prefix; // token and length bytes before the literals
    };
    const Case cases[] = {
        {1, {0x10}}, {14, {0xE0}}, {15, {0xF0, 0x00}}, {269, {0xF0, 0xFE}}, {270, {0xF0, 0xFF, 0x00}},
    };
    for (const Case& tc : cases) {
        const Bytes in = NonRepeatingBytes(tc.size, 7);
        Bytes expected = Header("LZ4 ", static_cast<std::uint32_t>(tc.size),
                                static_cast<std::uint32_t>(16 + tc.prefix.size() + tc.size));
        expected.insert(expected.end(), tc.prefix.begin(), tc.prefix.end());
        expected.insert(expected.end(), in.begin(), in.end());
        const Bytes c = Compressed(in);
        EXPECT_EQ(c, expected) << tc.size;
        EXPECT_EQ(RoundTrip(c), in) << tc.size;
    }
}

TEST(LZ4Codec, SmallIncompressibleInputsFitTheirBuffer)
{
    // Below 40 bytes the container outgrows size * 105 / 100 + 16.
    for (std::size_t n = 0; n < 300; ++n) {
        const Bytes in = NonRepeatingBytes(n, static_cast<unsigned>(n));
        for (bool extended : {false, true}) {
            const Bytes c = Compressed(in, extended);
            // Header and token take 17 bytes; one length byte joins them from 15 literals and a
            // second from 270. A third would be needed from 525, beyond this loop. Both flavours
            // give the same size because they differ in how they code matches.
            EXPECT_EQ(c.size(), n + (n < 15 ? 17 : n < 270 ? 18 : 19)) << n;
            EXPECT_EQ(RoundTrip(c), in) << n;
        }
    }
}

TEST(LZ4Codec, ExtendedFlavourReachesFarOnlyForLongMatches)
{
    // Beyond 65535, the farthest a two-byte offset can reach.
    constexpr std::size_t kDistance = 100000;
    // 18 is the longest match the nibble can state by itself (14 + 4). 19 is the shortest that
    // brings the X byte, and with it the choice of a three-byte offset.
    for (std::size_t repeat : {18u, 19u}) {
        // Unique 4-byte sequences, then the first `repeat` bytes again, then
        // more unique bytes that cannot continue the repetition.
        Bytes in = NonRepeatingBytes(kDistance + 5000, 11);
        Bytes tail(in.begin() + kDistance, in.end());
        in.resize(kDistance);
        in.insert(in.end(), in.begin(), in.begin() + static_cast<std::ptrdiff_t>(repeat));
        in.insert(in.end(), tail.begin() + 40, tail.end());
        // Were these bytes equal, the match would run on past `repeat` and the length expected
        // below would be wrong.
        ASSERT_NE(in[kDistance + repeat], in[repeat]);

        const Bytes c = Compressed(in, true);
        EXPECT_EQ(RoundTrip(c), in);
        const auto matches = ListMatches(c, true);
        if (repeat == 18) {
            EXPECT_TRUE(matches.empty());
        } else {
            ASSERT_EQ(matches.size(), 1u);
            EXPECT_EQ(matches[0].offset, kDistance);
            EXPECT_EQ(matches[0].length, 19u);
            // token, 393 length bytes for 100000 literals, the literals, then X and the offset
            const std::size_t x = 16 + 1 + 393 + kDistance;
            // The 393 comes from 100000 - 15 = 99985, which is 392 bytes of 255 and one of 25. X
            // is 0x80: wide offset, nothing to add to 19. The offset bytes A0 86 01 read as
            // 0x0186A0, or 100000.
            EXPECT_EQ(c[x], 0x80);
            EXPECT_EQ(c[x + 1], 0xA0);
            EXPECT_EQ(c[x + 2], 0x86);
            EXPECT_EQ(c[x + 3], 0x01);
        }
        // The standard flavour never reaches that far.
        EXPECT_TRUE(ListMatches(Compressed(in), false).empty());
    }
}

TEST(LZ4Codec, StreamsKeepTheirPromises)
{
    // Offsets of at least 4, and below 16 never shorter than the match.
    Bytes in = WordSoup(200000, 3);
    // A pattern of period 7, where the nearest match would have offset 7 and overlap itself. It
    // puts the rule for offsets below 16 to the test.
    for (int i = 0; i < 5000; ++i)
        in.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? 'x' : 'y'));
    in.insert(in.end(), 3000, 0);
    for (bool extended : {false, true}) {
        const Bytes c = Compressed(in, extended);
        EXPECT_LT(c.size(), in.size() / 2);
        EXPECT_EQ(RoundTrip(c), in);
        const auto matches = ListMatches(c, extended);
        ASSERT_FALSE(matches.empty());
        for (const Match& m : matches) {
            EXPECT_GE(m.offset, 4u);
            // A match longer than its offset reads bytes that it is itself writing. From offset 16
            // up, such overlap is accepted here.
            if (m.offset < 16) {
                EXPECT_LE(m.length, m.offset);
            }
        }
        // A run of zeros ending the data ends with a match and an empty last sequence.
        EXPECT_EQ(c.back(), 0x00);
    }
}

TEST(LZ4Codec, RoundTripsOfAssortedInputs)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 60; ++round) {
        const std::size_t n = rng() % 5000;
        Bytes in(n);
        // Four kinds in turn: noise, three symbols, a repeating ramp with a period of 3 to 59
        // depending on the round, and 68-byte ramps in which every fifth stretch is noise.
        const int kind = round % 4;
        for (std::size_t i = 0; i < n; ++i)
            in[i] = kind == 0   ? static_cast<std::uint8_t>(rng())
                    : kind == 1 ? static_cast<std::uint8_t>(rng() % 3)
                    : kind == 2 ? static_cast<std::uint8_t>(i % (1 + round))
                                : static_cast<std::uint8_t>((i / 68) % 5 == 0 ? rng() : i % 68);
        for (bool extended : {false, true})
            EXPECT_EQ(RoundTrip(Compressed(in, extended)), in) << round;
    }
}

// The outer header is 32 bytes: magic, total uncompressed size, size of the blocks without this
// header, block count, then 16 zero bytes. Each block after it is a complete "LZ4 " container,
// here of 3145728 / 4 = 786432 bytes uncompressed.
TEST(LZ4Codec, MultiBlockContainerOfThreeMiB)
{
    const Bytes in = WordSoup(3 << 20, 9);
    TLZ4Buffer c;
    ASSERT_TRUE(CompressLZ4Blocks(in.data(), in.size(), c, 4));
    ASSERT_GE(c.size(), 32u);
    EXPECT_EQ(std::memcmp(c.data(), "lz4 ", 4), 0);
    EXPECT_EQ(Le32(c, 4), in.size());
    EXPECT_EQ(Le32(c, 8), c.size() - 32);
    EXPECT_EQ(Le32(c, 12), 4u);
    for (int i = 16; i < 32; ++i)
        EXPECT_EQ(c[i], 0);
    std::size_t at = 32;
    for (int block = 0; block < 4; ++block) {
        EXPECT_EQ(std::memcmp(c.data() + at, "LZ4 ", 4), 0);
        EXPECT_EQ(Le32(c, at + 4), 786432u);
        // The block's own size field includes its header, so adding it lands on the next block,
        // and after the last one on the end of the container.
        at += Le32(c, at + 8);
    }
    EXPECT_EQ(at, c.size());
    EXPECT_EQ(RoundTrip(c), in);
}

TEST(LZ4Codec, BlockSplits)
{
    struct Case {
        std::size_t size;
        std::uint64_t cores;
        std::vector<std::uint32_t> blocks;
    };
    // The block size is the total divided by the cores, rounded up, then rounded up to a multiple
    // of 16. For 5 bytes on 3 cores that is 2, then 16, so one block holds everything. Empty input
    // still gets one block, of size 0.
    const Case cases[] = {
        {16 * 4 * 1000, 4, {16000, 16000, 16000, 16000}}, // an exact multiple: n equal blocks
        {1001, 4, {256, 256, 256, 233}},                  // 251 rounded up to 256
        {100, 8, {16, 16, 16, 16, 16, 16, 4}},            // too many cores: fewer blocks, none empty
        {5, 3, {5}},
        {0, 4, {0}},
    };
    for (const Case& tc : cases) {
        const Bytes in = WordSoup(tc.size, 2);
        TLZ4Buffer c;
        ASSERT_TRUE(CompressLZ4Blocks(in.data(), in.size(), c, tc.cores)) << tc.size;
        ASSERT_EQ(Le32(c, 12), tc.blocks.size()) << tc.size;
        std::size_t at = 32;
        for (std::uint32_t expected : tc.blocks) {
            EXPECT_EQ(Le32(c, at + 4), expected) << tc.size;
            at += Le32(c, at + 8);
        }
        EXPECT_EQ(RoundTrip(c), in) << tc.size;
    }
}

TEST(LZ4Codec, DumpEntryChoosesTheFormBySize)
{
    const Bytes small = WordSoup(100000, 4);
    TLZ4Buffer c;
    ASSERT_TRUE(CompressToLZ4Container(small.data(), small.size(), c));
    EXPECT_EQ(std::memcmp(c.data(), "LZ4 ", 4), 0);
    EXPECT_EQ(RoundTrip(c), small);

    const Bytes large = WordSoup(0x200000 + 1, 4);
    ASSERT_TRUE(CompressToLZ4Container(large.data(), large.size(), c));
    // One byte above 0x200000 the form depends on the machine running the test: blocks if it
    // reports more than one processor, a single container otherwise.
    EXPECT_EQ(std::memcmp(c.data(), platform::GetProcessorCount(false, true) > 1 ? "lz4 " : "LZ4 ", 4), 0);
    EXPECT_EQ(RoundTrip(c), large);

    // CompressLZ4 is the same entry under the codec's own name.
    TLZ4Buffer same;
    ASSERT_TRUE(CompressLZ4(small.data(), small.size(), same));
    ASSERT_TRUE(CompressToLZ4Container(small.data(), small.size(), c));
    EXPECT_EQ(same, c);
}

// The library's raw blocks carry no header, so one is put in front. They test the decoder on
// matches its own encoder avoids: a long run of zeros, for instance, may be coded with offset 1.
TEST(LZ4Codec, ReadsBlocksOfTheSystemLibrary)
{
    std::vector<Bytes> inputs = {Bytes(), Bytes(1, 'q'), Bytes(100000, 0), NonRepeatingBytes(70000, 3),
                                 WordSoup(300000, 8)};
    Bytes runs;
    for (int i = 0; i < 20000; ++i)
        runs.insert(runs.end(), static_cast<std::size_t>(1 + i % 9), static_cast<std::uint8_t>(i % 3));
    inputs.push_back(runs);
    for (const Bytes& in : inputs) {
        // With this capacity the library cannot run out of room, so a result of 0 would be a real
        // failure.
        const int bound = LZ4_compressBound(static_cast<int>(in.size()));
        for (int mode = 0; mode < 3; ++mode) {
            Bytes block(static_cast<std::size_t>(bound));
            const char* src = reinterpret_cast<const char*>(in.data());
            char* dst = reinterpret_cast<char*>(block.data());
            // The default, an accelerated and a high-compression mode choose different matches for
            // the same input, which gives the decoder three different streams.
            const int n = mode == 0   ? LZ4_compress_default(src, dst, static_cast<int>(in.size()), bound)
                          : mode == 1 ? LZ4_compress_fast(src, dst, static_cast<int>(in.size()), bound, 20)
                                      : LZ4_compress_HC(src, dst, static_cast<int>(in.size()), bound, 9);
            ASSERT_GT(n, 0);
            block.resize(static_cast<std::size_t>(n));
            Bytes c = Header("LZ4 ", static_cast<std::uint32_t>(in.size()), static_cast<std::uint32_t>(16 + n));
            c.insert(c.end(), block.begin(), block.end());
            EXPECT_EQ(RoundTrip(c), in) << in.size() << " mode " << mode;
        }
    }
}

TEST(LZ4Codec, RejectsDamagedAndTruncatedContainers)
{
    const Bytes in = WordSoup(20000, 1);
    const Bytes single = Compressed(in);
    TLZ4Buffer multi;
    ASSERT_TRUE(CompressLZ4Blocks(in.data(), in.size(), multi, 3));

    // The cuts below go byte by byte up to 64, which covers both headers of a multi-block
    // container (32 + 16), and then in steps of 97 to keep the loop short.
    TLZ4Buffer out;
    // Every truncation fails cleanly.
    for (const Bytes* c : {&single, static_cast<const Bytes*>(&multi)})
        for (std::size_t len = 0; len < c->size(); len += (len < 64 ? 1 : 97))
            EXPECT_FALSE(DecompressLZ4(c->data(), len, out)) << len;

    struct Case {
        const char* what;
        Bytes container;
    };
    // Takes the container by value, so each case damages its own copy. Offsets 4, 8 and 12 are the
    // header fields; 32 + 4 is the size field of the first block.
    auto patched = [](Bytes c, std::size_t at, std::uint32_t v) {
        PutLe32(c, at, v);
        return c;
    };
    Bytes badMagic = single;
    badMagic[0] = 'X';
    Bytes hugeCount = multi;
    PutLe32(hugeCount, 12, 0xFFFFFFFF);
    std::vector<Case> cases = {
        {"unknown magic", badMagic},
        {"declared size larger than the data", patched(single, 4, static_cast<std::uint32_t>(in.size() + 1))},
        {"declared size smaller than the data", patched(single, 4, static_cast<std::uint32_t>(in.size() - 1))},
        {"declared size beyond any expansion", patched(single, 4, 0xFFFFFFFF)},
        {"container size beyond the file", patched(single, 8, static_cast<std::uint32_t>(single.size() + 1))},
        {"multi: total beyond the blocks", patched(multi, 4, 0xFFFFFFF0)},
        {"multi: block sum beyond the file", patched(multi, 8, 0x7FFFFFFF)},
        {"multi: block count beyond the bytes", hugeCount},
        {"multi: no blocks", patched(multi, 12, 0)},
        {"multi: block size beyond the total", patched(multi, 32 + 4, 0xFFFF)},
        {"garbage", NonRepeatingBytes(500, 1)},
    };
    // A match reaching back before the start of the output.
    Bytes backwards = Header("LZ4 ", 8, 16 + 7);
    // One literal, then a match at offset 9 when a single byte has been output.
    backwards.insert(backwards.end(), {0x10, 'a', 9, 0, 0x00, 0x00, 0x00});
    cases.push_back({"offset before the start", backwards});
    // One literal and a match of four make up the declared 5 bytes, so the size alone does not
    // give the zero offset away.
    Bytes zeroOffset = Header("LZ4 ", 5, 16 + 6);
    zeroOffset.insert(zeroOffset.end(), {0x10, 'a', 0, 0, 0x00, 0x00});
    cases.push_back({"offset zero", zeroOffset});

    for (const Case& tc : cases) {
        EXPECT_FALSE(DecompressLZ4(tc.container.data(), tc.container.size(), out)) << tc.what;
        EXPECT_TRUE(out.empty()) << tc.what;
    }

    // The caller's buffer must hold the data, and a size limit is honoured.
    std::vector<std::uint8_t> small(in.size() - 1);
    // Starts at a non-zero value so that the reset to 0 on failure can be seen.
    std::uint64_t size = 7;
    EXPECT_FALSE(DecompressLZ4(single.data(), single.size(), small.data(), small.size(), size));
    EXPECT_EQ(size, 0u);
    // The limit is inclusive: one byte less than the data is refused, the exact size passes.
    EXPECT_FALSE(DecompressLZ4(single.data(), single.size(), out, in.size() - 1));
    EXPECT_TRUE(DecompressLZ4(single.data(), single.size(), out, in.size()));

    std::uint64_t declared = 0;
    EXPECT_TRUE(GetLZ4UncompressedSize(multi.data(), multi.size(), declared));
    EXPECT_EQ(declared, in.size());
}

TEST(LZ4Codec, FuzzedContainersNeverOverrun)
{
    // Random damage to valid containers of every kind: decoding either fails
    // or yields exactly the declared size, and never writes past it.
    std::vector<Bytes> seeds;
    const Bytes text = WordSoup(3000, 6);
    seeds.push_back(Compressed(text));
    seeds.push_back(Compressed(text, true));
    // 2000 equal bytes make long matches, so that damage also hits the extended flavour's length
    // bytes.
    Bytes runs(2000, 'r');
    runs.insert(runs.end(), text.begin(), text.begin() + 500);
    seeds.push_back(Compressed(runs, true));
    TLZ4Buffer multi;
    ASSERT_TRUE(CompressLZ4Blocks(text.data(), text.size(), multi, 3));
    seeds.push_back(multi);
    {
        Bytes block(static_cast<std::size_t>(LZ4_compressBound(static_cast<int>(runs.size()))));
        const int n = LZ4_compress_default(reinterpret_cast<const char*>(runs.data()),
                                           reinterpret_cast<char*>(block.data()), static_cast<int>(runs.size()),
                                           static_cast<int>(block.size()));
        Bytes c = Header("LZ4 ", static_cast<std::uint32_t>(runs.size()), static_cast<std::uint32_t>(16 + n));
        c.insert(c.end(), block.begin(), block.begin() + n);
        seeds.push_back(c);
    }

    std::mt19937 rng(2024);
    // The decoder is told of kCapacity bytes only. The 64 behind them hold a fixed pattern, and a
    // change there reveals a write past the limit.
    constexpr std::size_t kCapacity = 8192, kGuard = 64;
    std::vector<std::uint8_t> buffer(kCapacity + kGuard);
    int accepted = 0;
    for (int iter = 0; iter < 20000; ++iter) {
        Bytes c = seeds[iter % seeds.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            // The modulo needs a non-empty container. That holds because the truncating edit keeps
            // at + 1 bytes, at least one.
            const std::size_t at = rng() % c.size();
            switch (rng() % 4) {
            case 0: c[at] = static_cast<std::uint8_t>(rng()); break;
            case 1: c[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8)); break;
            case 2: c.resize(at + 1); break;
            default: c.insert(c.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng())); break;
            }
        }
        std::fill(buffer.begin(), buffer.end(), 0xA5);
        std::uint64_t size = 0;
        const bool ok = DecompressLZ4(c.data(), c.size(), buffer.data(), kCapacity, size);
        std::uint64_t declared = 0;
        if (ok) {
            ++accepted;
            ASSERT_TRUE(GetLZ4UncompressedSize(c.data(), c.size(), declared));
            EXPECT_EQ(size, declared);
        }
        for (std::size_t i = kCapacity; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xA5) << "write past the capacity at iteration " << iter;
        TLZ4Buffer out;
        EXPECT_EQ(DecompressLZ4(c.data(), c.size(), out), ok) << iter;
    }
    EXPECT_GT(accepted, 0); // some damage (inside literals) leaves a valid stream
}

// Destroying a std::thread that is still joinable ends the process, so the runner has to join the
// started workers before it lets the exception through.
TEST(LZ4Codec, FailedThreadStartJoinsTheStartedWorkers)
{
    std::atomic<int> ran{0};
    int started = 0;
    // The third call throws before creating a thread, which leaves exactly two workers running out
    // of five wanted.
    const TLZ4ThreadStarter failThird = [&](std::function<void()> job) {
        if (++started == 3)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(job));
    };
    EXPECT_THROW(RunLZ4BlockThreads(5, [&](std::size_t) { ++ran; }, failThird), std::system_error);
    EXPECT_EQ(ran.load(), 2); // both were joined before the error came out

    ran = 0;
    RunLZ4BlockThreads(6, [&](std::size_t) { ++ran; });
    EXPECT_EQ(ran.load(), 6);
}

TEST(LZ4Codec, AcceptsHeaderVariants)
{
    const Bytes in = WordSoup(5000, 12);
    // A multi-block container marked "lz4e" reads as "lz4 ".
    TLZ4Buffer multi;
    ASSERT_TRUE(CompressLZ4Blocks(in.data(), in.size(), multi, 2));
    // Turns the space that ends the magic into 'e'; the rest of the header stays as it was.
    multi[3] = 'e';
    EXPECT_EQ(RoundTrip(multi), in);

    // "LZ42": the size stands at offset 12 and the sequences are standard.
    Bytes c = Compressed(in);
    c[3] = '2';
    // The size must be copied to offset 12 before offset 4 is cleared. With 4 and 8 both zero, a
    // decoder that still relied on them would fail here.
    PutLe32(c, 12, Le32(c, 4));
    PutLe32(c, 4, 0);
    PutLe32(c, 8, 0);
    EXPECT_EQ(RoundTrip(c), in);

    // Bytes after a container are not part of it.
    Bytes padded = Compressed(in);
    // The container size at offset 8 marks where the sequences stop. Without that bound the ten
    // bytes would be parsed as more sequences.
    padded.insert(padded.end(), 10, 0xEE);
    EXPECT_EQ(RoundTrip(padded), in);
}
