// Dumps of a temporary register: 12-byte markers naming the table and
// 68-byte records, grouped by level (the larger ply counter), longest first,
// optionally inside the program's LZ4 container.
#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/program_folder.h"
#include "platform/system_info.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/lz4_codec.h"
#include "registers/temporary/register_environment.h"

static_assert(std::endian::native == std::endian::little, "dumps are little-endian and written from memory");

namespace {

constexpr std::size_t kMarkerSize = 12;
constexpr std::size_t kRecordSize = 68;
constexpr DWORD kMarkerTag = 0xFFFFFFFF;
// A record is an entry's two counters followed by its 64 square bytes, a marker
// the tag followed by the 64-bit table key: both sizes are fixed by the format.
static_assert(kRecordSize == 2 * sizeof(WORD) + sizeof(TChessboardRegisterItem) && kRecordSize == 68,
              "dump records are 68 bytes");
static_assert(kMarkerSize == sizeof(DWORD) + sizeof(std::int64_t) && kMarkerSize == 12, "dump markers are 12 bytes");
// Bounds of the sub-registers one load may create (see LoadImpl).
constexpr std::uint64_t kMinLoadedSubregisters = 16;
constexpr std::uint64_t kMaxLoadedSubregisters = 1024;

// An entry belongs to the pass whose level is the larger of its counters.
bool IsEntryOfLevel(WORD mate, WORD noMate, WORD level)
{
    return (noMate == level || (mate == level && noMate <= level)) && mate <= level;
}

// Writes markers and records to a file or a buffer, keeping the byte count.
class TDumpWriter {
public:
    TDumpWriter(std::FILE* file, BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount)
        : m_pFile(file), m_pBuffer(buffer), m_nBudget(budget), m_nCount(byteCount)
    {
    }

    std::uint64_t Remaining() const { return m_nBudget > m_nCount ? m_nBudget - m_nCount : 0; }

    // Files take markers without a budget test; a buffer must hold them.
    bool Marker(std::int64_t key)
    {
        BYTE bytes[kMarkerSize];
        const DWORD tag = kMarkerTag;
        std::memcpy(bytes, &tag, 4);
        std::memcpy(bytes + 4, &key, 8);
        if (m_pBuffer) {
            if (Remaining() < kMarkerSize)
                return false;
            std::memcpy(m_pBuffer + m_nCount, bytes, kMarkerSize);
        } else if (std::fwrite(bytes, 1, kMarkerSize, m_pFile) != kMarkerSize) {
            throw std::string("Cannot write in TAggregatedTemporaryChessboardRegister::SaveExact");
        }
        m_nCount += kMarkerSize;
        return true;
    }

    // False once fewer than a record's bytes of the budget remain. A file takes
    // the record first and is tested after it; a buffer must hold it, so a
    // record that would not fit (markers may have used the budget) is refused.
    bool Record(const BYTE* key, WORD mate, WORD noMate)
    {
        if (m_pBuffer && Remaining() < kRecordSize)
            return false;
        BYTE bytes[kRecordSize];
        std::memcpy(bytes, &mate, 2);
        std::memcpy(bytes + 2, &noMate, 2);
        std::memcpy(bytes + 4, key, 64);
        if (m_pBuffer)
            std::memcpy(m_pBuffer + m_nCount, bytes, kRecordSize);
        else if (std::fwrite(bytes, 1, kRecordSize, m_pFile) != kRecordSize)
            throw std::string("Cannot write to file in TRegisterCombinedMap::SaveExact");
        m_nCount += kRecordSize;
        return Remaining() >= kRecordSize;
    }

private:
    std::FILE* m_pFile;
    BYTE* m_pBuffer;
    std::uint64_t m_nBudget;
    std::uint64_t& m_nCount;
};

bool SaveTableLevel(const TRegisterCombinedMap& table, TDumpWriter& writer, WORD level)
{
    bool room = true;
    table.ForEach([&](const BYTE* key, WORD mate, WORD noMate) {
        if (room && IsEntryOfLevel(mate, noMate, level))
            room = writer.Record(key, mate, noMate);
    });
    return room;
}

// Reads the dump stream from a file or from decoded bytes.
class TDumpSource {
public:
    explicit TDumpSource(std::FILE* file) : m_pFile(file) {}
    TDumpSource(const BYTE* data, std::size_t size) : m_pData(data), m_nSize(size) {}

    std::size_t Read(BYTE* out, std::size_t n)
    {
        if (!m_pFile) {
            const std::size_t got = std::min(n, m_nSize - m_nPos);
            // An empty decoded dump has no data pointer at all.
            if (got > 0)
                std::memcpy(out, m_pData + m_nPos, got);
            m_nPos += got;
            return got;
        }
        const std::size_t got = std::fread(out, 1, n, m_pFile);
        if (got < n && std::ferror(m_pFile))
            throw std::string("Error reading file in TAggregatedTemporaryChessboardRegister::Load");
        return got;
    }

private:
    std::FILE* m_pFile = nullptr;
    const BYTE* m_pData = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nPos = 0;
};

WORD ReadWord(const BYTE* p)
{
    WORD w;
    std::memcpy(&w, p, 2);
    return w;
}

bool IsMarker(const BYTE* p) { return ReadWord(p) == 0xFFFF && ReadWord(p + 2) == 0xFFFF; }

std::string PlacementText(const BYTE* squares)
{
    TChessboard position;
    std::memcpy(position.m_aBoard, squares, 64);
    char fen[TChessboard::kFENBufferSize] = {};
    position.WriteFENToBuffer(fen, true);
    return fen;
}

// "TmpRegLoad.log": one CSV line per record loaded, over the whole run.
class TLoadLog {
public:
    void Line(WORD mate, WORD noMate, std::int64_t key, const BYTE* squares)
    {
        const std::string fen = PlacementText(squares);
        const std::filesystem::path path = platform::LogPath("TmpRegLoad.log");
        std::lock_guard lock(m_mutex);
        if (m_pFile && path != m_path) {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
        if (!m_pFile) {
            m_path = path;
            m_pFile = std::fopen(path.c_str(), "a");
            if (!m_pFile)
                return;
            if (m_nLines == 0)
                std::fputs("nMovesMate/Doubtful,nMovesNoMate/NotDoubtful,Heuristics,HeurParams,FEN\n", m_pFile);
        }
        const auto bits = static_cast<std::uint64_t>(key);
        std::fprintf(m_pFile, "%d,%d,%d,%d,%s\n", static_cast<std::int16_t>(mate), static_cast<std::int16_t>(noMate),
                     static_cast<std::int32_t>(static_cast<DWORD>(bits)), static_cast<std::int32_t>(static_cast<DWORD>(bits >> 32)),
                     fen.c_str());
        std::fflush(m_pFile);
        // Reopened now and then so that the file can be looked at meanwhile.
        if (++m_nLines % 65536 == 0) {
            std::fclose(m_pFile);
            m_pFile = nullptr;
        }
    }

private:
    std::mutex m_mutex;
    std::filesystem::path m_path;
    std::FILE* m_pFile = nullptr;
    std::uint64_t m_nLines = 0;
};

TLoadLog& LoadLog()
{
    static TLoadLog log;
    return log;
}

bool IsContainerMagic(const BYTE* m)
{
    return std::memcmp(m, "LZ4 ", 4) == 0 || std::memcmp(m, "lz4 ", 4) == 0 || std::memcmp(m, "LZ4e", 4) == 0 ||
           std::memcmp(m, "lz4e", 4) == 0;
}

// The largest decoded dump we are willing to hold: one LZ4 input byte never
// yields more than 255 output bytes, and half the machine is plenty.
std::uint64_t MaxDecodedSize(std::uint64_t containerLength)
{
    const std::uint64_t byRatio = containerLength * 255 + 1024;
    const std::uint64_t byMemory = platform::TotalPhysicalMemory() / 2;
    return std::min({byRatio, byMemory, LZ4_MAX_DATA_SIZE});
}

} // namespace

bool TRegisterCombinedMap::SaveExact(std::FILE* file, std::uint64_t budget, std::uint64_t& byteCount, WORD level) const
{
    TDumpWriter writer(file, nullptr, budget, byteCount);
    return SaveTableLevel(*this, writer, level);
}

bool TRegisterCombinedMap::SaveExactToBuffer(BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount, WORD level) const
{
    TDumpWriter writer(nullptr, buffer, budget, byteCount);
    return SaveTableLevel(*this, writer, level);
}

bool TAggregatedTemporaryChessboardRegister::SaveExactImpl(std::FILE* file, BYTE* buffer, std::uint64_t budget,
                                                           std::uint64_t& byteCount, WORD level)
{
    TDumpWriter writer(file, buffer, budget, byteCount);
    TReadSpinLockGuard guard(m_RegisterLock);
    if (!writer.Marker(0))
        return false;
    {
        TReadSpinLockGuard tableGuard(m_TableLock);
        if (!SaveTableLevel(m_Table, writer, level))
            return false;
    }
    for (const auto& [key, sub] : m_Subregisters) {
        if (!writer.Marker(key))
            return false;
        TReadSpinLockGuard tableGuard(sub->m_TableLock);
        if (!SaveTableLevel(sub->m_Table, writer, level))
            return false;
    }
    return true;
}

bool TAggregatedTemporaryChessboardRegister::SaveLevelsImpl(std::FILE* file, BYTE* buffer, std::uint64_t budget,
                                                            std::uint64_t& byteCount, WORD startLevel, WORD& stopLevel)
{
    for (int level = startLevel; level >= 1; level -= 2) {
        if (!SaveExactImpl(file, buffer, budget, byteCount, static_cast<WORD>(level))) {
            stopLevel = static_cast<WORD>(level);
            return false;
        }
    }
    return true;
}

bool TAggregatedTemporaryChessboardRegister::SaveExact(std::FILE* file, std::uint64_t budget, std::uint64_t& byteCount, WORD level)
{
    return SaveExactImpl(file, nullptr, budget, byteCount, level);
}

bool TAggregatedTemporaryChessboardRegister::SaveToFile(std::FILE* file, std::uint64_t budget, std::uint64_t& byteCount,
                                                        WORD startLevel, WORD& stopLevel)
{
    return SaveLevelsImpl(file, nullptr, budget, byteCount, startLevel, stopLevel);
}

bool TAggregatedTemporaryChessboardRegister::SaveToBuffer(BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount,
                                                               WORD startLevel, WORD& stopLevel)
{
    return SaveLevelsImpl(nullptr, buffer, budget, byteCount, startLevel, stopLevel);
}

bool TAggregatedTemporaryChessboardRegister::Load(std::FILE* file, DWORD bucketCount, std::uint64_t fileLength)
{
    return LoadImpl(file, bucketCount, fileLength, false);
}

bool TAggregatedTemporaryChessboardRegister::LoadWithLog(std::FILE* file, DWORD bucketCount, std::uint64_t fileLength)
{
    return LoadImpl(file, bucketCount, fileLength, true);
}

bool TAggregatedTemporaryChessboardRegister::LoadImpl(std::FILE* file, DWORD bucketCount, std::uint64_t fileLength, bool bLog)
{
    ResizeBuckets(bucketCount, true);

    // The caller's length is checked against what the file really holds.
    const long origin = std::ftell(file);
    std::uint64_t actualLength = 0;
    if (origin >= 0 && std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        if (end >= origin)
            actualLength = static_cast<std::uint64_t>(end - origin);
        std::fseek(file, origin, SEEK_SET);
    }

    BYTE magic[4];
    if (std::fread(magic, 1, 4, file) < 4)
        throw std::string("Error - data file is empty.");

    std::vector<BYTE> decoded;
    bool fromMemory = false;
    if (IsContainerMagic(magic)) {
        if (fileLength > actualLength || fileLength < 4)
            throw std::string("Error reading file");
        // No container of ours exceeds its 32-bit sizes.
        if (fileLength > LZ4_MAX_DATA_SIZE + LZ4_MULTI_HEADER_SIZE)
            throw std::string("An error occurred during LZ4 decompression.");
        std::vector<BYTE> container;
        try {
            container.resize(fileLength + 16);
        } catch (const std::bad_alloc&) {
            throw std::string("Error allocating memory");
        } catch (const std::length_error&) {
            throw std::string("Error allocating memory");
        }
        std::memcpy(container.data(), magic, 4);
        if (std::fread(container.data() + 4, 1, fileLength - 4, file) != fileLength - 4)
            throw std::string("Error reading file");
        bool ok = false;
        try {
            ok = DecompressLZ4(container.data(), fileLength, decoded, MaxDecodedSize(fileLength));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (!ok)
            throw std::string("An error occurred during LZ4 decompression.");
        std::vector<BYTE>().swap(container);
        if (bLog) {
            if (std::FILE* out = std::fopen(platform::DataPath("UncompressedTmpRegLoadData.tmpReg").c_str(), "wb")) {
                std::fwrite(decoded.data(), 1, decoded.size(), out);
                std::fclose(out);
            }
        }
        fromMemory = true;
    } else if (std::fseek(file, origin < 0 ? 0 : origin, SEEK_SET) != 0) {
        throw std::string("Error reading file in TAggregatedTemporaryChessboardRegister::Load");
    }

    TDumpSource source = fromMemory ? TDumpSource(decoded.data(), decoded.size()) : TDumpSource(file);
    const DWORD limit = GetEntryLimit();
    auto insertMain = [&](WORD plies, const BYTE* squares, bool bThereIsMate) {
        if (m_nEntryCount.load() >= limit) {
            if (limit == 0)
                return;
            EmptySomeDataWhenRegisterFull(false);
            if (m_nEntryCount.load() >= limit)
                return;
        }
        InsertLoaded(plies, squares, bThereIsMate);
    };

    // Every sub-register costs a bucket array; a damaged dump naming
    // thousands of heuristic sets must not exhaust memory.
    // The text merges every record: a sound dump's sets fit the memory cap, and records past it are skipped silently, as those past the entry limit are.
    const std::uint64_t subregisterBytes = std::uint64_t{std::max<DWORD>(bucketCount, 1)} * sizeof(std::uint64_t);
    const std::uint64_t newSubregisterCap =
        std::clamp<std::uint64_t>(m_qwMemoryCap / subregisterBytes, kMinLoadedSubregisters, kMaxLoadedSubregisters);
    // Only sub-registers actually created count: records the register skips
    // by its own rules (short doubtful positions, a full register) create none.
    std::size_t subregistersAtStart = 0;
    {
        TReadSpinLockGuard guard(m_RegisterLock);
        subregistersAtStart = m_Subregisters.size();
    }
    auto admitSubregister = [&](std::int64_t subKey) {
        TReadSpinLockGuard guard(m_RegisterLock);
        if (FindSubregister(subKey))
            return true;
        const std::size_t now = m_Subregisters.size();
        return now < subregistersAtStart || now - subregistersAtStart < newSubregisterCap;
    };

    bool bSound = true;
    std::int64_t key = 0;
    bool bFirst = true;
    BYTE rec[kRecordSize];
    for (;;) {
        // A dump ends where fewer than a record's bytes are left.
        const std::size_t got = source.Read(rec, kRecordSize);
        if (got < kRecordSize)
            break;
        if (bFirst) {
            bFirst = false;
            bool allZero = true;
            for (std::size_t i = 0; i < 66 && allZero; ++i)
                allZero = rec[i] == 0;
            if (allZero)
                continue;
        }
        bool bEnded = false;
        while (IsMarker(rec)) {
            std::memcpy(&key, rec + 4, 8);
            std::memmove(rec, rec + kMarkerSize, kRecordSize - kMarkerSize);
            const std::size_t more = source.Read(rec + kRecordSize - kMarkerSize, kMarkerSize);
            if (more < kMarkerSize) {
                bEnded = true;
                break;
            }
        }
        if (bEnded)
            break;

        const WORD mate = ReadWord(rec);
        const WORD noMate = ReadWord(rec + 2);
        const BYTE* squares = rec + 4;
        if (bLog)
            LoadLog().Line(mate, noMate, key, squares);
        // A black byte of no man on a square makes the dump unsound.
        if (PlacementText(squares).find('e') != std::string::npos)
            bSound = false;
        // A record holding a byte no man has cannot be a position: it is not
        // taken into the register (unchecked file bytes never become keys), and
        // the load is unsound so that the skip is reported, not passed as success.
        if (!IsValidRegisterKey(squares)) {
            bSound = false;
            continue;
        }
        if (key != 0 && (mate != 0 || noMate != 0) && !admitSubregister(key))
            continue;
        const auto bits = static_cast<std::uint64_t>(key);
        const DWORD mask = static_cast<DWORD>(bits);
        const DWORD params = static_cast<DWORD>(bits >> 32);
        if (mate != 0) {
            if (key == 0)
                insertMain(mate, squares, true);
            else
                InsertDoubtfulEx(mate, squares, mask, params, false);
        }
        if (noMate != 0) {
            if (key == 0)
                insertMain(noMate, squares, false);
            else
                InsertDoubtfulEx(noMate, squares, mask, params, true);
        }
    }
    return bSound;
}
