/*
 * Offers the user smaller copies of a raw table and writes those accepted. OfferCompressedVersions
 * asks in a fixed order: a run-length image in LZ4, an LZW file, then an LZ4e bucket file, each
 * needing a higher setting and level than the one before. The register's data may be in an open
 * disk file or in memory, and the first offer can move it from disk to memory, which the later
 * ones must cope with. The writers go through the platform's replacing calls, so a target name
 * does not show a half-written file.
 */
#include "registers/global/compressed_versions.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/file_replace.h"
#include "registers/global/data_checks.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/packed_buffer.h"
#include "registers/temporary/lz4_codec.h"

namespace {

void TellDone(const std::string& text) { TellGlobalRegisterUser(TGlobalRegisterCaption::Information, text); }

std::string FormatRatio(double percent)
{
    char text[96];
    std::snprintf(text, sizeof text, "Possible mem.save ratio = %0.2f%%. Continue?", percent);
    return text;
}

} // namespace

// Compresses wholly in memory first, so a failed compression returns before the target is touched.
bool WriteLz4CompressedFile(const std::uint8_t* image, std::uint64_t size, const std::filesystem::path& name)
{
    TLZ4Buffer packed;
    if (!CompressToLZ4Container(image, size, packed))
        return false;
    const std::string_view contents(reinterpret_cast<const char*>(packed.data()), packed.size());
    return platform::ReplaceFileAtomically(name, contents) == platform::ReplaceOutcome::Replaced;
}

// The file is a 32-byte header, one 8-byte start position per bucket, then the compressed bodies.
// 20,000,000 elements of 2 bytes are 40,000,000 bytes, hence 3 buckets, a table of 32 + 24 = 56
// bytes, a first body at 56 and a last bucket of 6,445,568 raw bytes.
bool WriteLz4eBucketFile(const std::filesystem::path& name, std::FILE* source, std::uint64_t count,
                         std::uint16_t flags)
{
    if (!source || count == 0)
        return false;
    // Buckets count bytes, so that a table of 2-byte elements is covered whole.
    const std::uint64_t bytes = count * ((flags & kDataFlagTwoByteElements) ? 2 : 1);
    const std::uint64_t buckets = (bytes + kLz4eBucketSize - 1) / kLz4eBucketSize;
    std::vector<std::uint8_t> bucket;
    try {
        // The first bucket is the largest, so one buffer of its size serves them all.
        bucket.resize(std::min(bytes, kLz4eBucketSize));
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::vector<std::uint8_t> table(32 + 8 * buckets, 0);
    const std::filesystem::path progress = name.string() + ".log";
    auto write = [&](std::FILE* out) {
        // The table goes out as zeros to hold its place, because the positions are known only
        // after the buckets are compressed.
        if (std::fwrite(table.data(), 1, table.size(), out) != table.size())
            return false;
        std::uint64_t position = table.size();
        for (std::uint64_t b = 0; b < buckets; ++b) {
            const std::uint64_t n = std::min(kLz4eBucketSize, bytes - b * kLz4eBucketSize);
            TLZ4Buffer packed;
            // The size test comes before the header length is subtracted, as the unsigned
            // difference would wrap for a shorter result.
            if (std::fread(bucket.data(), 1, n, source) != n || !CompressLZ4e(bucket.data(), n, packed) ||
                packed.size() < LZ4_HEADER_SIZE)
                return false;
            const std::size_t body = packed.size() - LZ4_HEADER_SIZE;
            if (std::fwrite(packed.data() + LZ4_HEADER_SIZE, 1, body, out) != body)
                return false;
            // Entry b is the offset of the body from the start of the file; its end is the next
            // entry, or for the last bucket the total kept at offset 0.
            WriteU64(table.data() + 32 + 8 * b, position);
            position += body;
            // The progress file is rewritten for each bucket, and failing to open it does not stop
            // the compression.
            if (std::FILE* log = std::fopen(progress.c_str(), "w")) {
                // bytes / count is the element size, so the first full bucket of a 2-byte table
                // counts as 8,388,608 elements.
                const std::uint64_t done = std::min(count, (b + 1) * kLz4eBucketSize / (bytes / count));
                std::fprintf(log, "Compressed bucket %zd. Packed %llu of %llu (%llu%%). Compression ratio %0.1f%%\n",
                             static_cast<std::ptrdiff_t>(b), static_cast<unsigned long long>(done),
                             static_cast<unsigned long long>(count),
                             static_cast<unsigned long long>(100 * done / count),
                             100.0 * static_cast<double>(position - 8 * buckets) / static_cast<double>(done));
                std::fclose(log);
            }
        }
        // The position after the last body is the length of the whole file.
        WriteU64(table.data(), position);
        WriteU64(table.data() + 8, count);
        WriteU64(table.data() + 16, kLz4eBucketSize);
        table[24] = static_cast<std::uint8_t>(flags);
        table[25] = static_cast<std::uint8_t>(flags >> 8);
        std::memcpy(table.data() + 28, "LZ4e", 4);
        // The filled table has the same size as the zeros it overwrites, so the bodies stay where
        // the entries say.
        return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(table.data(), 1, table.size(), out) == table.size();
    };
    return platform::ReplaceFileWithWriter(name, write) == platform::ReplaceOutcome::Replaced;
}

// False means a failure or a refusal by the user; the caller says "Done" only on true. Reading
// count bytes takes one byte per element, which fits the three-letter types this is offered for.
bool TGlobalRegister::PrepareSimplePackedFile(const std::filesystem::path& rawName)
{
    const std::uint64_t count = GetIndexCount();
    if (m_pDiskFile && m_pData.empty()) {
        std::vector<BYTE> table;
        try {
            table.resize(count);
        } catch (const std::bad_alloc&) {
            TellGlobalRegisterUser(TGlobalRegisterCaption::Error, "Not enough memory");
            return false;
        }
        // The table is read into a local vector, so a failed read leaves the register still using
        // its disk file.
        std::rewind(m_pDiskFile);
        if (std::fread(table.data(), 1, count, m_pDiskFile) != count) {
            TellGlobalRegisterUser(TGlobalRegisterCaption::Error,
                                   GlobalRegisterText("Błąd odczytu danych", "Error reading data from disk"));
            return false;
        }
        // From here the register owns its data in memory, and the LZW offer compresses from
        // m_pData instead of the file.
        std::fclose(m_pDiskFile);
        m_pDiskFile = nullptr;
        m_pData = std::move(table);
        m_byStorageMode = kStorageRawArray;
    }
    std::vector<std::uint8_t> image;
    // The size test keeps the image builder from reading past a table shorter than count.
    if (m_pData.size() < count || !BuildSimplePackedImage(m_pData.data(), count, image))
        return false;
    // The ratio is image size to element count before LZ4: an image of 3,000,000 bytes for
    // 12,000,000 elements shows 25.00%.
    if (!AskGlobalRegisterUser(FormatRatio(100.0 * static_cast<double>(image.size()) / static_cast<double>(count))))
        return false;
    std::filesystem::path packedName;
    // No sum file beside it, unlike the LZW form: no load reads a ".packed.lz4" file.
    if (!MakePackedDataFileName(rawName, false, packedName) ||
        !WriteLz4CompressedFile(image.data(), image.size(), packedName)) {
        TellDone(GlobalRegisterText("Wystąpił błąd", "An error occurred"));
        return false;
    }
    return true;
}

void TGlobalRegister::OfferCompressedVersions(const std::filesystem::path& rawName, int level)
{
    const TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
    const int ask = settings.byAskForRecompression;
    if (ask == 0)
        return;
    const std::string raw = rawName.string();
    if (level >= 1 && m_typeName.size() == 3 &&
        AskGlobalRegisterUser(
            GlobalRegisterText("Czy przygotować spakowaną wersję (simple for random access) danych pliku ",
                               "Should prepare a compressed version (simple for random access) of file ") +
            raw) &&
        PrepareSimplePackedFile(rawName))
        TellDone(GlobalRegisterText("Gotowe", "Done"));
    // Tested after the first offer, since that one may have just changed the storage mode to the
    // raw array.
    if (m_byStorageMode != kStorageRawArray || m_typeName.size() < 3)
        return;
    // The pawn bit is left out on purpose of the format: CheckPackedFileFlags accepts just these
    // two bits in a packed file's header.
    const std::uint16_t flags = static_cast<std::uint16_t>((m_bCombinationIndexing ? kDataFlagCombinations : 0) |
                                                           (m_byElementSize == 2 ? kDataFlagTwoByteElements : 0));
    const std::uint64_t count = GetIndexCount();
    if (ask > 1 && level >= 2 &&
        AskGlobalRegisterUser(GlobalRegisterText("Czy przygotować spakowaną wersję (LZW for random access) danych pliku ",
                                                 "Should prepare a compressed version (LZW for random access) of file") +
                              raw)) {
        auto buffer = RandomAccessLZWBuffer::MakeWritingBuffer(m_byElementSize == 2);
        std::filesystem::path packedName;
        bool bOk = MakePackedDataFileName(rawName, true, packedName);
        // A disk table is streamed from its start, while a table in memory must first prove long
        // enough for count elements of the element size.
        if (bOk && m_pDiskFile) {
            std::rewind(m_pDiskFile);
            bOk = buffer->CompressFile(packedName, m_pDiskFile, count, flags);
        } else if (bOk) {
            bOk = m_pData.size() >= count * m_byElementSize && buffer->Compress(count, m_pData.data(), false, 0, 0) &&
                  buffer->Save(packedName, true, flags);
        }
        // The sum is taken from the finished packed file, so it comes last. After a failure the
        // sum file is removed, or an old one could stand beside a file it does not describe.
        if (bOk)
            bOk = WriteDataSumFile(packedName);
        else
            RemoveDataSumFile(packedName);
        if (!bOk)
            TellDone("Wystąpił błąd.");
    }
    if (ask > 2 && level >= 3 &&
        AskGlobalRegisterUser("Czy przygotować spakowaną wersję (LZ4e for random access) danych pliku " + raw) &&
        m_pDiskFile) {
        // WriteLz4eBucketFile reads from the current position, which the LZW pass may have left at
        // the end.
        std::rewind(m_pDiskFile);
        std::filesystem::path packedName;
        if (!MakePackedDataFileName(rawName, false, packedName) ||
            !WriteLz4eBucketFile(packedName, m_pDiskFile, count, flags))
            // Polish for language 0 and English otherwise, as the offers' other two-language texts.
            TellDone(GlobalRegisterText("Wystąpił błąd.", "An error occurred."));
    }
}
