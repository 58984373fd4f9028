// The register of solved sub-problems of a problem with its two files, and
// the root of the temporary register classes.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/position_id.h"
#include "board/square_lists.h"
#include "platform/file_replace.h"
#include "registers/temporary/position_key.h"
#include "registers/temporary/register_verdict.h"
#include "registers/temporary/spin_lock.h"

class TChessProblem;
class TAggregatedTemporaryChessboardRegister;

constexpr WORD kSubproblemRecordStamp = 979;
// SaveFile writes at most this many records.
constexpr DWORD kMaxSavedSubproblemRecords = 13797;


template <typename TValue>
struct TSubproblemRegisterInfo;

// One record; its 12 bytes are what the record file stores after the key.
// Odd depth (White to move): result 1 White mates within depth plies (move is
// the key), 0 White does not. Even depth (Black to move): result 1 Black
// holds out for depth plies (move is the defence), 0 Black is mated.
template <>
struct TSubproblemRegisterInfo<bool> {
    WORD shDepth = 0;
    WORD shStamp = kSubproblemRecordStamp;
    TMove move{};
    BYTE result = 0;
    BYTE reserved[3] = {};
};
static_assert(sizeof(TSubproblemRegisterInfo<bool>) == 12, "the record file stores 12 bytes per record");

// The 48-byte header of the problem record file (".cpdb"), kept in memory
// exactly as in the file.
struct TProblemRecordHeader {
    std::int16_t shPlies = 0;
    BYTE bVerdictValid = 0;
    BYTE bSolutionValid = 0;
    DWORD dwVerdictDate = 0; // year * 10000 + month * 100 + day
    DWORD dwVerdictTime = 0; // hour * 10000 + minute * 100 + second
    std::int32_t nVerdictMs = 0;
    DWORD dwVerdictStamp = kSubproblemRecordStamp;
    DWORD dwWhiteMates = 0;
    BYTE byKeyFrom = 0;
    BYTE byKeyTo = 0;
    BYTE byKeyFlags = 0;
    BYTE byZero = 0;
    DWORD dwSolutionDate = 0;
    DWORD dwSolutionTime = 0;
    std::int32_t nSolutionMs = 0;
    DWORD dwSolutionStamp = kSubproblemRecordStamp;
    std::int32_t nMoveCount = 0;
};
static_assert(sizeof(TProblemRecordHeader) == 48, "the problem file header is 48 bytes");

// The whole-problem record: the header, the key moves of the full solution
// and a flag byte that travels with them.
struct TProblemRecord {
    TProblemRecordHeader header;
    std::vector<TMove> moves;
    BYTE flag = 0;

    // With bit 15 of plies: whether the solution record is valid; otherwise
    // also that its plies are these.
    bool MatchesPlies(WORD plies) const;
    // With bit 15 of plies: whether the verdict record is valid; otherwise
    // whether a valid verdict covers these plies.
    bool GetVerdictForPlies(WORD plies) const;
};

// Key moves a problem file may list; a position has far fewer legal moves.
constexpr std::int32_t kMaxProblemRecordMoves = 1024;

using TSubproblemDepthMap = std::map<TChessboardRegisterItem, TSubproblemRegisterInfo<bool>, TPositionKeyLess>;

template <typename TValue>
class TChessboardRegister;

// Depth (plies) -> position -> record. Also carries, for the temporary
// registers derived from it, the register-level lock, the entry limit, the
// owner reference and the short-positions flag.
template <>
class TChessboardRegister<bool> : public std::map<WORD, TSubproblemDepthMap> {
public:
    TChessboardRegister();
    virtual ~TChessboardRegister();
    TChessboardRegister(const TChessboardRegister&) = delete;
    TChessboardRegister& operator=(const TChessboardRegister&) = delete;

    virtual DWORD GetCount() const { return m_nRecordCount.load(); }
    virtual DWORD GetSecondCount() const { return m_nSecondCount.load(); }
    virtual DWORD RemoveAllIdleDoubtful() { return 0; }
    // The aggregated register behind this object, when it is one.
    virtual TAggregatedTemporaryChessboardRegister* AsAggregated() { return nullptr; }
    // The register that purges in this one's place: the owner, else this
    // register when it is an aggregated one, else none.
    TAggregatedTemporaryChessboardRegister* GetPurgeRegister();

    // Memory cap = min(total physical memory, the settings' register budget);
    // the entry limit is 73% of it divided by 96.
    void SetMemoryLimits();
    // Overrides the entry limit (tools and tests); 0 stores nothing.
    void SetEntryLimit(DWORD limit) { m_dwEntryLimit.store(limit); }
    DWORD GetEntryLimit() const { return m_dwEntryLimit.load(); }

    // Empties the depth maps and the problem record; returns the former count.
    DWORD Clear();
    // Exchanges everything but the lock.
    void Swap(TChessboardRegister& other);

    // Binds the register to a position: a new position clears it and, unless
    // files are disabled, loads its files (or, given the problem's pending flag,
    // sets it to 1 so that the shell loads them on display).
    void SetProblemPosition(const BYTE* squares, BYTE* pFilesPending);
    void SetProblemPosition(const TChessboard& position, BYTE* pFilesPending) { SetProblemPosition(position.m_aBoard, pFilesPending); }

    // A record of odd depth. Throws "Incoherent information in
    // TChessboardRegister::Insert()" (Polish with language 0) when it
    // contradicts a stored one.
    void Insert(WORD depth, const BYTE* squares, BYTE result, const TMove* move, bool bSave);
    // A record of even depth.
    void InsertDefence(WORD depth, const BYTE* squares, BYTE result, const TMove* move, bool bSave);
    // 1, 0 or REGISTER_UNDECIDED (nothing known).
    BYTE FindMate(WORD depth, const BYTE* squares);
    BYTE FindDefence(WORD depth, const BYTE* squares, TMove* move);

    void Insert(WORD depth, const TChessboard& position, BYTE result, const TMove* move, bool bSave)
    {
        Insert(depth, position.m_aBoard, result, move, bSave);
    }
    void InsertDefence(WORD depth, const TChessboard& position, BYTE result, const TMove* move, bool bSave)
    {
        InsertDefence(depth, position.m_aBoard, result, move, bSave);
    }
    BYTE FindMate(WORD depth, const TChessboard& position) { return FindMate(depth, position.m_aBoard); }
    BYTE FindDefence(WORD depth, const TChessboard& position, TMove* move) { return FindDefence(depth, position.m_aBoard, move); }

    // The record file. A damaged one (cut off, a record of no position,
    // contradictory records) is skipped as if absent and reported once per
    // run as a DamagedFile register event; false then, and when there is none.
    bool LoadFile();
    // Writes the record file. The previous file is kept as "<name>.BAK" (when it
    // cannot be, the new file is written over it); a whole file and a whole
    // backup exist at every moment of the save.
    bool SaveFile();
    // The problem file; a damaged one is reported and skipped like the record file.
    bool LoadProblemRecordFile();

    // The whole-problem record of the start position, stamped with the local
    // date and time. The single-solution entry holds one key move (null: none
    // exists); storing the key move it already holds changes nothing. The
    // all-solutions entry holds every key move. Both share the plies field.
    void StoreSingleSolutionRecord(const TMove* key, std::int16_t plies, std::uint32_t elapsedMs);
    bool StoreAllSolutionsRecord(const TMoveVector& keys, std::int16_t plies, std::uint32_t elapsedMs);
    // Writes the record to its ".cpdb" file. The previous file is kept as
    // "<name>.BAK", and the new one takes the name only once it is whole on
    // disk, so a failed write leaves the old record in place; a kill at any
    // moment leaves a whole file and a whole backup. An old file that cannot
    // become the backup is written over. False when the register may not
    // save or the file could not be written.
    bool SaveSolutionRecordFile();

    TProblemRecord& GetProblemRecord() { return m_ProblemRecord; }
    const TProblemRecord& GetProblemRecord() const { return m_ProblemRecord; }
    bool MatchesPlies(WORD plies) const { return m_ProblemRecord.MatchesPlies(plies); }
    bool GetVerdictForPlies(WORD plies) const { return m_ProblemRecord.GetVerdictForPlies(plies); }

    // Writes to the register information log of the purge register, if any.
    void WriteRegisterInfoLogToOwner(const char* message, int a);

    bool AreFilesDisabled() const { return m_bFilesDisabled; }
    void DisableFiles() { m_bFilesDisabled = true; }
    bool StoresShortPositions() const { return m_bStoreShortPositions.load(std::memory_order_relaxed); }

    BYTE m_aProblemPosition[64] = {};
    // Set while no file is being read; dominated records are pruned only then.
    std::atomic<bool> m_bLoaded{true};
    bool m_bFilesDisabled = false;
    // When set, the record files are never written (a second instance, or an
    // all-solutions analysis the user cut short); set while a solve may save.
    std::atomic<bool> m_bNoSave{false};
    // Clear: nothing with 3 plies or fewer is stored.
    std::atomic<bool> m_bStoreShortPositions{true};
    TChessboardId m_Id;
    TProblemRecord m_ProblemRecord;
    std::filesystem::path m_RecordFilePath;  // ".cspdb"
    std::filesystem::path m_ProblemFilePath; // ".cpdb"
    std::atomic<DWORD> m_nRecordCount{0};    // records of odd depth
    std::atomic<DWORD> m_nSecondCount{0};
    TRegisterSpinLock m_RegisterLock;
    std::uint64_t m_qwMemoryCap = 0;
    std::uint64_t m_qwMemoryThreshold = 0;
    std::atomic<DWORD> m_dwEntryLimit{0};
    // For a sub-register: the aggregated register that holds it.
    TAggregatedTemporaryChessboardRegister* m_pOwner = nullptr;
    // Called at each step of a save of either file (tests stop the program there).
    std::function<void(platform::ReplaceStep)> m_onSaveStep;

protected:
    // Whether there is room for one more entry, after a purge when needed.
    bool MakeRoomForInsert();

private:
    // Inserts the records of an open record file; the damage found, or null.
    const char* ReadRecords(std::FILE* file);
    // Replaces a register file with the image, keeping the old file as its backup
    // when it can be kept.
    bool ReplaceKeepingBackup(const std::filesystem::path& path, const std::string& image);
    template <bool bDefence>
    void InsertRecord(WORD depth, const BYTE* squares, BYTE result, const TMove* move, bool bSave);
    template <bool bDefence>
    BYTE FindRecord(WORD depth, const BYTE* squares, TMove* move);
};
