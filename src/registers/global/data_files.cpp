/*
 * Names the files of precalculated data, reads raw pieces of them, and encodes and checks their
 * packed forms. GetDataFileName builds a path from a register's type, and the size and existence
 * helpers tell whether anything lies there. Headers go through byte-wise readers and writers, so
 * the stored order does not depend on the machine. The LZW checks are meant to run in sequence:
 * the header first, then the block offsets whose number it gives. Two mutexes, one per kind of
 * file, are shared by readers that seek and read on a common handle.
 */
#include "registers/global/data_files.h"

#include <cctype>
#include <cstring>
#include <mutex>

#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"

namespace {

// ReadDataFileAt takes neither mutex: the caller locks the one for its kind of file around the
// seek and the read, and the same thread must unlock it.
std::mutex g_rawDataFileReads;
std::mutex g_packedDataFileReads;

std::uint64_t ReadU64(const std::uint8_t* p)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}
// The top byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by 24
// would not fit a signed int.
std::uint32_t ReadU32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t{p[3]} << 24); }
void WriteU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The top bit of the header's length field holds the dictionary flag, which leaves 63 bits for the
// length. ParseLzwFileHeader strips it, and WriteLzwFileHeader puts it back.
constexpr std::uint64_t kPlainDictionaryBit = std::uint64_t{1} << 63;

const char* KindExtension(int kind)
{
    switch (kind) {
    case kDataFileLz4: return ".lz4";
    case kDataFilePackedLzw: return ".packed.lzw";
    case kDataFilePackedLz4: return ".packed.lz4";
    default: return "";
    }
}

bool EndsWith(const std::string& text, std::string_view tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

// Behind a '+' just the letter directly after it is a man; the lower-case letters that follow
// belong to squares and stay unmarked. So "QRr+Kg1+kg8" gives "QRr_+Kg1+k_g8". Text in parentheses
// is copied as it is.
std::string MakeTypeFileName(std::string_view typeName)
{
    std::string name;
    bool bInBounds = false;
    bool bPlusSeen = false;
    char previous = 0;
    for (const char c : typeName) {
        name += c;
        if (c == '(')
            bInBounds = true;
        else if (c == ')')
            bInBounds = false;
        else if (c == '+')
            bPlusSeen = true;
        else if (!bInBounds && std::islower(static_cast<unsigned char>(c)) && (!bPlusSeen || previous == '+'))
            name += '_';
        previous = c;
    }
    return name;
}

bool MakePackedDataFileName(const std::filesystem::path& name, bool bLzw, std::filesystem::path& packedName)
{
    const std::string text = name.string();
    const char* tail = bLzw ? "packed.lzw" : "packed.lz4";
    if (text.find(".LZ4") == std::string::npos) {
        packedName = text + "." + tail;
        return true;
    }
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos)
        return false;
    // Cuts behind the last dot, so "QR.precalc.LZ4" becomes "QR.precalc.packed.lz4", while
    // "QR.precalc" above just has the tail appended.
    packedName = text.substr(0, dot + 1) + tail;
    return true;
}

int ReadFirstByteOfFile(const std::filesystem::path& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return -1;
    const int c = std::fgetc(file);
    std::fclose(file);
    return c == EOF ? -1 : c;
}

std::int64_t DataFileSize(const std::filesystem::path& path)
{
    // The overloads with an error code report a failure through it instead of throwing, so a
    // missing file ends as -1.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return -1;
    const auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<std::int64_t>(size);
}

bool DataFileExists(const std::filesystem::path& path)
{
    std::error_code error;
    return !path.empty() && std::filesystem::exists(path, error) && !std::filesystem::is_directory(path, error);
}

std::FILE* OpenDataFileForReading(const std::filesystem::path& path) { return std::fopen(path.c_str(), "rb"); }

void LockRawDataFileReads() { g_rawDataFileReads.lock(); }
void UnlockRawDataFileReads() { g_rawDataFileReads.unlock(); }
void LockPackedDataFileReads() { g_packedDataFileReads.lock(); }
void UnlockPackedDataFileReads() { g_packedDataFileReads.unlock(); }

bool ReadDataFileAt(std::FILE* file, std::uint64_t offset, void* buffer, std::size_t bytes)
{
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0)
        return false;
    return std::fread(buffer, 1, bytes, file) == bytes;
}

void ParseLzwFileHeader(const std::uint8_t* bytes, TLzwFileHeader& header)
{
    const std::uint64_t length = ReadU64(bytes);
    header.bPlainDictionary = (length & kPlainDictionaryBit) != 0;
    header.length = length & ~kPlainDictionaryBit;
    header.elements = ReadU64(bytes + 8);
    header.blockSize = ReadU32(bytes + 16);
    header.userValue = ReadU32(bytes + 20);
    header.flags = static_cast<std::uint16_t>(bytes[24] | (bytes[25] << 8));
}

void WriteLzwFileHeader(const TLzwFileHeader& header, std::uint8_t* bytes)
{
    // Clears the whole header first, so that bytes 26 to 31, which no field fills, are written as
    // zero.
    std::memset(bytes, 0, kLzwFileHeaderSize);
    WriteU64(bytes, header.length | (header.bPlainDictionary ? kPlainDictionaryBit : 0));
    WriteU64(bytes + 8, header.elements);
    WriteU32(bytes + 16, header.blockSize);
    WriteU32(bytes + 20, header.userValue);
    bytes[24] = static_cast<std::uint8_t>(header.flags);
    bytes[25] = static_cast<std::uint8_t>(header.flags >> 8);
}

bool CheckLzwFileHeader(const TLzwFileHeader& header, std::uint64_t fileSize, std::uint32_t blockSize)
{
    if (blockSize == 0 || header.blockSize != blockSize || header.elements == 0 || header.length > fileSize)
        return false;
    // Rounds up without adding to elements, which could overflow: 5000 elements in blocks of 2048
    // give 2 + 1 = 3. The bound by the file size below also keeps 8 * blocks from wrapping.
    const std::uint64_t blocks = header.elements / blockSize + (header.elements % blockSize != 0);
    // Every block takes at least one byte: a count the file cannot hold is damage.
    return blocks <= fileSize && kLzwFileHeaderSize + 8 * blocks <= header.length;
}

bool CheckLzwBlockOffsets(const std::uint64_t* offsets, std::uint64_t blocks, std::uint64_t length)
{
    // The first block may start no earlier than the end of the offset table. Equal neighbouring
    // offsets pass. The array must hold `blocks` entries.
    std::uint64_t previous = kLzwFileHeaderSize + 8 * blocks;
    for (std::uint64_t b = 0; b < blocks; ++b) {
        if (offsets[b] < previous || offsets[b] > length)
            return false;
        previous = offsets[b];
    }
    return true;
}

bool BuildSimplePackedImage(const std::uint8_t* table, std::uint64_t count, std::vector<std::uint8_t>& image)
{
    const std::uint64_t blocks = (count + kSimplePackedBlock - 1) / kSimplePackedBlock;
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint8_t> bytes;
    for (std::uint64_t i = 0; i < count;) {
        if (i % kSimplePackedBlock == 0)
            offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        const std::uint8_t value = table[i];
        // These byte values are the repeat codes of the image, so a table that contains one cannot
        // be expressed and the build gives up.
        if (value >= 0x80 && value <= 0xFE)
            return false;
        // A run stops at the end of its block, so that each block starts with a literal and can be
        // decoded without the one before it.
        const std::uint64_t blockEnd = std::min<std::uint64_t>((i / kSimplePackedBlock + 1) * kSimplePackedBlock, count);
        // The run counts the literal too. Three 5s become 0x05 0x81, and the limit of 128 gives
        // 0x7E + 128 = 0xFE, the highest repeat code.
        std::uint64_t run = 1;
        while (run < 128 && i + run < blockEnd && table[i + run] == value)
            ++run;
        bytes.push_back(value);
        if (run > 1)
            bytes.push_back(static_cast<std::uint8_t>(0x7E + run));
        i += run;
    }
    // The size includes the 8 header bytes and the offsets. This check also covers the offsets
    // narrowed to 32 bits above, as none exceeds the total.
    const std::uint64_t size = bytes.size() + 4 * blocks + 8;
    if (size > 0xFFFFFFFFull)
        return false;
    image.assign(8 + 4 * blocks, 0);
    WriteU32(image.data(), static_cast<std::uint32_t>(size));
    WriteU32(image.data() + 4, static_cast<std::uint32_t>(blocks));
    for (std::uint64_t b = 0; b < blocks; ++b)
        WriteU32(image.data() + 8 + 4 * b, offsets[b]);
    image.insert(image.end(), bytes.begin(), bytes.end());
    return true;
}

// Finds the block through the offset table, then walks its codes. For index 2 in 0x05 0x81, the
// literal covers one element, and the repeat covers the next two and answers 5. An index behind
// the last element of a short final block runs off the image and gives 255.
std::uint8_t ReadSimplePackedElement(const std::vector<std::uint8_t>& image, std::uint64_t index)
{
    if (image.size() < 8)
        return 255;
    const std::uint64_t blocks = ReadU32(image.data() + 4);
    const std::uint64_t block = index / kSimplePackedBlock;
    const std::uint64_t area = 8 + 4 * blocks;
    if (block >= blocks || area > image.size())
        return 255;
    std::uint64_t at = area + ReadU32(image.data() + 8 + 4 * block);
    std::uint64_t remaining = index % kSimplePackedBlock;
    std::uint8_t value = 0;
    // A repeat code at the very start of a block has no value before it and is read as a run of 0.
    for (bool bFirst = true; at < image.size(); ++at, bFirst = false) {
        const std::uint8_t byte = image[at];
        const std::uint64_t covers = byte >= 0x80 && byte <= 0xFE ? byte - 0x7Fu : 1;
        if (!(byte >= 0x80 && byte <= 0xFE))
            value = byte;
        else if (bFirst)
            value = 0;
        if (remaining < covers)
            return value;
        remaining -= covers;
    }
    return 255;
}

std::filesystem::path TGlobalRegister::GetDataFileName(int kind, bool bDetails, bool bAlternativeFolder) const
{
    const std::filesystem::path base = GlobalRegisterBaseFolder();
    if (!m_dataFileName.empty()) {
        std::string name = m_dataFileName;
        // A register with a fixed file name ignores the details and folder arguments. When the
        // name lacks the ending of the requested kind, the suffix turns it into a different name,
        // so the file is not taken for that kind.
        if (kind != kDataFileRaw && !EndsWith(name, KindExtension(kind)))
            name += "_SKIPTHIS";
        return base / name;
    }
    std::filesystem::path folder;
    if (IsComposite()) {
        folder = base / "CustomPrecalc";
    } else {
        if (bAlternativeFolder) {
            folder = GetGlobalRegisterSettings().precalcPath;
            if (folder.empty())
                return {};
            // A relative folder lies below the program's data folder, as every other file does.
            if (folder.is_relative())
                folder = base / folder;
        } else {
            folder = base / "Precalc";
        }
        // The name leaves out the two kings, hence the 2: "QRr" belongs in "5pieces-pawns". The
        // subfolder is used when it exists; otherwise the file is expected directly in the folder
        // above.
        const std::string sub = std::to_string(m_typeName.size() + 2) + "pieces" + (m_bHasPawns ? "+pawns" : "-pawns");
        std::error_code error;
        if (std::filesystem::is_directory(folder / sub, error))
            folder /= sub;
    }
    return folder / (MakeTypeFileName(m_typeName) + ".precalc" + (bDetails ? ".details" : "") + KindExtension(kind));
}
