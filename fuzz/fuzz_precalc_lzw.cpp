// Precalculated data as read from disk: the LZW block decoder of both symbol
// sizes and both initial dictionaries, the header and offsets of a
// random-access LZW file loaded whole and file-backed, and the run-length
// image. The first input byte picks the part; the rest is the data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "registers/global/data_files.h"
#include "registers/global/lzw_codec.h"
#include "registers/global/packed_buffer.h"

namespace {

using namespace RandomAccessLZWBuffer;

template <class S> void DecodeStream(const std::uint8_t* data, std::size_t size, bool bPlain, std::size_t blockSize)
{
    // One table per symbol type, kept between inputs: a slot is filled when its count is still 0
    // and every later call starts from it. The second index only tells 16384 from other block
    // sizes, so a third size would share the slot of 8192.
    static TLzwInitialDictionary<S> dictionaries[2][2];
    TLzwInitialDictionary<S>& initial = dictionaries[bPlain][blockSize == 16384];
    if (initial.count == 0) {
        if (bPlain)
            InitDictionaryPlain(initial, blockSize);
        else
            InitDictionaryExtended(initial, blockSize);
    }
    TLzwDictionary<S> dictionary(initial);
    std::vector<S> block(blockSize);
    // The stream in a buffer of its own size: any read past it is caught by the sanitizer.
    const std::vector<std::uint8_t> stream(data, data + size);
    dictionary.DecodeBlock(stream.data(), stream.size(), block.data(), block.size(), block.size());
    // The same dictionary object decodes again, so state left by the first pass is exercised too.
    // The last argument stays within 1 to blockSize: with blocks of 8192, a size of 8191 gives
    // 8192 and a size of 8192 gives 1.
    dictionary.DecodeBlock(stream.data(), stream.size(), block.data(), block.size(), 1 + size % blockSize);
}

void LoadPackedFile(const std::uint8_t* data, std::size_t size, bool bTwoBytes, bool bFileBacked)
{
    const std::filesystem::path file = fuzz::ScratchFolder() / "fuzz.packed.lzw";
    fuzz::WriteBytes(file, data, size);
    for (const std::uint32_t blockSize : {8192u, 16384u}) {
        auto buffer = MakeReadingBuffer(bTwoBytes, blockSize, size % 2 == 0);
        if (!buffer->Load(file, bFileBacked))
            continue;
        const std::uint64_t count = buffer->GetElementCount();
        // The step keeps this to seven reads at most: a count of 100 gives step 15 and indexes 0
        // to 90. With a count of 1000000 the step passes 40000, so only index 0 is read.
        for (std::uint64_t i = 0; i < count && i < 40000; i += 1 + count / 7)
            buffer->Get(i, i % 2 == 0);
        if (count <= 65536) {
            std::vector<std::uint8_t> all;
            buffer->DecompressAll(all);
            std::set<std::uint64_t> indexes;
            buffer->FindMaxValueIndexes(indexes, 4);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no byte to pick the part, and the decrement of size below would wrap
    // around.
    if (size < 1)
        return 0;
    const std::uint8_t part = data[0];
    ++data;
    --size;
    fuzz::Guarded([&] {
        switch (part % 8) {
        case 0: DecodeStream<std::uint8_t>(data, size, true, 16384); break;
        case 1: DecodeStream<std::uint8_t>(data, size, false, 8192); break;
        case 2: DecodeStream<std::uint16_t>(data, size, true, 16384); break;
        case 3: DecodeStream<std::uint16_t>(data, size, false, 8192); break;
        case 4: LoadPackedFile(data, size, false, false); break;
        case 5: LoadPackedFile(data, size, true, true); break;
        case 6: {
            const std::vector<std::uint8_t> image(data, data + size);
            // The indexes run from 0 to 4947 whatever the image's length, so even an empty image
            // is asked for elements.
            for (std::uint64_t i = 0; i < 5000; i += 97)
                ReadSimplePackedElement(image, i);
            break;
        }
        default: {
            // ParseLzwFileHeader is not told the size, so the whole header must be present before
            // the call.
            if (size < kLzwFileHeaderSize)
                break;
            TLzwFileHeader header;
            ParseLzwFileHeader(data, header);
            if (CheckLzwFileHeader(header, size, header.blockSize) && header.blockSize != 0) {
                // Rounds up, so a partly filled last block counts: 16385 elements in blocks of
                // 16384 make 2. The zero test above keeps this from dividing by zero.
                const std::uint64_t blocks = (header.elements + header.blockSize - 1) / header.blockSize;
                std::vector<std::uint64_t> offsets(blocks);
                for (std::uint64_t b = 0; b < blocks; ++b)
                    for (int k = 7; k >= 0; --k)
                        offsets[b] = (offsets[b] << 8) | data[kLzwFileHeaderSize + 8 * b + k];
                CheckLzwBlockOffsets(offsets.data(), blocks, header.length);
            }
        }
        }
    });
    return 0;
}
