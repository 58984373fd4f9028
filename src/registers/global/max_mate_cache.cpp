/*
 * Finds the indexes whose stored value is the largest in a register, keeps them in a cache file,
 * and steps forwards and backwards through them as positions. A step fills the shared walk list
 * when it is empty; filling asks for the cache first and scans the data only if the cache is
 * absent or does not fit. The scan follows the storage in use, then duplicates of one position are
 * dropped and the list is written back to the cache. The walk list does not record which register
 * it came from, so it must be reset before another register is walked.
 */
#include "registers/global/max_mate_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "platform/file_replace.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/packed_buffer.h"

namespace {

constexpr std::size_t kCacheBatch = 2048;
// An even size, so a full piece never splits a two-byte element.
constexpr std::size_t kDiskScanPiece = 256 * 1024;

// Composite registers decode the same way on either route; the pawn flag matters only for the
// others.
bool DecodeAny(const TGlobalRegister& reg, std::uint64_t index, TChessboard& position)
{
    return reg.m_bHasPawns ? DecodeIndexToBoardWithPawns(reg, index, position)
                           : DecodeIndexToBoard(reg, index, position);
}

// Takes indexes into the result, with deduplication only those of positions not
// taken before (equal men give several indexes of one position).
class TDistinctIndexes {
public:
    // Keeps references only: the register and the result set must outlive this object.
    TDistinctIndexes(const TGlobalRegister& reg, bool bDeduplicate, std::set<std::uint64_t>& indexes)
        : m_reg(reg), m_bDeduplicate(bDeduplicate), m_indexes(indexes)
    {
    }
    // The 64 squares are the key. Two equal men with their squares swapped give two indexes but
    // one board, and only the first index offered is kept; callers offer them in ascending order,
    // so that is the lowest.
    void Add(std::uint64_t index)
    {
        if (m_bDeduplicate) {
            TChessboard position;
            DecodeAny(m_reg, index, position);
            if (!m_seen.insert(std::vector<BYTE>(position.m_aBoard, position.m_aBoard + 64)).second)
                return;
        }
        m_indexes.insert(index);
    }

private:
    const TGlobalRegister& m_reg;
    const bool m_bDeduplicate;
    std::set<std::uint64_t>& m_indexes;
    std::set<std::vector<BYTE>> m_seen;
};

// The indexes found by a scan, in ascending order, while the result holds fewer than maxCount.
void TransferIndexes(const std::set<std::uint64_t>& found, std::size_t maxCount, TDistinctIndexes& distinct,
                     const std::set<std::uint64_t>& indexes)
{
    // The limit counts what was accepted, not what was looked at. With maxCount 2 and found 5, 9,
    // 12, where 5 and 9 are one position, the result is 5 and 12. This needs `indexes` to be the
    // very set that `distinct` fills.
    for (auto it = found.begin(); it != found.end() && indexes.size() < maxCount; ++it)
        distinct.Add(*it);
}

} // namespace

TMaxMateWalk& MaxMateWalk()
{
    static TMaxMateWalk walk;
    return walk;
}

void ResetMaxMateWalk()
{
    MaxMateWalk().indexes.clear();
    MaxMateWalk().cursor = 0;
}

std::filesystem::path GetMaxMateIndexesCacheFileName(const TGlobalRegister& reg)
{
    return GlobalRegisterBaseFolder() / "MaxMateIndexesCache" / (MakeTypeFileName(reg.GetTypeName()) + ".idx");
}

// Characters are compared exactly, so upper and lower case count as different letters.
bool HasRepeatedPieceLetter(std::string_view typeName)
{
    std::set<char> letters;
    for (const char c : typeName)
        if (!letters.insert(c).second)
            return true;
    return false;
}

bool DecodeIndexToBoardWithPawns(const TGlobalRegister& reg, std::uint64_t index, TChessboard& position)
{
    return reg.IsComposite() ? reg.SetCompositeSquaresFromIndex(index, position)
                             : reg.SetSquaresFromIndexWithPawns(index, position);
}

bool DecodeIndexToBoard(const TGlobalRegister& reg, std::uint64_t index, TChessboard& position)
{
    return reg.IsComposite() ? reg.SetCompositeSquaresFromIndex(index, position)
                             : reg.SetSquaresFromIndex(index, position);
}

// Examples: 1 gives 1, 2 and 3 give 2, 4 and 5 give 3. Outside two-bit tables the upper half of
// the range is caught before the formula, which would turn 0x8000 into 16385.
int MovesOfStoredValue(const TGlobalRegister& reg, WORD value)
{
    if (reg.m_bTwoBitTable)
        return value == 0 ? 0 : value / 2 + 1;
    if (value == kGlobalRegisterNoValue || value >= 0x8000)
        return 1;
    return value == 0 ? 0 : value / 2 + 1;
}

bool TGlobalRegister::WriteMaxMateIndexesCache(WORD largest, const std::set<std::uint64_t>& indexes) const
{
    // Written whole or not at all: a torn cache would be believed by the next run.
    auto write = [&](std::FILE* file) {
        // The header is eight bytes like the indexes after it. The value is sign-extended, so
        // 0xFFFF is stored as -1, and the reader's cast to WORD gives 0xFFFF back.
        const auto value = static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int16_t>(largest)));
        if (std::fwrite(&value, sizeof value, 1, file) != 1)
            return false;
        std::vector<std::uint64_t> batch;
        for (auto it = indexes.begin(); it != indexes.end();) {
            batch.clear();
            for (; it != indexes.end() && batch.size() < kCacheBatch; ++it)
                batch.push_back(*it);
            if (std::fwrite(batch.data(), sizeof(std::uint64_t), batch.size(), file) != batch.size())
                return false;
        }
        return true;
    };
    return platform::ReplaceFileWithWriter(GetMaxMateIndexesCacheFileName(*this), write) ==
           platform::ReplaceOutcome::Replaced;
}

// Adds to the set without clearing it, so a caller that rejects the result must clear what was
// read. A file that cannot be opened or is shorter than its header answers the no-value mark.
WORD TGlobalRegister::ReadMaxMateIndexesCache(std::set<std::uint64_t>& indexes) const
{
    std::FILE* file = std::fopen(GetMaxMateIndexesCacheFileName(*this).c_str(), "rb");
    if (!file)
        return kGlobalRegisterNoValue;
    std::uint64_t value = 0;
    if (std::fread(&value, sizeof value, 1, file) != 1) {
        std::fclose(file);
        return kGlobalRegisterNoValue;
    }
    std::vector<std::uint64_t> batch(kCacheBatch);
    for (;;) {
        // Counts whole indexes only: a tail of fewer than eight bytes is dropped, and a short
        // count ends the loop.
        const std::size_t got = std::fread(batch.data(), sizeof(std::uint64_t), batch.size(), file);
        indexes.insert(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < batch.size())
            break;
    }
    std::fclose(file);
    return static_cast<WORD>(value);
}

bool TGlobalRegister::IsCacheOfData(WORD largest, const std::set<std::uint64_t>& indexes) const
{
    // A damaged cache (or one of another type's layout) names indexes the type does not have.
    const std::uint64_t count = GetIndexCount();
    // With 1000 indexes, 1 to 999 are accepted; 0 is refused because the scans here leave it out.
    // An empty list passes on the value alone.
    return largest < 0x8000 && std::all_of(indexes.begin(), indexes.end(), [count](std::uint64_t index) {
        return index != 0 && index < count;
    });
}

// Answers the largest value and puts the indexes holding it into the set. Without the cache the
// set is not cleared, and entries already in it count towards maxCount.
WORD TGlobalRegister::GetMaxMateIndexes(std::set<std::uint64_t>& indexes, std::size_t maxCount, bool bUseCache)
{
    if (bUseCache) {
        const WORD cached = ReadMaxMateIndexesCache(indexes);
        if (cached != kGlobalRegisterNoValue && IsCacheOfData(cached, indexes))
            return cached;
        if (cached != kGlobalRegisterNoValue)
            LogGlobalRegisterLine("The largest-mate cache " + GetMaxMateIndexesCacheFileName(*this).string() +
                                  " does not fit the data of type " + m_typeName + ": the data is scanned instead");
        indexes.clear();
        // The cache must hold the complete list, so the caller's limit is lifted: with bUseCache
        // the result can be longer than maxCount.
        maxCount = SIZE_MAX;
    }
    const bool bDeduplicate = HasRepeatedPieceLetter(m_typeName) && !m_bCombinationIndexing;
    // Duplicates are removed only after the scan, so it gathers up to eight times as many: 2048
    // becomes 16384. A limit too large for that becomes SIZE_MAX instead of being multiplied.
    const std::size_t rawLimit = !bDeduplicate ? maxCount : maxCount > 0xFFFFFFFFu / 8 ? SIZE_MAX : 8 * maxCount;
    const std::uint64_t count = GetIndexCount();
    const WORD noValue = m_byElementSize == 1 ? 0xFF : 0xFFFF;
    std::set<std::uint64_t> found;
    TDistinctIndexes distinct(*this, bDeduplicate, indexes);
    WORD largest = 0;
    // One pass is enough: a larger value throws away what was gathered for the smaller one. Values
    // 3, 5, 5, 4 at indexes 1 to 4 leave 2 and 3.
    auto consider = [&](std::uint64_t index, WORD value) {
        if (value == noValue || value < largest)
            return;
        if (value > largest) {
            found.clear();
            largest = value;
        }
        if (found.size() < rawLimit)
            found.insert(index);
    };
    bool bWriteCache = true;
    if (m_pDiskFile) {
        LockRawDataFileReads();
        std::vector<BYTE> piece(kDiskScanPiece);
        std::uint64_t index = 0;
        // The seek and the reads share one file position, hence the lock around the whole scan. If
        // the seek fails nothing is found, and no cache is written.
        if (std::fseek(m_pDiskFile, 0, SEEK_SET) == 0) {
            for (;;) {
                const std::size_t got = std::fread(piece.data(), 1, piece.size(), m_pDiskFile);
                for (std::size_t at = 0; at + m_byElementSize <= got; at += m_byElementSize, ++index) {
                    // Low byte first: the bytes 34 12 (hex) give 0x1234.
                    const WORD value = m_byElementSize == 2 ? static_cast<WORD>(piece[at] | (piece[at + 1] << 8))
                                                            : piece[at];
                    if (index != 0)
                        consider(index, value);
                }
                if (got < piece.size())
                    break;
            }
        }
        UnlockRawDataFileReads();
    } else if (m_bTwoBitTable) {
        // Leaves before the transfer and the cache write, so the scan adds no indexes for such a
        // table.
        return 0;
    } else if (m_byStorageMode == kStoragePackedBuffer && m_pPackedBuffer) {
        // The buffer collects at most maxCount indexes (not the disk scan's wider limit) before the deduplication.
        largest = m_pPackedBuffer->FindMaxValueIndexes(found, maxCount);
    } else {
        // The raw array: the largest value first, then the lowest indexes holding it, each position once,
        // until the result is full.
        bWriteCache = false;
        // The no-value marks 255 and 0xFFFF both become -1, so the signed maximum, which starts at
        // 0, passes over them.
        auto valueAt = [&](std::uint64_t i) -> std::int16_t {
            return m_byElementSize == 2 ? static_cast<std::int16_t>(m_pData[2 * i] | (m_pData[2 * i + 1] << 8))
                                        : static_cast<std::int16_t>(m_pData[i] == 255 ? -1 : m_pData[i]);
        };
        // The array may hold fewer elements than the index count; the smaller number keeps the
        // reads inside it.
        const std::uint64_t elements = std::min<std::uint64_t>(count, m_pData.size() / m_byElementSize);
        std::int16_t best = 0;
        for (std::uint64_t i = 1; i < elements; ++i)
            best = std::max(best, valueAt(i));
        largest = static_cast<WORD>(best);
        if (best >= 1)
            for (std::uint64_t i = 1; i < elements && indexes.size() < maxCount; ++i)
                if (valueAt(i) == best)
                    distinct.Add(i);
    }
    // Does nothing after the raw array branch, which fills the result itself and leaves `found`
    // empty.
    TransferIndexes(found, maxCount, distinct, indexes);
    // An empty list is not cached, so the next call scans again. A failed write does not change
    // the answer.
    if (bWriteCache && bUseCache && !indexes.empty())
        WriteMaxMateIndexesCache(largest, indexes);
    return largest;
}

namespace {

// Whether every listed square holds a black pawn.
bool PassesSquareList(const TChessboard& position, const TSquareList24* squares)
{
    // No list means no filter.
    if (!squares)
        return true;
    for (const BYTE square : *squares)
        // Wide pawn test: a marked pawn stands on the listed square as a pawn.
        if ((position.m_aBoard[square] & ~BLACK_PAWN_NO_PUSH) != BLACK_PAWN)
            return false;
    return true;
}

void FillWalk(TGlobalRegister& reg)
{
    TMaxMateWalk& walk = MaxMateWalk();
    if (!walk.indexes.empty())
        return;
    std::set<std::uint64_t> indexes;
    reg.GetMaxMateIndexes(indexes, 2048, true);
    walk.indexes.assign(indexes.begin(), indexes.end());
}

int MovesOfShown(TGlobalRegister& reg, std::uint64_t index)
{
    return MovesOfStoredValue(reg, reg.GetValueOfIndex(index));
}

} // namespace

// Shows the first position from the cursor on that passes the filter and adds the ones passed over
// to `skipped`, which the caller must set beforehand. With three indexes and the first one
// refused, the second is shown, `skipped` grows by 1 and the cursor becomes 2. Answers 0 at the
// end of the list.
int TGlobalRegister::GoToNextMaxMatePosition(TChessboard& position, const TSquareList24* squares, std::size_t& skipped)
{
    TMaxMateWalk& walk = MaxMateWalk();
    if (walk.indexes.empty()) {
        FillWalk(*this);
        walk.cursor = 0;
    }
    for (; walk.cursor < walk.indexes.size(); ++walk.cursor, ++skipped) {
        const std::uint64_t index = walk.indexes[walk.cursor];
        DecodeAny(*this, index, position);
        if (PassesSquareList(position, squares)) {
            // The return bypasses the loop's own increment; without this step the next call would
            // show the same position again.
            ++walk.cursor;
            return MovesOfShown(*this, index);
        }
    }
    return 0;
}

int TGlobalRegister::GoToPreviousMaxMatePosition(TChessboard& position, const TSquareList24* squares,
                                                 std::size_t& skipped)
{
    TMaxMateWalk& walk = MaxMateWalk();
    if (walk.indexes.empty()) {
        FillWalk(*this);
        if (walk.indexes.empty())
            return -1;
        walk.cursor = walk.indexes.size() - 1;
    }
    // The cursor stands behind the index shown last: the previous one is two back.
    if (walk.cursor < 2)
        return -1;
    // The index is unsigned, so the loop ends by the test for 0 before the decrement, which would
    // wrap round.
    for (std::size_t at = walk.cursor - 2;; --at, ++skipped) {
        const std::uint64_t index = walk.indexes[at];
        DecodeAny(*this, index, position);
        if (PassesSquareList(position, squares)) {
            // Puts the cursor just behind the position shown, as a forward step does. From cursor
            // 3, entry 1 is shown and the cursor becomes 2, so a forward step then starts at entry
            // 2. When nothing passes, the cursor stays where it was.
            walk.cursor = at + 1;
            return MovesOfShown(*this, index);
        }
        if (at == 0)
            return -1;
    }
}
