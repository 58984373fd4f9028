// The transposition store proper: positions already decided with the
// smallest number of plies within which White is known to mate and the
// largest number within which White is known not to mate.
#pragma once

#include <atomic>

#include "registers/temporary/bucket_table.h"
#include "registers/temporary/solved_register.h"
#include "registers/temporary/spin_lock.h"

// Whether the problem a position belongs to is solved thoroughly, in which case a
// contradiction met while merging is kept and reported rather than repaired. The
// registers never see a problem's layout: the problems install this query when
// they build their first problem (problems/chess_problem.cpp).
using TFullSearchQuery = bool (*)(const TChessProblem* problem);
void SetFullSearchQuery(TFullSearchQuery query);

// The pair of plies stored for a key, copied out of the table under its read
// lock; 0 in a field means none stored there.
struct TStoredPlies {
    bool bFound = false;
    WORD mate = 0;
    WORD noMate = 0;

    // A stored no-mate covers a search of this many plies.
    bool CoversNoMate(WORD plies) const { return noMate != 0 && plies <= noMate; }
};

// The main-table answers worked out from a copied entry: FindInBuckets and
// FindInBucketsWithAdditionalMoves give these for the entry they find.
TRegisterVerdict VerdictInBuckets(const TStoredPlies& stored, WORD plies);
TRegisterVerdict VerdictInBucketsWithAdditionalMoves(const TStoredPlies& stored, WORD plies, WORD minPlies);
// A sub-register's entry: 255 when it records a doubt covering plies, else 254.
TRegisterVerdict SubregisterDoubtVerdict(const TStoredPlies& stored, WORD plies);

// <0> is the main table of a problem's register, <1> the class of its
// sub-registers of doubtful positions; the argument only makes the types
// distinct. Of its base it uses the short-positions flag, the owner and the
// entry limit; the depth maps and files stay unused.
template <int N>
class TTemporaryChessboardRegister : public TChessboardRegister<bool> {
public:
    TTemporaryChessboardRegister();
    ~TTemporaryChessboardRegister() override;

    DWORD GetCount() const override { return m_nEntryCount.load(); }

    // The entry of a key, read under the table's read lock.
    TStoredPlies LookUpStoredPlies(const BYTE* key, DWORD hash);
    // Probes, under the table's read lock. key is the 64 squares and hash
    // their ComputeRegisterHash. A table without buckets knows nothing.
    // 0 no mate within plies, 1 mate within plies, 254 undecided.
    TRegisterVerdict FindInBuckets(WORD plies, const BYTE* key, DWORD hash);
    // As FindInBuckets, and 2 for a known mate longer than plies while
    // plies >= minPlies.
    TRegisterVerdict FindInBucketsWithAdditionalMoves(WORD plies, WORD minPlies, const BYTE* key, DWORD hash);
    // Sub-register probes: 0 (doubtful for at least plies) or 254.
    TRegisterVerdict FindInSubregisterBuckets(WORD plies, const BYTE* key, DWORD hash);
    // 0, 1 (a mate-side record of at least plies2) or 254.
    TRegisterVerdict FindInSubregisterBucketsRange(WORD plies, WORD plies2, const BYTE* key, DWORD hash);

    // Merges one search result into the table. Never throws: running out of
    // memory logs, purges and drops the store.
    void Insert(WORD plies, const TChessboard& position, bool bThereIsMate);
    // The same merge for records read from a dump: contradictions are
    // always repaired and never reported.
    void InsertLoaded(WORD plies, const BYTE* key, bool bThereIsMate);
    // Raises one counter of a sub-register entry.
    void InsertSubregisterEntry(WORD plies, const BYTE* key, bool bRaiseMate);

    enum class TInsertOutcome { Skipped, Merged, Added, OutOfMemory };
    // InsertSubregisterEntry without the purge on failure, for callers that
    // hold locks the purge needs.
    TInsertOutcome InsertSubregisterEntryNoPurge(WORD plies, const BYTE* key, bool bRaiseMate);

    // Removes entries with nMovesMate <= nMate and nMovesNoMate <= nNoMate.
    // The caller holds the table's write lock and adjusts the counts.
    DWORD RemoveNMoversFromBuckets(WORD nMate, WORD nNoMate) { return m_Table.RemoveNMovers(nMate, nNoMate); }

    // Empties the table (and frees the array unless keepArray), clears the
    // base part and zeroes the entry count.
    void ClearTable(bool keepArray, bool noRepaint);
    // The same, also taking what leaves the entry count off externalCount.
    void ClearWithCounters(bool keepArray, std::atomic<DWORD>* externalCount, bool noRepaint);

    TRegisterCombinedMap m_Table;
    std::atomic<DWORD> m_nEntryCount{0};
    TRegisterSpinLock m_TableLock;

private:
    enum class TMergeRule { Search, Loaded };
    void MergeMainEntry(WORD plies, const BYTE* key, bool bThereIsMate, TMergeRule rule, const TChessboard* position);
    void OnInsertFailure();
};

extern template class TTemporaryChessboardRegister<0>;
extern template class TTemporaryChessboardRegister<1>;
