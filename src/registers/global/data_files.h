// The files of the precalculated data: their names, the flags of a table, the
// header of a random-access LZW file and the run-length image of a five-man
// table. The byte layouts are the stored format of the data.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "board/chessboard.h"

// Writes the value as 8 bytes, least significant first (the files' byte order).
inline void WriteU64(std::uint8_t* p, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Bits of a table's flags byte (element 0 of every table, the header's flags field of packed files).
inline constexpr BYTE kDataFlagPawnSquares = 0x01; // pawn squares indexed over a2-h7
inline constexpr BYTE kDataFlagCombinations = 0x02; // runs of equal letters indexed as combinations
inline constexpr BYTE kDataFlagTwoByteElements = 0x04;

// File kinds: the raw (or 2-bit) table and its LZ4 copy, the two random-access forms.
enum TDataFileKind : int { kDataFileRaw = 0, kDataFileLz4 = 1, kDataFilePackedLzw = 2, kDataFilePackedLz4 = 3 };

// The type name with "_" behind black men, since file names ignore letter case: QRr -> QRr_.
std::string MakeTypeFileName(std::string_view typeName);
// The packed name that belongs to a raw or LZ4 name (".packed.lzw" with bLzw, else ".packed.lz4").
bool MakePackedDataFileName(const std::filesystem::path& name, bool bLzw, std::filesystem::path& packedName);
// The first byte of the file, -1 when it cannot be opened or is empty.
int ReadFirstByteOfFile(const std::filesystem::path& path);
// The size of a file, -1 when it is missing or no plain file.
std::int64_t DataFileSize(const std::filesystem::path& path);
// A name that names a file that is not a folder.
bool DataFileExists(const std::filesystem::path& path);

// Lookups of data read from disk share one lock per kind of file (seek and read are one step).
std::FILE* OpenDataFileForReading(const std::filesystem::path& path);
void LockRawDataFileReads();
void UnlockRawDataFileReads();
void LockPackedDataFileReads();
void UnlockPackedDataFileReads();
// Seeks and reads `bytes` at `offset`: false on a short read.
bool ReadDataFileAt(std::FILE* file, std::uint64_t offset, void* buffer, std::size_t bytes);

// The 32-byte header of a random-access LZW file.
struct TLzwFileHeader {
    std::uint64_t length = 0; // header, offsets and blocks
    bool bPlainDictionary = true;
    std::uint64_t elements = 0;
    std::uint32_t blockSize = 0;
    std::uint32_t userValue = 0;
    std::uint16_t flags = 0;
};
inline constexpr std::size_t kLzwFileHeaderSize = 32;
void ParseLzwFileHeader(const std::uint8_t* bytes, TLzwFileHeader& header);
void WriteLzwFileHeader(const TLzwFileHeader& header, std::uint8_t* bytes);
// Checks a header against the file size and this block size, then the block
// offsets (inside the file, non-decreasing, behind the table); false for any fault.
bool CheckLzwFileHeader(const TLzwFileHeader& header, std::uint64_t fileSize, std::uint32_t blockSize);
bool CheckLzwBlockOffsets(const std::uint64_t* offsets, std::uint64_t blocks, std::uint64_t length);

// The run-length image of a 1-byte table: blocks of 2048 elements; bytes 0x00-0x7F
// and 0xFF are values, 0x80-0xFE repeat the previous value 1..127 more times.
inline constexpr std::uint32_t kSimplePackedBlock = 2048;
// False when the table holds a byte 0x80-0xFE, which cannot be a literal.
bool BuildSimplePackedImage(const std::uint8_t* table, std::uint64_t count, std::vector<std::uint8_t>& image);
// Element i of an image (255 for an index the image does not cover).
std::uint8_t ReadSimplePackedElement(const std::vector<std::uint8_t>& image, std::uint64_t index);

// The LZ4e bucket file: buckets of 2^24 bytes of the table, each compressed
// without its container header, behind a header and a bucket offset table.
inline constexpr std::uint64_t kLz4eBucketSize = std::uint64_t{1} << 24;
