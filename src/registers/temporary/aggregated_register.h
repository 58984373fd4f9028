// A problem's temporary register: the main table of decided positions and,
// beside it, one sub-register per set of heuristics under which positions
// were judged doubtful, with the purge that keeps it under its entry limit
// and its dumps to disk.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>

#include "platform/critical_section.h"
#include "registers/temporary/temporary_register.h"

// Bucket counts the solve runner and the shell size a register with.
constexpr DWORD kSmallRegisterBuckets = 0x4000;
constexpr DWORD kLargeRegisterBuckets = 0x80000;
// 0x4000 buckets below 15 plies at start, else 0x80000.
constexpr DWORD RegisterBucketsForPlies(WORD pliesAtStart)
{
    return pliesAtStart < 15 ? kSmallRegisterBuckets : kLargeRegisterBuckets;
}

// (HeurParams << 32) | SH_ mask, compared as a signed number.
constexpr std::int64_t MakeSubregisterKey(DWORD mask, DWORD params)
{
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(params) << 32) | mask);
}

class TAggregatedTemporaryChessboardRegister : public TTemporaryChessboardRegister<0> {
public:
    using TSubregister = TTemporaryChessboardRegister<1>;
    using TSubregisterMap = std::map<std::int64_t, std::unique_ptr<TSubregister>>;
    using TUseCountMap = std::map<std::int64_t, std::int32_t>;

    TAggregatedTemporaryChessboardRegister();
    ~TAggregatedTemporaryChessboardRegister() override;

    // Base records (none for a temporary register) + main table + sub-registers.
    DWORD GetCount() const override { return m_nRecordCount.load() + m_nEntryCount.load() + m_nSubregisterTotal.load(); }
    DWORD GetSecondCount() const override { return GetSubregistersCount(); }
    DWORD GetSubregistersCount() const { return m_nSubregisterTotal.load(); }
    DWORD RemoveAllIdleDoubtful() override;
    TAggregatedTemporaryChessboardRegister* AsAggregated() override { return this; }

    void SetProblem(TChessProblem* problem) { m_pProblem = problem; }
    TChessProblem* GetProblem() const { return m_pProblem; }

    // 1 mate within plies, 0 no mate within plies (main table); 255 doubtful
    // under (mask, params) for at least plies; 254 nothing known.
    TRegisterVerdict Find(WORD plies, const BYTE* key, DWORD mask, DWORD params);
    TRegisterVerdict Find(WORD plies, const TChessboard& position, DWORD mask, DWORD params) { return Find(plies, position.m_aBoard, mask, params); }
    // As Find, and 2 for a known mate longer than plies when plies >= minPlies.
    TRegisterVerdict FindWithAdditionalMoves(WORD plies, WORD minPlies, const TChessboard& position, DWORD mask, DWORD params);
    // Only the sub-register of (mask, params): 0, 1, or 255 when absent.
    TRegisterVerdict FindInSubregisterRange(WORD plies, WORD plies2, const TChessboard& position, DWORD mask, DWORD params);
    // The smallest ply count, stepping down by 2 from plies, at which the
    // register still answers a mate; 0, -1 or -2 when it answers none at plies.
    std::int16_t FindShortestMatePlies(WORD plies, const TChessboard& position, DWORD mask, DWORD params);

    void InsertDoubtful(WORD plies, const TChessboard& position, DWORD mask, DWORD params);
    // bDoubtful false raises the sub-register entry's mate-side counter.
    void InsertDoubtfulEx(WORD plies, const BYTE* key, DWORD mask, DWORD params, bool bDoubtful);
    void InsertDoubtfulEx(WORD plies, const TChessboard& position, DWORD mask, DWORD params, bool bDoubtful)
    {
        InsertDoubtfulEx(plies, position.m_aBoard, mask, params, bDoubtful);
    }

    // Passes that use a heuristic set bracket themselves with these.
    void AddDoubtfulUse(DWORD mask, DWORD params);
    DWORD RemoveDoubtful(DWORD mask, DWORD params);
    std::int32_t GetDoubtfulUseCount(DWORD mask, DWORD params);

    // Drops the entries of short sub-problems (both counters up to n; n - 2
    // for the doubtful side of sub-registers).
    DWORD RemoveNMovers(WORD n);
    // Frees entries, cheapest first, when the register is full. Runs at
    // most once per 16 ms, one purge at a time process-wide.
    void EmptySomeDataWhenRegisterFull(bool aggressive);

    void ResizeBuckets(DWORD count, bool keep);
    // mode 1: empty the main table, keep its array; 0: empty everything and
    // free the arrays; -1: drop only the sub-registers.
    void Clear(int mode, bool noRepaint);
    void Swap(TAggregatedTemporaryChessboardRegister& other);
    void SwapTables(TAggregatedTemporaryChessboardRegister& other);

    void WriteRegisterInfoLog(const char* message, int a, int b);

    // Dumps (register_dump.cpp). Budgets and byte counts are in bytes.
    bool SaveToFile(std::FILE* file, std::uint64_t budget, std::uint64_t& byteCount, WORD startLevel, WORD& stopLevel);
    bool SaveExact(std::FILE* file, std::uint64_t budget, std::uint64_t& byteCount, WORD level);
    bool SaveToBuffer(BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount, WORD startLevel, WORD& stopLevel);
    // The dump format's own names for the two above.
    bool SaveLevels(std::FILE* file, std::uint64_t budget, std::uint64_t& byteCount, WORD startLevel, WORD& stopLevel)
    {
        return SaveToFile(file, budget, byteCount, startLevel, stopLevel);
    }
    bool SaveExactToBuffer(BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount, WORD startLevel, WORD& stopLevel)
    {
        return SaveToBuffer(buffer, budget, byteCount, startLevel, stopLevel);
    }
    // Merges a dump into the register; true when every record was sound.
    // Throws a narrow string for an empty, unreadable or undecodable file.
    bool Load(std::FILE* file, DWORD bucketCount, std::uint64_t fileLength);
    // The same, also writing "TmpRegLoad.log" and the decoded bytes.
    bool LoadWithLog(std::FILE* file, DWORD bucketCount, std::uint64_t fileLength);

    // Read by the searches and the status display.
    TSubregisterMap m_Subregisters;
    std::atomic<DWORD> m_nSubregisterTotal{0};
    TUseCountMap m_UseCounts;
    platform::CriticalSection m_csLog{1000};
    platform::CriticalSection m_csCreate{1000};
    std::uint64_t m_qwLastPurgeEnd = 0;
    TChessProblem* m_pProblem = nullptr;
    DWORD m_nSubregisterBuckets = 0;
    // How many sub-registers the map holds, readable without the lock: a
    // probe reads the map only when there is one.
    std::atomic<DWORD> m_nSubregisterObjects{0};

private:
    TSubregister* FindSubregister(std::int64_t key) const;
    // The entry of the key in the sub-register of (mask, params), none when
    // either is absent; reads the map under the register-level read lock.
    TStoredPlies LookUpSubregisterPlies(const BYTE* key, DWORD hash, DWORD mask, DWORD params);
    // Called under the register-level write lock after the map changed.
    void NoteSubregisterObjects() { m_nSubregisterObjects.store(static_cast<DWORD>(m_Subregisters.size()), std::memory_order_release); }
    void SwapTablesLocked(TAggregatedTemporaryChessboardRegister& other);
    void ClearShortPositionFlags();
    bool LoadImpl(std::FILE* file, DWORD bucketCount, std::uint64_t fileLength, bool bLog);
    bool SaveLevelsImpl(std::FILE* file, BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount, WORD startLevel,
                        WORD& stopLevel);
    bool SaveExactImpl(std::FILE* file, BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount, WORD level);
};
