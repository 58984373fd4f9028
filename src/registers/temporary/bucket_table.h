// The bucket table of the temporary registers: a power-of-two array of
// one-word buckets, each empty, a small vector of at most eight entries, or
// an ordered map.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/invariant_check.h"
#include "registers/temporary/position_key.h"

// One vector entry: the key and the two ply counters, 68 bytes apart.
struct TTemporaryRegisterEntry {
    TChessboardRegisterItem key;
    WORD nMovesMate;
    WORD nMovesNoMate;
};
static_assert(sizeof(TTemporaryRegisterEntry) == 68, "vector entries are packed at 68 bytes");

// A vector bucket: at most eight entries in the order they were added, kept
// in one block with their count, so that a probe reaches the first entry in
// the block's first cache line without a further pointer to follow.
class TBucketEntries {
public:
    static constexpr std::size_t kCapacity = 8;

    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }
    bool full() const { return m_nSize == kCapacity; }
    TTemporaryRegisterEntry* begin() { return m_aEntries; }
    TTemporaryRegisterEntry* end() { return m_aEntries + m_nSize; }
    const TTemporaryRegisterEntry* begin() const { return m_aEntries; }
    const TTemporaryRegisterEntry* end() const { return m_aEntries + m_nSize; }

    // The caller checks that the bucket is not full.
    void push_back(const TTemporaryRegisterEntry& entry)
    {
        TQ_CHECK(m_nSize < kCapacity);
        m_aEntries[m_nSize++] = entry;
    }
    // Removes the entries pred selects, closing the gaps in order; returns
    // how many it removed.
    template <typename Pred>
    std::size_t EraseIf(Pred pred)
    {
        std::uint32_t kept = 0;
        for (std::uint32_t i = 0; i < m_nSize; ++i)
            if (!pred(m_aEntries[i]))
                m_aEntries[kept++] = m_aEntries[i];
        const std::size_t removed = m_nSize - kept;
        m_nSize = kept;
        return removed;
    }

private:
    std::uint32_t m_nSize = 0;
    TTemporaryRegisterEntry m_aEntries[kCapacity];
};

// Map values: low 16 bits nMovesMate, high 16 bits nMovesNoMate.
inline WORD MapValueMate(DWORD v) { return static_cast<WORD>(v & 0xFFFF); }
inline WORD MapValueNoMate(DWORD v) { return static_cast<WORD>(v >> 16); }
inline DWORD MakeMapValue(WORD mate, WORD noMate) { return static_cast<DWORD>(mate) | (static_cast<DWORD>(noMate) << 16); }

// Subtracts without going below zero.
void AtomicSubtractSaturating(std::atomic<DWORD>& counter, DWORD amount);

// Where a clear reports the entries it frees while it runs (see EmptyAll).
struct TClearCounters {
    bool bRepaintAllowed = true;
    std::atomic<DWORD>* pCount = nullptr;    // lowered at each repaint point
    std::atomic<DWORD>* pExternal = nullptr; // lowered by the same amounts
};

class TRegisterCombinedMap {
public:
    using TVector = TBucketEntries;
    using TMap = std::map<TChessboardRegisterItem, DWORD, TPositionKeyLess>;

    static constexpr std::uint64_t kMapBit = 1ull << 63;
    static constexpr std::uint64_t kAddressMask = (1ull << 48) - 1;
    static constexpr std::size_t kVectorCapacity = TBucketEntries::kCapacity;

    TRegisterCombinedMap() = default;
    ~TRegisterCombinedMap() { Release(); }
    TRegisterCombinedMap(const TRegisterCombinedMap&) = delete;
    TRegisterCombinedMap& operator=(const TRegisterCombinedMap&) = delete;

    // Bucket words, absent until the first Resize.
    std::uint64_t* m_pBuckets = nullptr;
    DWORD m_nCount = 0;
    // The buckets given entries since the array was last emptied, while they
    // are few: a clear then frees those instead of reading every bucket of a
    // table that a small problem filled with a few hundred entries. Past
    // kMaxFilledKept the list is given up (m_bFilledOverflowed) and a clear walks
    // the whole array.
    static constexpr std::size_t kMaxFilledKept = 4096;
    std::vector<DWORD> m_vFilled;
    bool m_bFilledOverflowed = false;

    bool HasArray() const { return m_pBuckets != nullptr; }
    // The bucket of a hash: the table has buckets, a power of two of them.
    DWORD BucketIndex(DWORD hash) const
    {
        TQ_CHECK(m_pBuckets != nullptr && m_nCount != 0 && (m_nCount & (m_nCount - 1)) == 0);
        return hash & (m_nCount - 1);
    }
    static bool IsMapBucket(std::uint64_t word) { return (word & kMapBit) != 0; }
    static void* BucketAddress(std::uint64_t word)
    {
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(static_cast<std::int64_t>(word << 16) >> 16));
    }
    static TVector* BucketVector(std::uint64_t word) { return IsMapBucket(word) ? nullptr : static_cast<TVector*>(BucketAddress(word)); }
    static TMap* BucketMap(std::uint64_t word) { return IsMapBucket(word) ? static_cast<TMap*>(BucketAddress(word)) : nullptr; }

    // Finds the counters of a key; false when absent (or no array).
    bool Lookup(const BYTE* key, DWORD hash, WORD& nMovesMate, WORD& nMovesNoMate) const;

    // Locates or creates the entry of a key and hands its two counters to
    // update(mate&, noMate&, bool isNew). New entries start at (0, 0) and are
    // seeded by update. Returns true when a new entry was created. Throws
    // std::bad_alloc when memory runs out; a bucket whose conversion to a map
    // failed keeps its vector and its entries (the map is built whole before
    // it replaces the vector), so the entry count stays true.
    template <typename Update>
    bool Merge(const BYTE* key, DWORD hash, Update update);

    // Removes the entries with nMovesMate <= nMate and nMovesNoMate <= nNoMate.
    DWORD RemoveNMovers(WORD nMate, WORD nNoMate);

    // (Re)allocates count buckets: keep moves every entry into the new array
    // (with the same count it leaves the buckets alone), !keep leaves them all
    // empty. Returns the number of entries discarded, for the caller's counts.
    // Count 0 frees the array. Throws std::bad_alloc when memory runs out,
    // leaving the table as it was.
    DWORD Resize(DWORD count, bool keep);
    // Empties every bucket, then frees the array unless keepArray. Returns the
    // number of entries freed that were not yet taken off counters.pCount.
    DWORD EmptyAll(bool keepArray, const TClearCounters& counters);
    void Release();

    // Visits every entry in bucket order: visit(key, mate, noMate).
    template <typename Visit>
    void ForEach(Visit visit) const;

    void Swap(TRegisterCombinedMap& other) noexcept
    {
        std::swap(m_pBuckets, other.m_pBuckets);
        std::swap(m_nCount, other.m_nCount);
        m_vFilled.swap(other.m_vFilled);
        std::swap(m_bFilledOverflowed, other.m_bFilledOverflowed);
    }

    // Dump of the entries of one level (see register_dump.cpp).
    bool SaveExact(std::FILE* file, std::uint64_t budget, std::uint64_t& byteCount, WORD level) const;
    bool SaveExactToBuffer(BYTE* buffer, std::uint64_t budget, std::uint64_t& byteCount, WORD level) const;

private:
    static void SetBucket(std::uint64_t& word, const void* address, bool isMap);
    static std::size_t FreeBucket(std::uint64_t& word);
    // Notes an empty bucket given its first entry.
    void NoteFilled(DWORD index);
    // Frees every bucket of the array, the filled ones only while they are listed.
    DWORD FreeAllBuckets(const TClearCounters& counters);
    static void ConvertToMap(std::uint64_t& word, TVector* vec);
};

template <typename Update>
bool TRegisterCombinedMap::Merge(const BYTE* key, DWORD hash, Update update)
{
    const DWORD index = BucketIndex(hash);
    std::uint64_t& word = m_pBuckets[index];
    WORD mate = 0;
    WORD noMate = 0;
    if (TMap* map = BucketMap(word)) {
        TChessboardRegisterItem item(key);
        auto it = map->lower_bound(item);
        if (it != map->end() && !IsPositionKeyLess(key, it->first.m_aBoard)) {
            mate = MapValueMate(it->second);
            noMate = MapValueNoMate(it->second);
            update(mate, noMate, false);
            it->second = MakeMapValue(mate, noMate);
            return false;
        }
        update(mate, noMate, true);
        map->emplace_hint(it, item, MakeMapValue(mate, noMate));
        return true;
    }
    TVector* vec = BucketVector(word);
    if (vec) {
        for (auto& entry : *vec) {
            if (IsPositionKeyEqual(entry.key.m_aBoard, key)) {
                update(entry.nMovesMate, entry.nMovesNoMate, false);
                return false;
            }
        }
    }
    update(mate, noMate, true);
    if (!vec) {
        auto fresh = std::make_unique<TVector>();
        fresh->push_back(TTemporaryRegisterEntry{TChessboardRegisterItem(key), mate, noMate});
        NoteFilled(index);
        SetBucket(word, fresh.release(), false);
        return true;
    }
    if (!vec->full()) {
        vec->push_back(TTemporaryRegisterEntry{TChessboardRegisterItem(key), mate, noMate});
        return true;
    }
    ConvertToMap(word, vec);
    BucketMap(word)->emplace(TChessboardRegisterItem(key), MakeMapValue(mate, noMate));
    return true;
}

template <typename Visit>
void TRegisterCombinedMap::ForEach(Visit visit) const
{
    if (!m_pBuckets)
        return;
    for (DWORD i = 0; i < m_nCount; ++i) {
        const std::uint64_t word = m_pBuckets[i];
        if (const TMap* map = BucketMap(word)) {
            for (const auto& [item, value] : *map)
                visit(item.m_aBoard, MapValueMate(value), MapValueNoMate(value));
        } else if (const TVector* vec = BucketVector(word)) {
            for (const auto& entry : *vec)
                visit(entry.key.m_aBoard, entry.nMovesMate, entry.nMovesNoMate);
        }
    }
}
