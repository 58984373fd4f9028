// Compressed copies of raw data files.
#include "registers/global/packed_copies.h"

#include <cstdio>
#include <memory>
#include <fstream>
#include <system_error>

#include "registers/global/data_checks.h"
#include "registers/global/data_files.h"
#include "registers/global/packed_buffer.h"
#include "registers/temporary/lz4_codec.h"

namespace {

constexpr const char* kLz4Suffix = ".lz4";
constexpr const char* kPackedLzwSuffix = ".packed.lzw";

// Writes through a temporary name and moves it over the copy, so that a failed write never leaves a short copy.
template <class Write> bool ReplaceCopy(const std::filesystem::path& copy, Write write)
{
    std::filesystem::path temporary = copy;
    // The temporary name only extends the copy's own name, so both lie in one directory and the
    // rename can put the new file in place of the old.
    temporary += ".tmp";
    std::error_code ec;
    // The copy's sum goes first: a copy never stands beside the sum of its predecessor.
    RemoveDataSumFile(copy);
    const bool bWritten = write(temporary);
    if (bWritten)
        std::filesystem::rename(temporary, copy, ec);
    if (!bWritten || ec) {
        std::filesystem::remove(temporary, ec);
        // The old copy goes too: it may have been packed from earlier contents of the raw file,
        // and it has already lost its sum.
        std::filesystem::remove(copy, ec);
        return false;
    }
    // The sum comes last, once the copy stands under its final name. If only this step fails, the
    // copy stays without a sum and the result is false.
    return WriteDataSumFile(copy);
}

bool ReadWhole(const std::filesystem::path& name, std::vector<BYTE>& bytes)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

} // namespace

std::filesystem::path DataFileCopyName(const std::filesystem::path& dataFile, const char* suffix)
{
    std::filesystem::path name = dataFile;
    name += suffix;
    return name;
}

bool WriteLz4DataCopy(const std::filesystem::path& dataFile, const std::vector<BYTE>& table)
{
    return ReplaceCopy(DataFileCopyName(dataFile, kLz4Suffix), [&](const std::filesystem::path& name) {
        TLZ4Buffer packed;
        if (!CompressToLZ4Container(table.data(), table.size(), packed))
            return false;
        std::FILE* file = std::fopen(name.c_str(), "wb");
        if (!file)
            return false;
        const bool bWritten = std::fwrite(packed.data(), 1, packed.size(), file) == packed.size();
        // fclose comes first in the expression, so the file is closed even after a short fwrite.
        // Its own failure counts as well, because buffered bytes may be written out only then.
        return std::fclose(file) == 0 && bWritten;
    });
}

bool WritePackedLzwDataCopy(const std::filesystem::path& dataFile)
{
    const int first = ReadFirstByteOfFile(dataFile);
    const std::int64_t size = DataFileSize(dataFile);
    if (first < 0 || size <= 0)
        return false;
    const bool bTwoBytes = (first & kDataFlagTwoByteElements) != 0;
    // The count is in elements, not bytes: a file of 1000 bytes gives 500 with
    // kDataFlagTwoByteElements set in its first byte and 1000 without it.
    const std::uint64_t count = static_cast<std::uint64_t>(size) / (bTwoBytes ? 2 : 1);
    return ReplaceCopy(DataFileCopyName(dataFile, kPackedLzwSuffix), [&](const std::filesystem::path& name) {
        std::FILE* source = std::fopen(dataFile.c_str(), "rb");
        if (!source)
            return false;
        const auto writer = RandomAccessLZWBuffer::MakeWritingBuffer(bTwoBytes);
        const bool bPacked = writer->CompressFile(name, source, count, static_cast<std::uint16_t>(first & 0x06));
        std::fclose(source);
        return bPacked;
    });
}

bool RefreshDataFileCopies(const std::filesystem::path& dataFile)
{
    bool bAll = true;
    std::error_code ec;
    if (std::filesystem::exists(DataFileCopyName(dataFile, kLz4Suffix), ec)) {
        std::vector<BYTE> table;
        bAll = ReadWhole(dataFile, table) && WriteLz4DataCopy(dataFile, table);
        // When ReadWhole fails, ReplaceCopy has not run and the old copy still stands, so it has
        // to be removed here.
        if (!bAll)
            std::filesystem::remove(DataFileCopyName(dataFile, kLz4Suffix), ec);
    }
    if (std::filesystem::exists(DataFileCopyName(dataFile, kPackedLzwSuffix), ec) && !WritePackedLzwDataCopy(dataFile))
        bAll = false;
    return bAll;
}

void WithdrawDataFileCopies(const std::filesystem::path& dataFile)
{
    // The copies themselves stay on disk, because RefreshDataFileCopies remakes just those it
    // finds there.
    for (const char* suffix : {kLz4Suffix, kPackedLzwSuffix})
        RemoveDataSumFile(DataFileCopyName(dataFile, suffix));
}
