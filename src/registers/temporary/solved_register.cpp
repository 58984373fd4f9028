#include "registers/temporary/solved_register.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <ctime>
#include <system_error>

#include "platform/file_replace.h"
#include "platform/program_settings.h"
#include "platform/ticks.h"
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

// A register file's backup, "<name>.BAK", and the temporary a save writes first.
std::filesystem::path BackupPath(const std::filesystem::path& path)
{
    std::filesystem::path backup = path;
    backup += ".BAK";
    return backup;
}

std::filesystem::path SavingPath(const std::filesystem::path& path)
{
    std::filesystem::path temporary = path;
    temporary += ".saving";
    return temporary;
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

// The local date and time now as the record keeps them: yyyymmdd and hhmmss.
void StampNow(DWORD& date, DWORD& time)
{
    std::tm local{};
    if (!platform::LocalTime(std::time(nullptr), local)) {
        date = time = 0;
        return;
    }
    date = static_cast<DWORD>((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
    time = static_cast<DWORD>(local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec);
}

// The file image of a record: the header, then the key moves of the
// all-solutions entry when it is present.
std::string ProblemRecordImage(const TProblemRecord& record)
{
    std::string image(reinterpret_cast<const char*>(&record.header), sizeof(record.header));
    if (record.header.bSolutionValid && !record.moves.empty())
        image.append(reinterpret_cast<const char*>(record.moves.data()), record.moves.size() * sizeof(TMove));
    return image;
}

// The damage of a file whose records of no position were skipped, the rest loaded.
constexpr const char* kSkippedRecordsOfNoPosition = "records of no position skipped";

// Records a file may hold; SaveFile writes far fewer.
constexpr std::uint64_t kMaxLoadedSubproblemRecords = 1u << 20;

// Tells the user interface, once per file and run, that a record file could
// not be used. The file stays where it is (the next save keeps it as the
// backup), so without the once a position shown again and again would
// repeat the notice each time.
void ReportDamagedFile(const std::filesystem::path& path, const char* reason)
{
    static std::mutex reportedMutex;
    static std::set<std::filesystem::path> reported;
    {
        std::lock_guard lock(reportedMutex);
        if (!reported.insert(path).second)
            return;
    }
    QueueRegisterEvent({TRegisterEventKind::DamagedFile, "Error",
                        "Damaged solved-positions file skipped: " + path.string() + " (" + reason + ")"});
    DeliverPendingRegisterEvents();
}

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
    swapAtomic(m_bNoSave, other.m_bNoSave);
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
    return REGISTER_UNDECIDED;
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
        if (known == REGISTER_UNDECIDED) {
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
    const char* damage = nullptr;
    {
        m_bLoaded.store(false);
        // Whatever happens, pruning resumes once the file is read.
        struct TLoadedAgain {
            std::atomic<bool>& flag;
            ~TLoadedAgain() { flag.store(true); }
        } loadedAgain{m_bLoaded};
        try {
            damage = ReadRecords(file.get());
        } catch (const std::string&) {
            damage = "contradictory records";
        } catch (const std::bad_alloc&) {
            damage = "too large to load";
        }
    }
    if (!damage)
        return true;
    // Records of no position were skipped and every other record is loaded:
    // the file is read whole, and the user is told of the skipped ones.
    if (damage == kSkippedRecordsOfNoPosition) {
        ReportDamagedFile(m_RecordFilePath, damage);
        return true;
    }
    // Any other damage (a cut-off or unreadable record, too many records, a
    // contradiction) ends the load keeping the records read before it, so the
    // next save does not lose them. A contradiction is reported here rather
    // than thrown out of the load, so binding a position never fails on it.
    ReportDamagedFile(m_RecordFilePath, damage);
    return false;
}

const char* TChessboardRegister<bool>::ReadRecords(std::FILE* file)
{
    const char* skipped = nullptr;
    for (std::uint64_t n = 0;; ++n) {
        BYTE squares[64];
        const std::size_t got = std::fread(squares, 1, 64, file);
        if (got == 0)
            return std::ferror(file) ? "read error" : skipped;
        // More records than any save writes bound the memory a file can take.
        if (n >= kMaxLoadedSubproblemRecords)
            return "too many records";
        TSubproblemRegisterInfo<bool> info;
        if (got != 64 || std::fread(&info, 1, 12, file) != 12)
            return "cut-off record";
        // A record that cannot be a position is never probed; the records
        // after it are good data and are read on.
        if (!IsSaneRecord(squares, info)) {
            skipped = kSkippedRecordsOfNoPosition;
            continue;
        }
        // A contradiction throws the incoherence text, caught by the caller.
        if (info.shDepth & 1)
            Insert(info.shDepth, squares, info.result, &info.move, false);
        else
            InsertDefence(info.shDepth, squares, info.result, &info.move, false);
    }
}

bool TChessboardRegister<bool>::SaveFile()
{
    if (m_bFilesDisabled || m_bNoSave || m_RecordFilePath.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(m_RecordFilePath.parent_path(), ec);
    // The file holds at most kMaxSavedSubproblemRecords records; a register with more
    // saves that many and answers false.
    std::string image;
    bool bAll = true;
    DWORD written = 0;
    for (const auto& [depth, records] : *this) {
        for (const auto& [key, info] : records) {
            image.append(reinterpret_cast<const char*>(key.m_aBoard), 64);
            image.append(reinterpret_cast<const char*>(&info), 12);
            if (++written == kMaxSavedSubproblemRecords)
                break;
        }
        if (written == kMaxSavedSubproblemRecords) {
            bAll = false;
            break;
        }
    }
    return ReplaceKeepingBackup(m_RecordFilePath, image) && bAll;
}

bool TChessboardRegister<bool>::ReplaceKeepingBackup(const std::filesystem::path& path, const std::string& image)
{
    // The new file takes the name only once it is whole on disk, and the old one
    // reaches the backup's name by a rename: a kill at any moment leaves a whole file
    // and a whole backup (a temporary left by a killed save is reused).
    const std::filesystem::path backup = BackupPath(path);
    const platform::ReplaceResult result =
        platform::ReplaceFileKeepingBackup(path, image, SavingPath(path), backup, m_onSaveStep);
    if (result.outcome == platform::ReplaceOutcome::Replaced)
        return true;
    if (result.failedFile != backup && result.failedFile != platform::BackupStagingPath(backup))
        return false;
    // The old file could not become the backup: the new one is written over it all the same
    // (the backup is a courtesy, the new record is what the next solve needs).
    return platform::ReplaceFileKeepingBackup(path, image, SavingPath(path), {}, m_onSaveStep).outcome ==
           platform::ReplaceOutcome::Replaced;
}

bool TChessboardRegister<bool>::LoadProblemRecordFile()
{
    if (m_bFilesDisabled)
        return false;
    TFilePtr file = OpenFile(m_ProblemFilePath, "rb");
    if (!file)
        return false;
    TProblemRecord& record = m_ProblemRecord;
    const auto damaged = [&](const char* reason) {
        record.header.bVerdictValid = record.header.bSolutionValid = 0;
        record.moves.clear();
        ReportDamagedFile(m_ProblemFilePath, reason);
        return false;
    };
    // Moves cut off keep the header and its verdict; the solution flag is cleared, as with the moves gone it would claim a solution without keys.
    const auto movesLost = [&](const char* reason) {
        record.header.bSolutionValid = 0;
        record.moves.clear();
        ReportDamagedFile(m_ProblemFilePath, reason);
        return false;
    };
    if (std::fread(&record.header, 1, sizeof(record.header), file.get()) != sizeof(record.header))
        return damaged("cut-off header");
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
    if (count > kMaxProblemRecordMoves || static_cast<std::uintmax_t>(count) > available)
        return movesLost("move count beyond the file");
    record.moves.resize(static_cast<std::size_t>(count));
    if (std::fread(record.moves.data(), 4, record.moves.size(), file.get()) != record.moves.size())
        return movesLost("cut-off moves");
    return true;
}

void TChessboardRegister<bool>::StoreSingleSolutionRecord(const TMove* key, std::int16_t plies, std::uint32_t elapsedMs)
{
    TWriteSpinLockGuard lock(m_RegisterLock); // a search for unsolved problems reads the record meanwhile
    TProblemRecordHeader& h = m_ProblemRecord.header;
    // Only a record holding a key move can hold the same one (one without keeps an earlier key's squares).
    if (key != nullptr && h.bVerdictValid && h.dwWhiteMates != 0) {
        const TMove stored{h.byKeyFrom, h.byKeyTo, h.byKeyFlags, 0};
        if (IsSameMove(*key, stored))
            return;
    }
    h.shPlies = plies;
    h.bVerdictValid = 1;
    StampNow(h.dwVerdictDate, h.dwVerdictTime);
    h.nVerdictMs = static_cast<std::int32_t>(elapsedMs);
    h.dwVerdictStamp = kSubproblemRecordStamp;
    h.dwWhiteMates = key != nullptr ? 1 : 0;
    if (key != nullptr) {
        h.byKeyFrom = key->from;
        h.byKeyTo = key->to;
        h.byKeyFlags = key->Promotion();
    }
    lock.Release();
    SaveSolutionRecordFile();
}

bool TChessboardRegister<bool>::StoreAllSolutionsRecord(const TMoveVector& keys, std::int16_t plies, std::uint32_t elapsedMs)
{
    TWriteSpinLockGuard lock(m_RegisterLock); // a search for unsolved problems reads the record meanwhile
    TProblemRecordHeader& h = m_ProblemRecord.header;
    h.shPlies = plies;
    h.bSolutionValid = 1;
    StampNow(h.dwSolutionDate, h.dwSolutionTime);
    h.nSolutionMs = static_cast<std::int32_t>(elapsedMs);
    h.nMoveCount = static_cast<std::int32_t>(keys.size());
    m_ProblemRecord.moves.assign(keys.begin(), keys.end());
    m_ProblemRecord.flag = keys.bCheckDuplicates ? 1 : 0;
    h.dwSolutionStamp = kSubproblemRecordStamp;
    lock.Release();
    return SaveSolutionRecordFile();
}

bool TChessboardRegister<bool>::SaveSolutionRecordFile()
{
    if (m_bFilesDisabled || m_bNoSave || m_ProblemFilePath.empty())
        return false;
    std::error_code ec;
    std::filesystem::create_directories(m_ProblemFilePath.parent_path(), ec);
    return ReplaceKeepingBackup(m_ProblemFilePath, ProblemRecordImage(m_ProblemRecord));
}

void TChessboardRegister<bool>::WriteRegisterInfoLogToOwner(const char* message, int a)
{
    if (auto* target = GetPurgeRegister())
        target->WriteRegisterInfoLog(message, a, 0);
}
