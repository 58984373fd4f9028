/*
 * Answers probes from a main table first and, where that leaves the answer open, from a
 * sub-register of doubtful entries chosen by mask and params. Doubtful insertions create
 * sub-registers on demand; a count at the entry limit or a failed allocation starts a purge, which
 * drops idle doubtful entries first and then entries of rising length. m_RegisterLock guards the
 * sub-register map and the use counts, m_TableLock the contents of a table. Where both are held,
 * the register lock is taken first, and code added here has to keep that order.
 */
#include "registers/temporary/aggregated_register.h"

#include <algorithm>
#include <new>

#include "platform/program_folder.h"
#include "platform/ticks.h"
#include "registers/temporary/probe_stats.h"
#include "registers/temporary/register_environment.h"

namespace {

// Serialises all purges of all registers.
platform::CriticalSection& PurgeLock()
{
    // Built on first use and shared by every register, so purges of different registers also wait
    // for each other.
    static platform::CriticalSection cs(1000);
    return cs;
}

// Counts one probe's answer for the counting build.
void NoteProbeAnswer(WORD plies, const TStoredPlies& main, TRegisterVerdict answer)
{
    using regstats::TProbeOutcome;
    switch (answer) {
    case REGISTER_MATE: regstats::NoteProbe(plies, TProbeOutcome::Mate); break;
    case REGISTER_NO_MATE: regstats::NoteProbe(plies, TProbeOutcome::NoMate); break;
    case REGISTER_LONGER_MATE: regstats::NoteProbe(plies, TProbeOutcome::LongerMate); break;
    case REGISTER_DOUBTFUL: regstats::NoteProbe(plies, TProbeOutcome::Doubtful); break;
    // An open answer is split by whether the main table held an entry for the position; the
    // sub-register's entry plays no part in that.
    default: regstats::NoteProbe(plies, main.bFound ? TProbeOutcome::Undecided : TProbeOutcome::Absent); break;
    }
}

// Free room under the limit; a count above the limit leaves none.
DWORD FreeRoom(DWORD limit, DWORD count) { return count >= limit ? 0 : limit - count; }

// Takes the write locks of two objects in address order, so that two
// threads exchanging the same pair cannot deadlock.
struct TPairWriteLock {
    // Members are constructed in declaration order, so first is locked before second and released
    // after it.
    TWriteSpinLockGuard first;
    TWriteSpinLockGuard second;
    // With a at 0x2000 and b at 0x1000, first locks b and second locks a; exchanged arguments give
    // the same order. The two must be different objects, which the swaps ensure by returning early
    // on themselves.
    TPairWriteLock(TRegisterSpinLock& a, TRegisterSpinLock& b)
        : first(&a < &b ? a : b), second(&a < &b ? b : a)
    {
    }
};

} // namespace

TAggregatedTemporaryChessboardRegister::TAggregatedTemporaryChessboardRegister()
{
    const std::uint64_t now = platform::GetTickCount64();
    // Backdated so that the 16-tick window in EmptySomeDataWhenRegisterFull does not swallow a
    // first purge: built at tick 5000, the register records 4900, and 5000 lies past 4916. Below
    // tick 100 the value stays at 0 instead of wrapping.
    m_qwLastPurgeEnd = now >= 100 ? now - 100 : 0;
}

TAggregatedTemporaryChessboardRegister::~TAggregatedTemporaryChessboardRegister() { Clear(0, true); }

// The caller must hold m_RegisterLock for as long as it uses the pointer, because Clear destroys
// the sub-registers under the write lock. Null means that none exists for the key.
TAggregatedTemporaryChessboardRegister::TSubregister* TAggregatedTemporaryChessboardRegister::FindSubregister(std::int64_t key) const
{
    auto it = m_Subregisters.find(key);
    return it == m_Subregisters.end() ? nullptr : it->second.get();
}

TStoredPlies TAggregatedTemporaryChessboardRegister::LookUpSubregisterPlies(const BYTE* key, DWORD hash, DWORD mask,
                                                                           DWORD params)
{
    // Most solves never judge a position doubtful: with no sub-register at
    // all there is no map to read and no lock to take. A sub-register added
    // meanwhile was added after this probe began.
    if (m_nSubregisterObjects.load(std::memory_order_acquire) == 0)
        return {};
    // Held until the plies have been copied out, so no pointer into a sub-register outlives the
    // lock.
    TReadSpinLockGuard guard(m_RegisterLock);
    TSubregister* sub = FindSubregister(MakeSubregisterKey(mask, params));
    return sub ? sub->LookUpStoredPlies(key, hash) : TStoredPlies{};
}

TRegisterVerdict TAggregatedTemporaryChessboardRegister::Find(WORD plies, const BYTE* key, DWORD mask, DWORD params)
{
    // The main table has a lock of its own; the register-level lock, which
    // guards only the sub-register map, is taken when the main table leaves
    // the answer open and a sub-register exists.
    const DWORD hash = ComputeRegisterHash(key);
    const TStoredPlies stored = LookUpStoredPlies(key, hash);
    TRegisterVerdict answer = VerdictInBuckets(stored, plies);
    // Only a mate or a no-mate from the main table is final; every other verdict is replaced by
    // what the sub-register says.
    if (answer != REGISTER_NO_MATE && answer != REGISTER_MATE)
        answer = SubregisterDoubtVerdict(LookUpSubregisterPlies(key, hash, mask, params), plies);
    NoteProbeAnswer(plies, stored, answer);
    return answer;
}

TRegisterVerdict TAggregatedTemporaryChessboardRegister::FindWithAdditionalMoves(WORD plies, WORD minPlies, const TChessboard& position,
                                                                     DWORD mask, DWORD params)
{
    const BYTE* key = position.m_aBoard;
    const DWORD hash = ComputeRegisterHash(key);
    const TStoredPlies stored = LookUpStoredPlies(key, hash);
    TRegisterVerdict answer = VerdictInBucketsWithAdditionalMoves(stored, plies, minPlies);
    // Narrower than in Find: any verdict of the main table other than undecided stands, and the
    // sub-register is not read.
    if (answer == REGISTER_UNDECIDED)
        answer = SubregisterDoubtVerdict(LookUpSubregisterPlies(key, hash, mask, params), plies);
    NoteProbeAnswer(plies, stored, answer);
    return answer;
}

// Consults the sub-register alone. A missing sub-register and an undecided entry both come back as
// doubtful, so the caller never receives undecided.
TRegisterVerdict TAggregatedTemporaryChessboardRegister::FindInSubregisterRange(WORD plies, WORD plies2, const TChessboard& position,
                                                                    DWORD mask, DWORD params)
{
    TReadSpinLockGuard guard(m_RegisterLock);
    TSubregister* sub = FindSubregister(MakeSubregisterKey(mask, params));
    if (!sub)
        return REGISTER_DOUBTFUL;
    const TRegisterVerdict r = sub->FindInSubregisterBucketsRange(plies, plies2, position.m_aBoard, ComputeRegisterHash(position));
    return r == REGISTER_UNDECIDED ? REGISTER_DOUBTFUL : r;
}

// Returns the smallest depth, in steps of two from plies, down to which a mate is answered without
// a gap, or the verdict at plies itself when that is no mate. With mates at 7 and 5 but not at 3,
// a call with 7 returns 5.
std::int16_t TAggregatedTemporaryChessboardRegister::FindShortestMatePlies(WORD plies, const TChessboard& position, DWORD mask,
                                                                           DWORD params)
{
    // One look at the main table's entry (and at most one at the
    // sub-register's); every depth is then answered from those copies.
    const BYTE* key = position.m_aBoard;
    const DWORD hash = ComputeRegisterHash(key);
    const TStoredPlies main = LookUpStoredPlies(key, hash);
    TStoredPlies sub;
    bool bSubRead = false;
    auto verdictAt = [&](WORD p) {
        const TRegisterVerdict r = VerdictInBuckets(main, p);
        if (r == REGISTER_NO_MATE || r == REGISTER_MATE)
            return r;
        // The sub-register is read at most once, and not at all while the main table decides each
        // depth.
        if (!bSubRead) {
            sub = LookUpSubregisterPlies(key, hash, mask, params);
            bSubRead = true;
        }
        return SubregisterDoubtVerdict(sub, p);
    };
    // Step down by two plies while the register still answers a mate.
    WORD p = plies;
    WORD shortest = 0;
    for (;;) {
        const TRegisterVerdict v = verdictAt(p);
        // The whole descent counts as one probe, recorded with the answer at the starting depth.
        if (p == plies)
            NoteProbeAnswer(plies, main, v);
        const auto r = static_cast<signed char>(v);
        if (r <= 0)
            return shortest ? static_cast<std::int16_t>(shortest) : static_cast<std::int16_t>(r);
        shortest = p;
        // Stops at 1 or 2, since subtracting two from 1 would wrap the unsigned depth to 65535.
        if (p <= 2)
            return static_cast<std::int16_t>(p);
        p = static_cast<WORD>(p - 2);
    }
}

void TAggregatedTemporaryChessboardRegister::InsertDoubtful(WORD plies, const TChessboard& position, DWORD mask, DWORD params)
{
    InsertDoubtfulEx(plies, position.m_aBoard, mask, params, true);
}

void TAggregatedTemporaryChessboardRegister::InsertDoubtfulEx(WORD plies, const BYTE* key, DWORD mask, DWORD params, bool bDoubtful)
{
    const DWORD limit = GetEntryLimit();
    // A limit of 0 is reached by any count, so nothing is stored then. Otherwise the purge runs
    // before any lock is taken here, as it needs m_RegisterLock for writing.
    if (GetCount() >= limit) {
        if (limit == 0)
            return;
        EmptySomeDataWhenRegisterFull(false);
    }
    // Once ClearShortPositionFlags has run, doubtful entries of 3 plies are dropped here, so they
    // do not refill what the purge has emptied.
    if (bDoubtful && plies == 3 && !StoresShortPositions())
        return;
    // One creator at a time: otherwise two threads could both miss the key, and emplace would
    // discard the second sub-register although its entry had been added to the total.
    TCriticalSectionLock create(m_csCreate);
    const std::int64_t subKey = MakeSubregisterKey(mask, params);
    // Memory running out while the entry is added is logged and purged as an
    // insert's failure; while the sub-register is made, only purged.
    bool bEntryOutOfMemory = false;
    bool bSubregisterOutOfMemory = false;
    bool bDone = false;
    DWORD buckets = 0;
    {
        // The read lock keeps the sub-register alive while we write to it.
        TReadSpinLockGuard guard(m_RegisterLock);
        buckets = m_nSubregisterBuckets;
        if (TSubregister* sub = FindSubregister(subKey)) {
            // Must not purge by itself, because the read lock is held and a purge wants the write
            // lock. Running out of memory is only noted here and handled after the lock is
            // released.
            const auto outcome = sub->InsertSubregisterEntryNoPurge(plies, key, !bDoubtful);
            if (outcome == TSubregister::TInsertOutcome::Added)
                ++m_nSubregisterTotal;
            bEntryOutOfMemory = outcome == TSubregister::TInsertOutcome::OutOfMemory;
            bDone = true;
        }
    }
    if (!bDone) {
        try {
            // Built and filled outside m_RegisterLock, so probes go on meanwhile; no other thread
            // can reach it before emplace.
            auto sub = std::make_unique<TSubregister>();
            sub->m_pOwner = this;
            if (buckets)
                sub->m_Table.Resize(buckets, true);
            bEntryOutOfMemory =
                sub->InsertSubregisterEntryNoPurge(plies, key, !bDoubtful) == TSubregister::TInsertOutcome::OutOfMemory;
            TWriteSpinLockGuard guard(m_RegisterLock);
            // The bucket count is read under the lock that its resize holds: a resize
            // since then sized every sub-register in the map, and this one follows it.
            if (m_nSubregisterBuckets != buckets && m_nSubregisterBuckets)
                AtomicSubtractSaturating(sub->m_nEntryCount, sub->m_Table.Resize(m_nSubregisterBuckets, true));
            // Read after the resize, which may have discarded entries, and before the move, which
            // leaves sub null.
            const DWORD added = sub->GetCount();
            m_Subregisters.emplace(subKey, std::move(sub));
            m_nSubregisterTotal += added;
            NoteSubregisterObjects();
        } catch (const std::bad_alloc&) {
            bSubregisterOutOfMemory = true;
        }
    }
    if (bEntryOutOfMemory)
        WriteRegisterInfoLog("Exception caught in method TChessboardRegister::Insert", 0, 0);
    if ((bEntryOutOfMemory || bSubregisterOutOfMemory) && limit != 0)
        EmptySomeDataWhenRegisterFull(false);
}

// Registers one more user of this mask and params; a first call creates the count at 1. While it
// is above zero, RemoveAllIdleDoubtful passes the sub-register over.
void TAggregatedTemporaryChessboardRegister::AddDoubtfulUse(DWORD mask, DWORD params)
{
    TWriteSpinLockGuard guard(m_RegisterLock);
    ++m_UseCounts[MakeSubregisterKey(mask, params)];
}

std::int32_t TAggregatedTemporaryChessboardRegister::GetDoubtfulUseCount(DWORD mask, DWORD params)
{
    TReadSpinLockGuard guard(m_RegisterLock);
    // Uses find rather than the subscript, which would insert a missing key under a mere read
    // lock.
    auto it = m_UseCounts.find(MakeSubregisterKey(mask, params));
    return it == m_UseCounts.end() ? 0 : it->second;
}

// Gives back one use, or empties the sub-register when no use is left. After two AddDoubtfulUse
// calls, the first two calls here lower the count to 1 and 0 and return 0; only a third removes
// entries. Doubtful results thus outlast their last user until a purge or another call.
DWORD TAggregatedTemporaryChessboardRegister::RemoveDoubtful(DWORD mask, DWORD params)
{
    const int a = static_cast<int>(mask);
    const int b = static_cast<int>(params);
    WriteRegisterInfoLog("RemoveDoubtful start.", a, b);
    DWORD removed = 0;
    {
        TWriteSpinLockGuard guard(m_RegisterLock);
        const std::int64_t key = MakeSubregisterKey(mask, params);
        std::int32_t& uses = m_UseCounts[key];
        if (uses != 0) {
            --uses;
        } else if (TSubregister* sub = FindSubregister(key)) {
            // Taken before the clearing, which resets the count. The emptied sub-register stays in
            // the map for later insertions.
            removed = sub->GetCount();
            AtomicSubtractSaturating(m_nSubregisterTotal, removed);
            sub->ClearWithCounters(true, nullptr, false);
        }
        WriteRegisterInfoLog("RemoveDoubtful complete.", a, b);
    }
    return removed;
}

DWORD TAggregatedTemporaryChessboardRegister::RemoveAllIdleDoubtful()
{
    TWriteSpinLockGuard guard(m_RegisterLock);
    DWORD removed = 0;
    // RemoveDoubtful takes the write lock again while it is held here, so the lock has to admit
    // its holder twice. Its subscript finds an existing key and inserts nothing, which keeps this
    // iteration valid.
    for (const auto& [key, uses] : m_UseCounts) {
        if (uses != 0)
            continue;
        // Unpacks the key, with the mask in the low 32 bits and params in the high ones:
        // 0x0000000200000005 gives mask 5 and params 2.
        const auto bits = static_cast<std::uint64_t>(key);
        removed += RemoveDoubtful(static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32));
    }
    return removed;
}

DWORD TAggregatedTemporaryChessboardRegister::RemoveNMovers(WORD n)
{
    const int nn = n;
    WriteRegisterInfoLog("TAggregatedTemporaryChessboardRegister::RemoveNMovers start.", nn, 0);
    WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers start.", nn, 0);
    DWORD removed = 0;
    {
        // Released before m_RegisterLock is taken below; nesting them this way round would reverse
        // the lock order used in ResizeBuckets and Swap.
        TWriteSpinLockGuard guard(m_TableLock);
        removed = RemoveNMoversFromBuckets(n, n);
        AtomicSubtractSaturating(m_nEntryCount, removed);
        WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers complete.", nn, 0);
    }
    {
        TWriteSpinLockGuard guard(m_RegisterLock);
        // Sub-registers get a second bound two plies lower, 3 for n = 5. Below 2 it is held at 0,
        // as n = 1 would otherwise wrap to 65535.
        const WORD doubtfulBound = n < 2 ? 0 : static_cast<WORD>(n - 2);
        for (auto& [key, sub] : m_Subregisters) {
            WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers start.", nn, 0);
            DWORD s = 0;
            {
                TWriteSpinLockGuard tableGuard(sub->m_TableLock);
                s = sub->RemoveNMoversFromBuckets(n, doubtfulBound);
                AtomicSubtractSaturating(sub->m_nEntryCount, s);
                AtomicSubtractSaturating(m_nSubregisterTotal, s);
            }
            WriteRegisterInfoLog("TTemporaryChessboardRegister::RemoveNMovers complete.", nn, 0);
            removed += s;
        }
    }
    WriteRegisterInfoLog("TAggregatedTemporaryChessboardRegister::RemoveNMovers complete.", nn, 0);
    return removed;
}

void TAggregatedTemporaryChessboardRegister::ClearShortPositionFlags()
{
    // A read lock is enough: the map stays as it is, and only the flags are stored to.
    TReadSpinLockGuard guard(m_RegisterLock);
    m_bStoreShortPositions.store(false);
    for (auto& [key, sub] : m_Subregisters)
        sub->m_bStoreShortPositions.store(false);
}

void TAggregatedTemporaryChessboardRegister::EmptySomeDataWhenRegisterFull(bool aggressive)
{
    WriteRegisterInfoLog("EmptySomeDataWhenRegisterFull started", aggressive ? 1 : 0, 0);
    // Threads that waited here find the end time just set: after a purge ending at tick 5000, one
    // arriving at 5010 returns and one at 5017 goes on.
    TCriticalSectionLock purge(PurgeLock());
    // Many threads hit the limit together: one purge serves them all.
    if (platform::GetTickCount64() <= m_qwLastPurgeEnd + 16)
        return;
    const DWORD limit = GetEntryLimit();
    // An aggressive purge is skipped when a quarter of the limit is free: with a limit of 1000000
    // and 700000 entries, 300000 free exceeds 250000.
    if (aggressive && FreeRoom(limit, GetCount()) >= limit / 4)
        return;

    DWORD removed = RemoveAllIdleDoubtful();
    bool enough = removed > (aggressive ? 0x40000u : 4096u);
    // Entries of 3 plies go next. If everything removed so far is still under a third of the
    // limit, storing such short positions is switched off as well.
    if (!enough && StoresShortPositions()) {
        removed += RemoveNMovers(3);
        enough = removed > 4096;
        if (removed < limit / 3)
            ClearShortPositionFlags();
    }
    // For a limit of 1000000 the goal is 40000 entries, or 524288 when aggressive, where the floor
    // outweighs a twelfth of the limit.
    const DWORD goal = aggressive ? std::max<DWORD>(limit / 12, 0x80000) : std::max<DWORD>(limit / 25, 4096);
    // Removes lengths in pairs, 5 and 4, then 7 and 6, up to 255 and 254, so the shortest entries
    // go first. If the earlier steps were enough and memory is available, it ends without removing
    // any.
    for (WORD n = 5;; n = static_cast<WORD>(n + 2)) {
        if (enough) {
            // Stop once memory can be had again.
            if (char* probe = new (std::nothrow) char[1024]) {
                delete[] probe;
                break;
            }
        }
        removed += RemoveNMovers(n);
        removed += RemoveNMovers(static_cast<WORD>(n - 1));
        if (removed > goal)
            enough = true;
        // Free room of a fifth of the limit also suffices, even if few entries were removed, for
        // example after another thread cleared the table.
        if (FreeRoom(limit, GetCount()) >= limit / 5)
            enough = true;
        if (n == 255) {
            WriteRegisterInfoLog("!!!! EmptySomeDataWhenRegisterFull failed.", 0, 0);
            break;
        }
    }
    WriteRegisterInfoLog("EmptySomeDataWhenRegisterFull complete", 0, 0);
    // The end is recorded, not the start, so threads queued behind a long purge still fall inside
    // the window.
    m_qwLastPurgeEnd = platform::GetTickCount64();
}

void TAggregatedTemporaryChessboardRegister::ResizeBuckets(DWORD count, bool keep)
{
    // Locked: the command deleting the temporary data may clear this register on the UI thread meanwhile.
    TWriteSpinLockGuard guard(m_RegisterLock);
    // Set under the write lock together with the resizing of the map, so InsertDoubtfulEx can tell
    // whether a sub-register it built meanwhile has the old size.
    m_nSubregisterBuckets = count;
    {
        TWriteSpinLockGuard tableGuard(m_TableLock);
        AtomicSubtractSaturating(m_nEntryCount, m_Table.Resize(count, keep));
    }
    for (auto& [key, sub] : m_Subregisters) {
        TWriteSpinLockGuard tableGuard(sub->m_TableLock);
        // Entries lost in the resize leave both the sub-register's own count and the total over
        // all sub-registers.
        const DWORD discarded = sub->m_Table.Resize(count, keep);
        AtomicSubtractSaturating(sub->m_nEntryCount, discarded);
        AtomicSubtractSaturating(m_nSubregisterTotal, discarded);
    }
}

// Mode 0 clears the main table and the sub-registers, a positive mode only the main table, a
// negative one only the sub-registers. The use counts stay, so the RemoveDoubtful calls of current
// users still match.
void TAggregatedTemporaryChessboardRegister::Clear(int mode, bool noRepaint)
{
    TWriteSpinLockGuard guard(m_RegisterLock);
    if (mode >= 0)
        ClearTable(mode != 0, noRepaint);
    if (mode <= 0) {
        for (auto& [key, sub] : m_Subregisters)
            sub->ClearWithCounters(false, &m_nSubregisterTotal, noRepaint);
        m_Subregisters.clear();
        m_nSubregisterTotal.store(0);
        NoteSubregisterObjects();
    }
}

// The caller must hold the register and table locks of both objects for writing.
void TAggregatedTemporaryChessboardRegister::SwapTablesLocked(TAggregatedTemporaryChessboardRegister& other)
{
    m_UseCounts.swap(other.m_UseCounts);
    m_Subregisters.swap(other.m_Subregisters);
    m_Table.Swap(other.m_Table);
    // With 10 entries here and 3 there, exchange puts 10 into the other and returns the 3 stored
    // here.
    m_nEntryCount.store(other.m_nEntryCount.exchange(m_nEntryCount.load()));
    m_nSubregisterTotal.store(other.m_nSubregisterTotal.exchange(m_nSubregisterTotal.load()));
    // Sub-registers purge through the register that now holds them.
    for (auto& [key, sub] : m_Subregisters)
        sub->m_pOwner = this;
    for (auto& [key, sub] : other.m_Subregisters)
        sub->m_pOwner = &other;
    NoteSubregisterObjects();
    other.NoteSubregisterObjects();
}

void TAggregatedTemporaryChessboardRegister::Swap(TAggregatedTemporaryChessboardRegister& other)
{
    if (this == &other)
        return;
    // Locked: the command deleting the temporary data may clear this register on the UI thread meanwhile.
    TPairWriteLock registers(m_RegisterLock, other.m_RegisterLock);
    TPairWriteLock tables(m_TableLock, other.m_TableLock);
    // Beyond the tables, this exchanges the base state, purge time, problem and bucket count,
    // which SwapTables leaves with their objects.
    TChessboardRegister<bool>::Swap(other);
    SwapTablesLocked(other);
    std::swap(m_qwLastPurgeEnd, other.m_qwLastPurgeEnd);
    std::swap(m_pProblem, other.m_pProblem);
    std::swap(m_nSubregisterBuckets, other.m_nSubregisterBuckets);
}

void TAggregatedTemporaryChessboardRegister::SwapTables(TAggregatedTemporaryChessboardRegister& other)
{
    if (this == &other)
        return;
    // Locked: the command deleting the temporary data may clear this register on the UI thread meanwhile.
    TPairWriteLock registers(m_RegisterLock, other.m_RegisterLock);
    TPairWriteLock tables(m_TableLock, other.m_TableLock);
    SwapTablesLocked(other);
}

void TAggregatedTemporaryChessboardRegister::WriteRegisterInfoLog(const char* message, int a, int b)
{
    // Called with m_RegisterLock held, as in RemoveDoubtful, so nothing in here may wait for a
    // thread that needs that lock. Each message opens and closes the file, so it is written out
    // before the next; if the file cannot be opened, the message is dropped.
    TCriticalSectionLock lock(m_csLog);
    if (!GetRegisterSettings().bRegisterInfoLog)
        return;
    std::FILE* file = std::fopen(platform::LogPath("registerInfo.log").c_str(), "a");
    if (!file)
        return;
    std::fprintf(file, "%s, msg params: %d, %d\n", message, a, b);
    std::fprintf(file, "\t\t\tElementsIn= %d, DoubtfulElementsIn=%d\n", static_cast<int>(GetCount()),
                 static_cast<int>(m_nSubregisterTotal.load()));
    std::fclose(file);
}
