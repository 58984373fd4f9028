/*
 * Stores, per position key, two ply counters, one for mate and one for no mate, and turns them
 * into verdicts. A lookup copies both counters under the table's read lock, and the verdict is
 * then worked out on the copy with no lock held. Main entries keep the shortest mate and the
 * longest no-mate, while sub-register entries only raise their counters. Inserts run under the
 * write lock, and when memory runs out the lock is dropped before the purge register is asked to
 * free space.
 */
#include "registers/temporary/temporary_register.h"

#include <atomic>
#include <new>
#include <string>

#include "registers/temporary/aggregated_register.h"
#include "registers/temporary/probe_stats.h"
#include "registers/temporary/register_environment.h"

namespace {
// Null until a query is set, and a null query makes every merge repair contradictions.
std::atomic<TFullSearchQuery> g_fullSearchQuery{nullptr};
} // namespace

// The release store pairs with the acquire load in MergeMainEntry, so a thread that sees the
// pointer also sees what was written before it was set.
void SetFullSearchQuery(TFullSearchQuery query) { g_fullSearchQuery.store(query, std::memory_order_release); }

template <int N>
TTemporaryChessboardRegister<N>::TTemporaryChessboardRegister()
{
    // With files disabled, binding a position in the base class loads no record files into this
    // register.
    m_bFilesDisabled = true;
}

template <int N>
TTemporaryChessboardRegister<N>::~TTemporaryChessboardRegister()
{
    // The table goes first, then events still queued are delivered.
    m_Table.Release();
    DeliverPendingRegisterEvents();
}

template <int N>
TStoredPlies TTemporaryChessboardRegister<N>::LookUpStoredPlies(const BYTE* key, DWORD hash)
{
    // One read lock covers both counters, so they belong to the same state of the entry even while
    // writers are merging.
    TReadSpinLockGuard guard(m_TableLock);
    TStoredPlies stored;
    stored.bFound = m_Table.Lookup(key, hash, stored.mate, stored.noMate);
    return stored;
}

// No-mate is tested first, so it wins when an entry holds contradictory counters. A mate counter
// of 0 means no mate is known. With mate 5 and no-mate not covering the plies, 5 or 7 plies give
// mate and 4 gives undecided.
TRegisterVerdict VerdictInBuckets(const TStoredPlies& stored, WORD plies)
{
    if (!stored.bFound)
        return REGISTER_UNDECIDED;
    if (stored.CoversNoMate(plies))
        return REGISTER_NO_MATE;
    if (stored.mate != 0 && plies >= stored.mate)
        return REGISTER_MATE;
    return REGISTER_UNDECIDED;
}

TRegisterVerdict VerdictInBucketsWithAdditionalMoves(const TStoredPlies& stored, WORD plies, WORD minPlies)
{
    if (!stored.bFound)
        return REGISTER_UNDECIDED;
    if (stored.CoversNoMate(plies))
        return REGISTER_NO_MATE;
    if (stored.mate == 0)
        return REGISTER_UNDECIDED;
    if (plies >= stored.mate)
        return REGISTER_MATE;
    // A mate is known but needs more plies than asked. With mate 9 and plies 5, minPlies 3 gives
    // the longer-mate verdict, and minPlies 7 leaves it undecided.
    if (plies >= minPlies)
        return REGISTER_LONGER_MATE;
    return REGISTER_UNDECIDED;
}

// Looks at the no-mate counter alone; a stored mate has no influence on the doubt.
TRegisterVerdict SubregisterDoubtVerdict(const TStoredPlies& stored, WORD plies)
{
    return stored.bFound && stored.CoversNoMate(plies) ? REGISTER_DOUBTFUL : REGISTER_UNDECIDED;
}

template <int N>
TRegisterVerdict TTemporaryChessboardRegister<N>::FindInBuckets(WORD plies, const BYTE* key, DWORD hash)
{
    return VerdictInBuckets(LookUpStoredPlies(key, hash), plies);
}

template <int N>
TRegisterVerdict TTemporaryChessboardRegister<N>::FindInBucketsWithAdditionalMoves(WORD plies, WORD minPlies, const BYTE* key, DWORD hash)
{
    return VerdictInBucketsWithAdditionalMoves(LookUpStoredPlies(key, hash), plies, minPlies);
}

template <int N>
TRegisterVerdict TTemporaryChessboardRegister<N>::FindInSubregisterBuckets(WORD plies, const BYTE* key, DWORD hash)
{
    const TStoredPlies stored = LookUpStoredPlies(key, hash);
    return stored.bFound && stored.CoversNoMate(plies) ? REGISTER_NO_MATE : REGISTER_UNDECIDED;
}

// Once an entry is found the answer is never undecided. With no-mate not covering plies and mate
// 7, plies2 of 7 gives mate, while plies2 of 9 falls through to no mate.
template <int N>
TRegisterVerdict TTemporaryChessboardRegister<N>::FindInSubregisterBucketsRange(WORD plies, WORD plies2, const BYTE* key, DWORD hash)
{
    const TStoredPlies stored = LookUpStoredPlies(key, hash);
    if (!stored.bFound)
        return REGISTER_UNDECIDED;
    if (stored.CoversNoMate(plies))
        return REGISTER_NO_MATE;
    if (stored.mate != 0 && plies2 <= stored.mate)
        return REGISTER_MATE;
    return REGISTER_NO_MATE;
}

// Must run without the table lock held by the caller. The entry that failed is not tried again,
// and without a purge register only the log line is attempted.
template <int N>
void TTemporaryChessboardRegister<N>::OnInsertFailure()
{
    WriteRegisterInfoLogToOwner("Exception caught in method TChessboardRegister::Insert", 0);
    if (auto* purge = GetPurgeRegister())
        purge->EmptySomeDataWhenRegisterFull(false);
}

template <int N>
void TTemporaryChessboardRegister<N>::MergeMainEntry(WORD plies, const BYTE* key, bool bThereIsMate, TMergeRule rule,
                                                     const TChessboard* position)
{
    if (!StoresShortPositions() && plies <= 3)
        return;
    // Quick play repairs a contradiction by trusting the mate; a thorough
    // solve keeps both values and, when asked to, tells the user.
    const TFullSearchQuery isFullSearch = g_fullSearchQuery.load(std::memory_order_acquire);
    // Loaded records come without a position, so they always take the repairing path.
    const bool bSafeMode = rule == TMergeRule::Search && position && position->m_pProblem && isFullSearch != nullptr &&
                           isFullSearch(position->m_pProblem);
    const bool bReport = bSafeMode && GetRegisterSettings().bCheckTempRegCoherency;
    bool bIncoherent = false;
    WORD mateSeen = 0;
    WORD noMateSeen = 0;
    // Hashed before locking to keep the exclusive section short.
    const DWORD hash = ComputeRegisterHash(key);
    {
        TWriteSpinLockGuard guard(m_TableLock);
        if (!m_Table.HasArray())
            return;
        try {
            const bool added = m_Table.Merge(key, hash, [&](WORD& mate, WORD& noMate, bool isNew) {
                if (isNew) {
                    (bThereIsMate ? mate : noMate) = plies;
                    return;
                }
                // The shortest mate and the longest no-mate are the strongest facts, so a weaker
                // one leaves the entry unchanged.
                if (bThereIsMate) {
                    if (mate == 0 || plies < mate)
                        mate = plies;
                } else if (plies > noMate) {
                    noMate = plies;
                }
                // The counters agree while no mate is known or no-mate stays below mate.
                if (mate == 0 || noMate < mate)
                    return;
                if (!bSafeMode) {
                    // Stored mate 5 with an incoming no-mate of 7 becomes no-mate 3. Mate 1 is
                    // handled apart because 1 - 2 would wrap around in an unsigned WORD.
                    noMate = mate == 1 ? 0 : static_cast<WORD>(mate - 2);
                } else if (bReport) {
                    // Only noted here; the text is built and delivered after the table lock is
                    // released.
                    bIncoherent = true;
                    mateSeen = mate;
                    noMateSeen = noMate;
                }
            });
            if (added)
                ++m_nEntryCount;
            if (rule == TMergeRule::Search)
                regstats::NoteStore(plies, bThereIsMate, added);
        } catch (const std::bad_alloc&) {
            // The guard would otherwise stay locked through the purge. After this its destructor
            // does nothing.
            guard.Release();
            OnInsertFailure();
            return;
        }
    }
    if (bIncoherent) {
        char fen[TChessboard::kFENBufferSize] = {};
        // The position cannot be null here, since reporting requires safe mode, which requires a
        // position.
        position->WriteFENToBuffer(fen, true);
        std::string text = fen;
        text += "\n\nnMoves=" + std::to_string(plies) + ", bThereIsMate=" + (bThereIsMate ? "1" : "0");
        text += "\nMovesMate=" + std::to_string(mateSeen) + ", MovesNoMate=" + std::to_string(noMateSeen);
        QueueRegisterEvent({TRegisterEventKind::CoherenceError, "Error", std::move(text)});
        // The guard's own delivery ran at the end of its scope, before this event was queued, so
        // it needs a delivery of its own.
        DeliverPendingRegisterEvents();
    }
}

template <int N>
void TTemporaryChessboardRegister<N>::Insert(WORD plies, const TChessboard& position, bool bThereIsMate)
{
    MergeMainEntry(plies, position.m_aBoard, bThereIsMate, TMergeRule::Search, &position);
}

template <int N>
void TTemporaryChessboardRegister<N>::InsertLoaded(WORD plies, const BYTE* key, bool bThereIsMate)
{
    MergeMainEntry(plies, key, bThereIsMate, TMergeRule::Loaded, nullptr);
}

// Reports running out of memory instead of purging, which leaves the purge to the caller.
template <int N>
typename TTemporaryChessboardRegister<N>::TInsertOutcome
TTemporaryChessboardRegister<N>::InsertSubregisterEntryNoPurge(WORD plies, const BYTE* key, bool bRaiseMate)
{
    if (!StoresShortPositions() && plies <= 3)
        return TInsertOutcome::Skipped;
    const DWORD hash = ComputeRegisterHash(key);
    TWriteSpinLockGuard guard(m_TableLock);
    if (!m_Table.HasArray())
        return TInsertOutcome::Skipped;
    try {
        // Both counters only ever rise in a sub-register.
        const bool added = m_Table.Merge(key, hash, [&](WORD& mate, WORD& noMate, bool) {
            WORD& field = bRaiseMate ? mate : noMate;
            // Here a larger mate replaces a smaller one, unlike in main entries: with 5 stored, 3
            // changes nothing and 7 is kept. The two counters are not checked against each other.
            if (plies > field)
                field = plies;
        });
        if (!added)
            return TInsertOutcome::Merged;
        ++m_nEntryCount;
        return TInsertOutcome::Added;
    } catch (const std::bad_alloc&) {
        return TInsertOutcome::OutOfMemory;
    }
}

template <int N>
void TTemporaryChessboardRegister<N>::InsertSubregisterEntry(WORD plies, const BYTE* key, bool bRaiseMate)
{
    // The inner call has already released its table lock when the failure is handled.
    if (InsertSubregisterEntryNoPurge(plies, key, bRaiseMate) == TInsertOutcome::OutOfMemory)
        OnInsertFailure();
}

template <int N>
void TTemporaryChessboardRegister<N>::ClearTable(bool keepArray, bool noRepaint)
{
    ClearWithCounters(keepArray, nullptr, noRepaint);
}

template <int N>
void TTemporaryChessboardRegister<N>::ClearWithCounters(bool keepArray, std::atomic<DWORD>* externalCount, bool noRepaint)
{
    TWriteSpinLockGuard guard(m_TableLock);
    m_Table.EmptyAll(keepArray, TClearCounters{!noRepaint, &m_nEntryCount, externalCount});
    TChessboardRegister<bool>::Clear();
    // Takes whatever count EmptyAll left and removes the same amount from the external counter,
    // which stops at 0 instead of wrapping.
    const DWORD rest = m_nEntryCount.exchange(0);
    if (externalCount)
        AtomicSubtractSaturating(*externalCount, rest);
}

// The member templates are defined in this source file, so another value of N needs its own
// instantiation here to link.
template class TTemporaryChessboardRegister<0>;
template class TTemporaryChessboardRegister<1>;
