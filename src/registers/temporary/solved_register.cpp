#include "registers/temporary/solved_register.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <system_error>

#include "platform/program_settings.h"
#include "platform/system_info.h"
#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/register_environment.h"

namespace {

struct TFileCloser {
    void operator()(std::FILE* f) const
    {
        if (f)
            std::fclose(f);
    }
};
using TFilePtr = std::unique_ptr<std::FILE, TFileCloser>;

TFilePtr OpenFile(const std::filesystem::path& path, const char* mode)
{
    if (path.empty())
        return TFilePtr{};
    return TFilePtr{std::fopen(path.c_str(), mode)};
}

// Keeps the previous version of a file as "<name>.BAK".
void RenameToBak(const std::filesystem::path& path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return;
    std::filesystem::path backup = path;
    backup += ".BAK";
    std::filesystem::remove(backup, ec);
    std::filesystem::rename(path, backup, ec);
}

std::string IncoherenceMessage(bool bDefence)
{
    if (engine_settings::LanguageId == 0)
        return bDefence ? "Sprzeczna informacja w TChessboardRegister::InsertDefence()"
                        : "Sprzeczna informacja w TChessboardRegister::Insert()";
    return "Incoherent information in TChessboardRegister::Insert()";
}

// A record whose squares or result could not have been written by us.
bool IsSaneRecord(const BYTE* squares, const TSubproblemRegisterInfo<bool>& info)
{
    return IsValidRegisterKey(squares) && info.result <= 1;
}

// Records a file may hold; SaveFile writes far fewer.
constexpr std::uint64_t kMaxLoadedSubproblemRecords = 1u << 20;

} // namespace

bool TProblemRecord::MatchesPlies(WORD plies) const
{
    if (plies & 0x8000)
        return header.bSolutionValid != 0;
    return header.bSolutionValid != 0 && plies == static_cast<WORD>(header.shPlies);
}

bool TProblemRecord::GetVerdictForPlies(WORD plies) const
{
    if (plies & 0x8000)
        return header.bVerdictValid != 0;
    if (!header.bVerdictValid)
        return false;
    const int recorded = header.shPlies;
    if (header.dwWhiteMates != 0)
        return plies >= recorded;
    return recorded >= plies;
}

TChessboardRegister<bool>::TChessboardRegister() { SetMemoryLimits(); }

TChessboardRegister<bool>::~TChessboardRegister() = default;

TAggregatedTemporaryChessboardRegister* TChessboardRegister<bool>::GetPurgeRegister()
{
    return m_pOwner ? m_pOwner : AsAggregated();
}

void TChessboardRegister<bool>::SetMemoryLimits()
{
    const std::uint64_t physical = platform::TotalPhysicalMemory();
    const std::uint64_t budgetMB = (physical / 1048576) * GetRegisterSettings().nMaxMemRatioForTempReg / 100;
    const std::uint64_t cap = std::min(physical, budgetMB * 1048576);
    m_qwMemoryCap = cap;
    m_qwMemoryThreshold = static_cast<std::uint64_t>(std::floor(static_cast<double>(cap) * 0.73));
    m_dwEntryLimit.store(static_cast<DWORD>(std::min<std::uint64_t>(m_qwMemoryThreshold / 96, 0xFFFFFFFFu)));
}

DWORD TChessboardRegister<bool>::Clear()
{
    std::map<WORD, TSubproblemDepthMap>::clear();
    m_ProblemRecord.header.bVerdictValid = 0;
    m_ProblemRecord.header.bSolutionValid = 0;
    m_ProblemRecord.moves.clear();
    m_nSecondCount.store(0);
    m_bStoreShortPositions.store(true);
    return m_nRecordCount.exchange(0);
}

void TChessboardRegister<bool>::Swap(TChessboardRegister& other)
{
    if (this == &other)
        return;
    std::map<WORD, TSubproblemDepthMap>::swap(other);
    BYTE position[64];
    std::memcpy(position, m_aProblemPosition, 64);
    std::memcpy(m_aProblemPosition, other.m_aProblemPosition, 64);
    std::memcpy(other.m_aProblemPosition, position, 64);
    auto swapAtomic = [](auto& a, auto& b) { a.store(b.exchange(a.load())); };
    swapAtomic(m_bLoaded, other.m_bLoaded);
    std::swap(m_bFilesDisabled, other.m_bFilesDisabled);
    std::swap(m_bNoSave, other.m_bNoSave);
    swapAtomic(m_bStoreShortPositions, other.m_bStoreShortPositions);
    std::swap(m_Id, other.m_Id);
    std::swap(m_ProblemRecord, other.m_ProblemRecord);
    std::swap(m_RecordFilePath, other.m_RecordFilePath);
    std::swap(m_ProblemFilePath, other.m_ProblemFilePath);
    swapAtomic(m_nRecordCount, other.m_nRecordCount);
    swapAtomic(m_nSecondCount, other.m_nSecondCount);
    std::swap(m_qwMemoryCap, other.m_qwMemoryCap);
    std::swap(m_qwMemoryThreshold, other.m_qwMemoryThreshold);
    swapAtomic(m_dwEntryLimit, other.m_dwEntryLimit);
    std::swap(m_pOwner, other.m_pOwner);
}

void TChessboardRegister<bool>::SetProblemPosition(const BYTE* squares, BYTE* pFilesPending)
{
    if (std::memcmp(squares, m_aProblemPosition, 64) == 0)
        return;
    std::memcpy(m_aProblemPosition, squares, 64);
    bool bNamed = true;
    try {
        m_Id = TChessboardId(squares);
    } catch (const std::string&) {
        // A position that cannot be given an id cannot name its files.
        m_Id.Reset();
        bNamed = false;
    }
    Clear();
    if (m_bFilesDisabled)
        return;
    if (pFilesPending != nullptr) {
        *pFilesPending = 1;
        return;
    }
    if (bNamed) {
        m_RecordFilePath = m_Id.GetCspdbFilePath();
        m_ProblemFilePath = m_Id.GetCpdbFilePath();
    } else {
        m_RecordFilePath.clear();
        m_ProblemFilePath.clear();
    }
    LoadFile();
    LoadProblemRecordFile();
}

template <bool bDefence>
BYTE TChessboardRegister<bool>::FindRecord(WORD depth, const BYTE* squares, TMove* move)
{
    TReadSpinLockGuard guard(m_RegisterLock);
    const TChessboardRegisterItem key(squares);
    for (const auto& [stored, records] : *this) {
        if ((stored & 1) == (bDefence ? 1 : 0))
            continue;
        auto it = records.find(key);
        if (it == records.end())
            continue;
        const BYTE result = it->second.result;
        // A mate (or a refutation) found within `stored` plies holds for
        // more plies; its opposite holds for fewer.
        const BYTE shortAnswer = bDefence ? 0 : 1;
        if (result == shortAnswer && depth >= stored) {
            if (move)
                *move = it->second.move;
            return shortAnswer;
        }
        if (result == 1 - shortAnswer && stored >= depth) {
            if (move)
                *move = it->second.move;
            return 1 - shortAnswer;
        }
    }
    return 254;
}

BYTE TChessboardRegister<bool>::FindMate(WORD depth, const BYTE* squares) { return FindRecord<false>(depth, squares, nullptr); }

BYTE TChessboardRegister<bool>::FindDefence(WORD depth, const BYTE* squares, TMove* move)
{
    return FindRecord<true>(depth, squares, move);
}

bool TChessboardRegister<bool>::MakeRoomForInsert()
{
    const DWORD limit = m_dwEntryLimit.load();
    TChessboardRegister<bool>* counted = m_pOwner ? static_cast<TChessboardRegister<bool>*>(m_pOwner) : this;
    if (counted->GetCount() < limit)
        return true;
    if (auto* purge = GetPurgeRegister())
        purge->EmptySomeDataWhenRegisterFull(false);
    return counted->GetCount() < limit;
}

template <bool bDefence>
void TChessboardRegister<bool>::InsertRecord(WORD depth, const BYTE* squares, BYTE result, const TMove* move, bool bSave)
{
    if (!StoresShortPositions() && depth <= 3)
        return;
    if (!MakeRoomForInsert())
        return;
    TWriteSpinLockGuard guard(m_RegisterLock);
    try {
        const BYTE known = FindRecord<bDefence>(depth, squares, nullptr);
        if (known == 254) {
            const TChessboardRegisterItem key(squares);
            TSubproblemRegisterInfo<bool> info;
            info.shDepth = depth;
            if (move)
                info.move = *move;
            info.result = result;
            if ((*this)[depth].try_emplace(key, info).second && !bDefence)
                ++m_nRecordCount;
            if (m_bLoaded.load()) {
                // Drop the records that the new one makes redundant: a longer
                // mate (shorter refutation), or a shorter no-mate (longer defence).
                const bool dropLonger = bDefence ? result == 0 : result == 1;
                for (auto it = begin(); it != end();) {
                    const WORD stored = it->first;
                    const bool candidate = (stored & 1) == (depth & 1) && (dropLonger ? stored > depth : stored < depth);
                    if (candidate) {
                        auto rec = it->second.find(key);
                        if (rec != it->second.end() && rec->second.result == result) {
                            it->second.erase(rec);
                            if (!bDefence)
                                AtomicSubtractSaturating(m_nRecordCount, 1);
                        }
                    }
                    if (it->second.empty() && it->first != depth)
                        it = erase(it);
                    else
                        ++it;
                }
            }
            if (bSave)
                SaveFile();
        } else if (known != result) {
            throw IncoherenceMessage(bDefence);
        }
    } catch (const std::bad_alloc&) {
        if (bDefence)
            throw;
        guard.Release();
        WriteRegisterInfoLogToOwner("Exception caught in method TChessboardRegister::Insert", 0);
        if (auto* purge = GetPurgeRegister())
            purge->EmptySomeDataWhenRegisterFull(false);
    }
}

void TChessboardRegister<bool>::Insert(WORD depth, const BYTE* squares, BYTE result, const TMove* move, bool bSave)
{
    InsertRecord<false>(depth, squares, result, move, bSave);
}

void TChessboardRegister<bool>::InsertDefence(WORD depth, const BYTE* squares, BYTE result, const TMove* move, bool bSave)
{
    InsertRecord<true>(depth, squares, result, move, bSave);
}

bool TChessboardRegister<bool>::LoadFile()
{
    if (m_bFilesDisabled)
        return false;
    Clear();
    TFilePtr file = OpenFile(m_RecordFilePath, "rb");
    if (!file)
        return false;
    m_bLoaded.store(false);
    // Whatever happens, pruning resumes once the file is read.
    struct TLoadedAgain {
        std::atomic<bool>& flag;
        ~TLoadedAgain() { flag.store(true); }
    } loadedAgain{m_bLoaded};
    bool bComplete = true;
    for (std::uint64_t n = 0;; ++n) {
        BYTE squares[64];
        const std::size_t got = std::fread(squares, 1, 64, file.get());
        if (got == 0)
            break;
        TSubproblemRegisterInfo<bool> info;
        if (got != 64 || n >= kMaxLoadedSubproblemRecords || std::fread(&info, 1, 12, file.get()) != 12) {
            bComplete = false;
            break;
        }
        if (!IsSaneRecord(squares, info)) {
            bComplete = false;
            continue;
        }
        const TMove* move = &info.move;
        if (info.shDepth & 1)
            Insert(info.shDepth, squares, info.result, move, false);
        else
            InsertDefence(info.shDepth, squares, info.result, move, false);
    }
    return bComplete;
}

bool TChessboardRegister<bool>::SaveFile()
{
    if (m_bFilesDisabled || m_bNoSave || m_RecordFilePath.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(m_RecordFilePath.parent_path(), ec);
    RenameToBak(m_RecordFilePath);
    TFilePtr file = OpenFile(m_RecordFilePath, "wb");
    if (!file)
        return false;
    DWORD written = 0;
    for (const auto& [depth, records] : *this) {
        for (const auto& [key, info] : records) {
            if (std::fwrite(key.m_aBoard, 1, 64, file.get()) != 64 || std::fwrite(&info, 1, 12, file.get()) != 12)
                return false;
            if (++written == kMaxSavedSubproblemRecords)
                return false;
        }
    }
    // A write error may only show when the buffers reach the disk at close.
    return std::fclose(file.release()) == 0;
}

bool TChessboardRegister<bool>::LoadProblemRecordFile()
{
    if (m_bFilesDisabled)
        return false;
    TFilePtr file = OpenFile(m_ProblemFilePath, "rb");
    if (!file)
        return false;
    TProblemRecord& record = m_ProblemRecord;
    if (std::fread(&record.header, 1, sizeof(record.header), file.get()) != sizeof(record.header)) {
        record.header.bVerdictValid = record.header.bSolutionValid = 0;
        record.moves.clear();
        return false;
    }
    record.header.byKeyFlags &= 0x3F;
    const std::int32_t count = record.header.nMoveCount;
    if (count < 1) {
        record.moves.clear();
        return true;
    }
    // The count comes from the file: it must fit the file and a sane bound.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(m_ProblemFilePath, ec);
    const std::uintmax_t available = (ec || size < sizeof(record.header)) ? 0 : (size - sizeof(record.header)) / 4;
    if (count > kMaxProblemRecordMoves || static_cast<std::uintmax_t>(count) > available) {
        record.moves.clear();
        record.header.bSolutionValid = 0;
        return false;
    }
    record.moves.resize(static_cast<std::size_t>(count));
    const std::size_t got = std::fread(record.moves.data(), 4, record.moves.size(), file.get());
    if (got == record.moves.size())
        return true;
    if (record.header.bSolutionValid || got > 0)
        record.moves.clear();
    return false;
}

void TChessboardRegister<bool>::WriteRegisterInfoLogToOwner(const char* message, int a)
{
    if (auto* target = GetPurgeRegister())
        target->WriteRegisterInfoLog(message, a, 0);
}
