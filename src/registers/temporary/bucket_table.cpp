/*
 * Looks up, prunes, empties and resizes a hash table whose buckets are single 64-bit words holding
 * a tagged, owned pointer to a vector or a map. Merge in the header fills the buckets, and calls
 * ConvertToMap here when a full vector must take another key and NoteFilled when an empty bucket
 * gets its first entry. The noted indexes let a later clear visit just those buckets. Removals and
 * clears return how many entries went, so that the caller can correct its own totals. No lock is
 * taken here; only the counters passed in are atomic.
 */
#include "registers/temporary/bucket_table.h"

#include <memory>

#include "platform/invariant_check.h"
#include "platform/ticks.h"
#include "registers/temporary/register_environment.h"

void AtomicSubtractSaturating(std::atomic<DWORD>& counter, DWORD amount)
{
    // A failed exchange reloads current, so the difference is worked out afresh from the newest
    // value. A counter at 5 lowered by 8 ends at 0 instead of wrapping round.
    DWORD current = counter.load();
    while (!counter.compare_exchange_weak(current, current > amount ? current - amount : 0)) {
    }
}

void TRegisterCombinedMap::SetBucket(std::uint64_t& word, const void* address, bool isMap)
{
    const auto bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(address));
    // Reading the address back extends bit 47 upwards, as later accesses will, so a pointer that
    // would come back changed is caught before it is stored.
    TQ_CHECK(BucketAddress(bits & kAddressMask) == address && "pointers must fit in 48 bits");
    // Bits 48-62 carry nothing and are kept as they are.
    word = (word & ~(kMapBit | kAddressMask)) | (bits & kAddressMask) | (isMap ? kMapBit : 0);
}

std::size_t TRegisterCombinedMap::FreeBucket(std::uint64_t& word)
{
    // An empty bucket is left unwritten: a clear of a large, sparsely filled
    // table then only reads it, instead of dirtying every cache line.
    if ((word & (kMapBit | kAddressMask)) == 0)
        return 0;
    std::size_t freed = 0;
    if (TMap* map = BucketMap(word)) {
        freed = map->size();
        delete map;
    } else if (TVector* vec = BucketVector(word)) {
        freed = vec->size();
        delete vec;
    }
    word &= ~(kMapBit | kAddressMask);
    return freed;
}

// Builds the map completely before it replaces the vector, so that running
// out of memory half-way leaves the bucket as it was.
void TRegisterCombinedMap::ConvertToMap(std::uint64_t& word, TVector* vec)
{
    auto map = std::make_unique<TMap>();
    // Merge scans the vector before it appends, so the keys are distinct and emplace drops none.
    for (const auto& entry : *vec)
        map->emplace(entry.key, MakeMapValue(entry.nMovesMate, entry.nMovesNoMate));
    SetBucket(word, map.release(), true);
    delete vec;
}

// On false the two outputs are left as they were.
bool TRegisterCombinedMap::Lookup(const BYTE* key, DWORD hash, WORD& nMovesMate, WORD& nMovesNoMate) const
{
    if (!m_pBuckets)
        return false;
    const std::uint64_t word = m_pBuckets[BucketIndex(hash)];
    if (const TMap* map = BucketMap(word)) {
        auto it = map->lower_bound(TChessboardRegisterItem(key));
        // lower_bound yields the first key not less than the wanted one; if the wanted key is less
        // than that, it is absent.
        if (it == map->end() || IsPositionKeyLess(key, it->first.m_aBoard))
            return false;
        nMovesMate = MapValueMate(it->second);
        nMovesNoMate = MapValueNoMate(it->second);
        return true;
    }
    if (const TVector* vec = BucketVector(word)) {
        for (const auto& entry : *vec) {
            if (IsPositionKeyEqual(entry.key.m_aBoard, key)) {
                nMovesMate = entry.nMovesMate;
                nMovesNoMate = entry.nMovesNoMate;
                return true;
            }
        }
    }
    return false;
}

DWORD TRegisterCombinedMap::RemoveNMovers(WORD nMate, WORD nNoMate)
{
    if (!m_pBuckets)
        return 0;
    DWORD removed = 0;
    // Both limits must hold: with limits 3 and 1, an entry (3, 1) goes but (1, 3) stays.
    auto removable = [&](WORD mate, WORD noMate) { return mate <= nMate && noMate <= nNoMate; };
    // A bucket that loses its last entry keeps its empty container, so its word stays non-zero and
    // a later insert does not list the index twice.
    for (DWORD i = 0; i < m_nCount; ++i) {
        const std::uint64_t word = m_pBuckets[i];
        if (TMap* map = BucketMap(word)) {
            for (auto it = map->begin(); it != map->end();) {
                if (removable(MapValueMate(it->second), MapValueNoMate(it->second))) {
                    it = map->erase(it);
                    ++removed;
                } else {
                    ++it;
                }
            }
        } else if (TVector* vec = BucketVector(word)) {
            removed += static_cast<DWORD>(
                vec->EraseIf([&](const TTemporaryRegisterEntry& e) { return removable(e.nMovesMate, e.nMovesNoMate); }));
        }
    }
    return removed;
}

void TRegisterCombinedMap::NoteFilled(DWORD index)
{
    if (m_bFilledOverflowed)
        return;
    if (m_vFilled.size() >= kMaxFilledKept) {
        // The flag stays set until EmptyAll resets it, because a list restarted now would miss the
        // buckets filled earlier.
        m_bFilledOverflowed = true;
        m_vFilled.clear();
        m_vFilled.shrink_to_fit();
        return;
    }
    m_vFilled.push_back(index);
}

DWORD TRegisterCombinedMap::EmptyAll(bool keepArray, const TClearCounters& counters)
{
    // The entries go first: the list is still needed to find them, and deleting the array would
    // free just the words, not what they point to.
    const DWORD pending = m_pBuckets ? FreeAllBuckets(counters) : 0;
    m_vFilled.clear();
    m_bFilledOverflowed = false;
    if (!keepArray) {
        delete[] m_pBuckets;
        m_pBuckets = nullptr;
        m_nCount = 0;
    }
    return pending;
}

DWORD TRegisterCombinedMap::FreeAllBuckets(const TClearCounters& counters)
{
    DWORD pending = 0;
    if (!m_bFilledOverflowed) {
        for (const DWORD i : m_vFilled)
            pending += static_cast<DWORD>(FreeBucket(m_pBuckets[i]));
        return pending;
    }
    std::uint64_t lastRepaint = platform::GetTickCount64();
    for (DWORD i = 0; i < m_nCount; ++i) {
        pending += static_cast<DWORD>(FreeBucket(m_pBuckets[i]));
        // The clock is looked at once per 1024 buckets, first at index 1023.
        if ((i & 0x3FF) != 0x3FF || !counters.bRepaintAllowed || !HasRegisterEventCallback())
            continue;
        const std::uint64_t now = platform::GetTickCount64();
        if (now - lastRepaint < 600)
            continue;
        lastRepaint = now;
        // Let the status display show the count falling while we work.
        if (counters.pCount) {
            AtomicSubtractSaturating(*counters.pCount, pending);
            if (counters.pExternal)
                AtomicSubtractSaturating(*counters.pExternal, pending);
            // What was just subtracted must not be returned as well: with 500 entries reported
            // here and 200 freed afterwards, the result is 200.
            pending = 0;
        }
        QueueRegisterEvent({TRegisterEventKind::Repaint, {}, {}});
    }
    return pending;
}

DWORD TRegisterCombinedMap::Resize(DWORD count, bool keep)
{
    TQ_CHECK((count & (count - 1)) == 0 && "bucket counts are powers of two");
    // Zero passes the power-of-two check above and means giving up the array.
    if (count == 0)
        return EmptyAll(false, TClearCounters{});
    if (m_pBuckets && m_nCount == count)
        return keep ? 0 : EmptyAll(true, TClearCounters{});
    if (!keep || !m_pBuckets) {
        // Allocated before anything is freed, so a failure here leaves the old entries in place.
        auto* fresh = new std::uint64_t[count]();
        const DWORD discarded = EmptyAll(false, TClearCounters{});
        m_pBuckets = fresh;
        m_nCount = count;
        return discarded;
    }
    // With keep the entries move into the new array, rehashed, rather than being freed: the register's resizes ask to keep what it holds.
    TRegisterCombinedMap resized;
    resized.m_pBuckets = new std::uint64_t[count]();
    resized.m_nCount = count;
    // Running out of memory half-way leaves this table as it was.
    ForEach([&](const BYTE* key, WORD mate, WORD noMate) {
        // Hashes are not stored with the entries, so each is computed again from its key.
        resized.Merge(key, ComputeRegisterHash(key), [&](WORD& m, WORD& n, bool) {
            m = mate;
            n = noMate;
        });
    });
    // The local table takes over the old array and frees it on return, while the list of filled
    // buckets built by Merge comes along with the new one.
    Swap(resized);
    return 0;
}

void TRegisterCombinedMap::Release() { EmptyAll(false, TClearCounters{}); }
