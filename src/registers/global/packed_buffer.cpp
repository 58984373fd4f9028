/*
 * Packs tables of one- or two-byte values into blocks that can be decoded one by one, and looks
 * single values up in them. The image is a header, a table of 8-byte block offsets and the block
 * streams. Load or Compress fills m_image, m_length and m_elements, and the lookups trust these
 * without a lock, so neither may overlap a lookup. A lookup claims a decode slot, decodes one
 * block into it, copies the value out and frees the slot. CompressFile runs Compress chunk by
 * chunk and joins the results into one file, moving the offsets as it goes.
 */
#include "registers/global/packed_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "platform/file_replace.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register_environment.h"
#include "registers/long_wait_look.h"

namespace RandomAccessLZWBuffer {

namespace {

// Takes the whole image and skips the header itself. The bytes lie lowest first, so the loop
// starts at the highest: 10 27 followed by six zeros (hex) gives 0x2710, which is 10000.
std::uint64_t ReadOffset(const std::vector<std::uint8_t>& image, std::uint64_t block)
{
    std::uint64_t v = 0;
    const std::uint8_t* p = image.data() + kLzwFileHeaderSize + 8 * block;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Unlike ReadOffset this takes the start of the offset table, not of the image, so that
// CompressFile can fill a table kept apart from any image.
void WriteOffset(std::uint8_t* table, std::uint64_t block, std::uint64_t offset)
{
    for (int i = 0; i < 8; ++i)
        table[8 * block + i] = static_cast<std::uint8_t>(offset >> (8 * i));
}

// The marker is as wide as the element. A stored one-byte marker therefore leaves Get as 0x00FF
// and not as kPackedUnknown.
template <class T> constexpr std::uint16_t NoValueMarker() { return sizeof(T) == 1 ? 0xFF : 0xFFFF; }

} // namespace

// The initial dictionary is filled first because every slot's dictionary is constructed from it.
// The slots are held by pointer, since their atomic flag keeps them from being moved, and their
// number stays S for the buffer's life, so a TSlot reference stays valid.
template <class T, std::size_t B, int R1, int S, int L, int R2>
CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::CRandomAccessLZWBuffer(bool bPlainDictionary) : m_bPlain(bPlainDictionary)
{
    if (bPlainDictionary)
        InitDictionaryPlain(m_initial, B);
    else
        InitDictionaryExtended(m_initial, B);
    for (int i = 0; i < S; ++i)
        m_slots.push_back(std::make_unique<TSlot>(m_initial));
}

template <class T, std::size_t B, int R1, int S, int L, int R2>
CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::~CRandomAccessLZWBuffer()
{
    FreeImage();
}

// Leaves the buffer empty but usable: with m_elements at 0 Get answers kPackedUnknown and
// BlockCount is 0.
template <class T, std::size_t B, int R1, int S, int L, int R2> void CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::FreeImage()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(m_image);
    m_length = 0;
    m_elements = 0;
}

// Every block is full except perhaps the last: 20000 elements in blocks of 16384 leave 3616 for
// block 1. The block must be below BlockCount(), or the subtraction wraps.
template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint64_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::BlockElements(std::uint64_t block) const
{
    return std::min<std::uint64_t>(B, m_elements - block * B);
}

template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint64_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::BlockOffset(std::uint64_t block) const
{
    return ReadOffset(m_image, block);
}

// A block's stream has no length of its own; it reaches to the next block's offset. The last one
// reaches to m_length, so any bytes added behind it count as part of it.
template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint64_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::BlockEnd(std::uint64_t block) const
{
    return block + 1 < BlockCount() ? ReadOffset(m_image, block + 1) : m_length;
}

// Claims are served one at a time: the claimer keeps the pick lock while it
// waits for a slot to be freed. The writers, used by one thread at a time,
// scan their single slot without the lock.
template <class T, std::size_t B, int R1, int S, int L, int R2>
typename CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::TSlot& CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::ClaimSlot()
{
    std::unique_lock lock(m_slotLock, std::defer_lock);
    if constexpr (L != 0)
        lock.lock();
    for (;;) {
        // Read before the scan: a slot freed after the scan looked at it has raised the count.
        const std::uint32_t frees = m_slotFrees.load();
        // A plain load and store is enough because one claimer at a time gets here; the atomic is
        // for GetSlotScanCount, which reads without the lock.
        m_slotScans.store(m_slotScans.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        for (auto& slot : m_slots) {
            // A busy flag, not the block number against a free marker: nothing asks which block a slot decodes.
            bool expected = false;
            if (slot->bBusy.compare_exchange_strong(expected, true)) {
                // The pick lock serves claims one at a time (a writer has one thread): the count needs no lock.
                ++slot->uses;
                return *slot;
            }
        }
        // Every slot busy: scanned again once one is freed, woken by that free.
        // With the data on disk the holders free theirs only after their
        // reads: the thread's look before a long wait first.
        if (m_pFile)
            NoteLongWaitAhead();
        // Returns at once if the count has moved on: with 5 read above and a slot freed during the
        // scan the count is 6, and wait(5) does not sleep. The pick lock is still held here, so
        // FreeSlot must never take it.
        m_slotFrees.wait(frees);
    }
}

template <class T, std::size_t B, int R1, int S, int L, int R2>
void CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::FreeSlot(TSlot& slot)
{
    // The flag is cleared before the count is raised. In the other order a claimer could read the
    // new count, still find the slot busy and then sleep on a count that no later step of this
    // free would change.
    slot.bBusy.store(false);
    m_slotFrees.fetch_add(1);
    // Cheap when no claim sleeps: the library then only reads its count of sleepers.
    m_slotFrees.notify_all();
}

// Only the first failure since Load is logged, so a badly damaged file does not flood the log. The
// count rises with each failed decode, so two lookups in the same damaged block add two.
template <class T, std::size_t B, int R1, int S, int L, int R2>
void CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::ReportDamage(std::uint64_t block)
{
    if (m_damagedBlocks.fetch_add(1) == 0)
        LogGlobalRegisterLine("Damaged block " + std::to_string(block) +
                              " in packed precalculated data: its values read as unknown");
}

// The caller must have claimed the slot, since its dictionary, block and read buffer are all
// overwritten. After false the slot's block holds nothing usable.
template <class T, std::size_t B, int R1, int S, int L, int R2>
bool CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::DecodeInto(TSlot& slot, std::uint64_t block, std::size_t wanted)
{
    const std::uint64_t offset = BlockOffset(block);
    const std::uint64_t length = BlockEnd(block) - offset;
    const std::uint8_t* stream = nullptr;
    if (m_pFile) {
        // The block's whole stream, from its offset to the next block's: the writer does not keep a stream within
        // 9011 or 18022 bytes, and one cut there would decode into wrong values.
        try {
            slot.readBuffer.resize(length);
        } catch (const std::bad_alloc&) {
            // Lack of memory is not damage: the lookup fails the same way, but nothing is counted
            // or logged.
            return false;
        }
        // A read from disk, after a wait for the other readers: the thread's look before a long wait.
        NoteLongWaitAhead();
        // All slots read through the one m_pFile, so the read is made under the lock. It is
        // released before decoding, which touches only the slot and can run in several threads at
        // once.
        LockPackedDataFileReads();
        const bool bRead = ReadDataFileAt(m_pFile, offset, slot.readBuffer.data(), length);
        UnlockPackedDataFileReads();
        if (!bRead) {
            ReportDamage(block);
            return false;
        }
        stream = slot.readBuffer.data();
    } else {
        stream = m_image.data() + offset;
    }
    const long got = slot.dictionary.DecodeBlock(stream, length, slot.block.data(), BlockElements(block), wanted);
    // The comparison is signed, so a negative result would count as damage as well as a stream
    // that ends too early.
    if (got < static_cast<long>(wanted)) {
        ReportDamage(block);
        return false;
    }
    return true;
}

// The old contents go first, so a failed load leaves the buffer empty and not with its former
// data. The file is opened only when its size could be told.
template <class T, std::size_t B, int R1, int S, int L, int R2>
bool CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::Load(const std::filesystem::path& name, bool bFileBacked)
{
    ReleaseCaches();
    FreeImage();
    m_damagedBlocks = 0;
    const std::int64_t size = DataFileSize(name);
    std::FILE* file = size < 0 ? nullptr : OpenDataFileForReading(name);
    if (!file)
        return false;
    std::uint8_t bytes[kLzwFileHeaderSize];
    TLzwFileHeader header;
    bool bOk = std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    if (bOk) {
        ParseLzwFileHeader(bytes, header);
        // The header is checked against the real file size and this instance's block size before
        // any of its numbers is used to size an allocation.
        bOk = CheckLzwFileHeader(header, static_cast<std::uint64_t>(size), B);
    }
    // Rounds up without adding B - 1 first, which could overflow for a huge element count: 16385
    // elements in blocks of 16384 give 1 + 1 = 2 blocks.
    const std::uint64_t blocks = bOk ? header.elements / B + (header.elements % B != 0) : 0;
    const std::uint64_t tableEnd = kLzwFileHeaderSize + 8 * blocks;
    if (bOk && !bFileBacked) {
        try {
            m_image.resize(header.length);
        } catch (const std::bad_alloc&) {
            // When the whole file does not fit in memory the load goes on file-backed, so a caller
            // that asked for memory must look at IsFileBacked to know what it got.
            bFileBacked = true;
        }
    }
    if (bOk) {
        try {
            if (bFileBacked)
                m_image.resize(tableEnd);
        } catch (const std::bad_alloc&) {
            bOk = false;
        }
    }
    if (bOk) {
        std::memcpy(m_image.data(), bytes, sizeof bytes);
        // The header has been read already and is copied in above; the rest follows from the
        // file's current position, so no seek is needed.
        const std::size_t rest = (bFileBacked ? tableEnd : header.length) - kLzwFileHeaderSize;
        bOk = std::fread(m_image.data() + kLzwFileHeaderSize, 1, rest, file) == rest;
    }
    m_length = header.length;
    m_elements = header.elements;
    // DecodeInto takes the offsets as they stand, and a block ending before its start would wrap
    // to a huge length. They are therefore checked here, once, before any lookup can use them.
    if (bOk) {
        std::vector<std::uint64_t> offsets(blocks);
        for (std::uint64_t block = 0; block < blocks; ++block)
            offsets[block] = ReadOffset(m_image, block);
        bOk = CheckLzwBlockOffsets(offsets.data(), blocks, header.length);
    }
    // The file is not yet in m_pFile, so it is closed here and FreeImage does not close it a
    // second time.
    if (!bOk) {
        std::fclose(file);
        FreeImage();
        return false;
    }
    // From here the buffer owns the open file, and FreeImage closes it.
    if (bFileBacked)
        m_pFile = file;
    else
        std::fclose(file);
    return true;
}

template <class T, std::size_t B, int R1, int S, int L, int R2>
bool CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::Save(const std::filesystem::path& name, bool bHook,
                                                       std::uint16_t flags)
{
    // A file-backed buffer holds only the header and the offsets: writing its length from memory would read
    // past them.
    if (m_image.size() < kLzwFileHeaderSize || m_pFile)
        return false;
    if (bHook)
        BeforeSave();
    TLzwFileHeader header;
    // The header is parsed back from the image so that the element count, the block size and a
    // value set by SetUserValue survive; only the flags, the dictionary kind and the length are
    // replaced.
    ParseLzwFileHeader(m_image.data(), header);
    header.flags = flags;
    header.bPlainDictionary = m_bPlain;
    header.length = m_length;
    WriteLzwFileHeader(header, m_image.data());
    // Writes exactly m_length bytes; the eight spare bytes that Compress keeps behind them stay
    // out of the file.
    const std::string_view contents(reinterpret_cast<const char*>(m_image.data()), m_length);
    return platform::ReplaceFileAtomically(name, contents) == platform::ReplaceOutcome::Replaced;
}

template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint16_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::Get(std::uint64_t index, bool bWholeBlock)
{
    // Also covers a buffer without an image, whose element count is 0.
    if (index >= m_elements)
        return kPackedUnknown;
    const std::uint64_t block = index / B;
    // Decoding can stop at the wanted element: in blocks of 16384, index 20000 is element 3616 of
    // block 1, so 3617 elements are enough. With bWholeBlock a stream that breaks off behind the
    // element also makes the answer unknown.
    const std::size_t wanted = bWholeBlock ? BlockElements(block) : index % B + 1;
    TSlot& slot = ClaimSlot();
    const bool bOk = DecodeInto(slot, block, wanted);
    // A damaged block answers unknown, not what its slot held before: that would be another block's value.
    const std::uint16_t value = bOk ? static_cast<std::uint16_t>(slot.block[index % B]) : kPackedUnknown;
    // Freed only after the value is copied out, because another thread may overwrite the block at
    // once.
    FreeSlot(slot);
    return value;
}

// What is thrown is a string literal, so a handler for std::exception does not catch it; one for
// const char* does.
template <class T, std::size_t B, int R1, int S, int L, int R2>
bool CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::Update(std::uint64_t, std::uint16_t)
{
    throw "Call to Update for non-update'able instance of CRandomAccessLZWBuffer.";
}

template <class T, std::size_t B, int R1, int S, int L, int R2>
bool CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::DecompressAll(std::vector<std::uint8_t>& elements)
{
    // Lets one walk over the whole buffer run at a time. Get does not take this lock, and since
    // the walk gives its slot back after each block, single lookups go on in between.
    std::unique_lock whole(m_wholeBufferLock, std::defer_lock);
    if constexpr (L != 0)
        whole.lock();
    try {
        elements.assign(m_elements * sizeof(T), 0);
    } catch (const std::bad_alloc&) {
        elements.clear();
        return false;
    }
    for (std::uint64_t block = 0; block < BlockCount(); ++block) {
        TSlot& slot = ClaimSlot();
        const bool bOk = DecodeInto(slot, block, BlockElements(block));
        if (bOk)
            std::memcpy(elements.data() + block * B * sizeof(T), slot.block.data(), BlockElements(block) * sizeof(T));
        // The slot is freed before the error is shown, so lookups in other threads are not held up
        // while the user is told.
        FreeSlot(slot);
        if (!bOk) {
            TellGlobalRegisterUser(TGlobalRegisterCaption::ErrorWord,
                                   GlobalRegisterText("Błąd podczas rozpakowywania danych LZW do pamięci",
                                                      "Error unpacking LZW data"));
            // The blocks unpacked so far are dropped, so the caller never gets a partly filled
            // table.
            std::vector<std::uint8_t>().swap(elements);
            return false;
        }
    }
    return true;
}

// Gathers the indexes of the largest value so far and starts again when a larger one turns up. For
// the values 0, 3, 3, 5, 3, 5 it holds 1 and 2, drops them at index 3 and ends with 5 and the
// indexes 3 and 5. Damaged blocks are skipped, not reported as failure. The set is emptied only
// when a value above 0 is met, so pass it in empty.
template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint16_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::FindMaxValueIndexes(std::set<std::uint64_t>& indexes,
                                                                               std::size_t maxCount)
{
    std::unique_lock whole(m_wholeBufferLock, std::defer_lock);
    if constexpr (L != 0)
        whole.lock();
    std::uint16_t largest = 0;
    for (std::uint64_t block = 0; block < BlockCount(); ++block) {
        TSlot& slot = ClaimSlot();
        if (DecodeInto(slot, block, BlockElements(block))) {
            // Element 0 of the whole table is left out of the search; the other blocks are
            // searched from their first element.
            for (std::uint64_t i = block == 0 ? 1 : 0; i < BlockElements(block); ++i) {
                const std::uint16_t value = slot.block[i];
                if (value == NoValueMarker<T>() || value < largest)
                    continue;
                if (value > largest) {
                    indexes.clear();
                    largest = value;
                }
                // The walk ascends, so when there are more than maxCount hits the lowest indexes
                // are kept.
                if (indexes.size() < maxCount)
                    indexes.insert(block * B + i);
            }
        }
        FreeSlot(slot);
    }
    return largest;
}

// Builds the image in memory, replacing the one held before, and leaves the buffer empty on
// failure. With bShrink false the unused room stays allocated, which suits an image that is soon
// replaced.
template <class T, std::size_t B, int R1, int S, int L, int R2>
bool CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::Compress(std::uint64_t count, const void* elements, bool bShrink,
                                                           std::size_t minimumBlockBytes, std::size_t extraBytes)
{
    FreeImage();
    // No elements: an image of the header alone, with no blocks.
    const std::uint64_t blocks = (count + B - 1) / B;
    // Allows each block B bytes, or minimumBlockBytes if that is more, plus 8. For 20000 elements
    // in blocks of 16384 and no minimum this is 2 * 16392 = 32784 bytes and the header size.
    const std::uint64_t budget = blocks * (std::max<std::uint64_t>(minimumBlockBytes, B) + 8) + kLzwFileHeaderSize;
    // Eight zero bytes more stand behind the header, the offsets and a full budget: GetPackedSize counts
    // them behind the last block, and a stream that takes the whole budget would leave none.
    try {
        m_image.assign(budget + 8 * (blocks + 4) + 8, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    m_elements = count;
    std::uint64_t length = kLzwFileHeaderSize + 8 * blocks;
    // The budget counts the block streams only: the header and the offsets lie in the room the allocation adds.
    std::uint64_t used = 0;
    const T* symbols = static_cast<const T*>(elements);
    // Slot 0 is used without being claimed, so Compress must not run while another thread looks
    // values up.
    TLzwDictionary<T>& dictionary = m_slots[0]->dictionary;
    for (std::uint64_t block = 0; block < blocks; ++block) {
        WriteOffset(m_image.data() + kLzwFileHeaderSize, block, length);
        const std::size_t capacity = budget > used ? static_cast<std::size_t>(budget - used) : 0;
        const std::size_t written =
            dictionary.EncodeBlock(m_image.data() + length, capacity, symbols + block * B, BlockElements(block));
        // A block with elements cannot take zero bytes, so 0 is treated as failure to encode it.
        if (written == 0) {
            FreeImage();
            return false;
        }
        // A short stream is padded to the minimum: with a minimum of 512 and 300 bytes written the
        // next block starts 512 bytes on. The gap is already zero from the assign above.
        const std::uint64_t taken = std::max<std::uint64_t>(minimumBlockBytes, written);
        length += taken;
        used += taken;
    }
    // The extra bytes are zeros counted into the length; the cap keeps eight spare bytes behind it
    // inside the image.
    m_length = std::min<std::uint64_t>(length + extraBytes, m_image.size() - 8);
    // The header is built anew, so SetUserValue has to be called after Compress, and the flags are
    // set only by Save.
    TLzwFileHeader header;
    header.length = m_length;
    header.bPlainDictionary = m_bPlain;
    header.elements = count;
    header.blockSize = B;
    WriteLzwFileHeader(header, m_image.data());
    if (bShrink) {
        m_image.resize(m_length + 8);
        m_image.shrink_to_fit();
    }
    return true;
}

// Counts the eight spare bytes behind the data, and gives 8 for a buffer without an image.
template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint64_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::GetPackedSize() const
{
    return m_image.empty() ? 8 : m_length + 8;
}

// For a file-backed buffer only the offsets and a fixed amount are counted, not the blocks on
// disk. The decode slots are left out in both cases.
template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint64_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::GetMemoryInUse() const
{
    return m_pFile ? 8 * BlockCount() + 40 : GetPackedSize();
}

// Patches the header bytes 20 to 23 in the image, lowest byte first, so 0x01020304 is stored as 04
// 03 02 01. It reaches a file only through a later Save, and without an image the call does
// nothing.
template <class T, std::size_t B, int R1, int S, int L, int R2>
void CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::SetUserValue(std::uint32_t value)
{
    if (m_image.size() >= kLzwFileHeaderSize)
        for (int i = 0; i < 4; ++i)
            m_image[20 + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A result of 0 can mean a stored 0 or no image at all.
template <class T, std::size_t B, int R1, int S, int L, int R2>
std::uint32_t CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::GetUserValue() const
{
    if (m_image.size() < kLzwFileHeaderSize)
        return 0;
    TLzwFileHeader header;
    ParseLzwFileHeader(m_image.data(), header);
    return header.userValue;
}

// Packs a table too large for memory one chunk at a time. Each chunk goes through Compress, so an
// image held before is lost and the buffer is left with the last chunk's image.
template <class T, std::size_t B, int R1, int S, int L, int R2>
bool CRandomAccessLZWBuffer<T, B, R1, S, L, R2>::CompressFile(const std::filesystem::path& output, std::FILE* source,
                                                               std::uint64_t count, std::uint16_t flags)
{
    // The element size is the instance's: each caller picks the instance by bit 2 of the flags it passes.
    // No elements make a file of the header alone, as Compress makes an image of it.
    if (!source)
        return false;
    const std::uint64_t blocks = (count + B - 1) / B;
    // A chunk is a whole number of blocks and at least one, so no block spans two chunks and first
    // / B below is exact. A setting of 20000 with blocks of 16384 gives chunks of 16384.
    const std::uint64_t chunkElements = std::max<std::uint64_t>(m_chunkElements / B, 1) * B;
    std::vector<T> chunk;
    std::vector<std::uint8_t> table(8 * blocks, 0);
    try {
        chunk.resize(std::min(chunkElements, blocks * B));
    } catch (const std::bad_alloc&) {
        return false;
    }
    auto write = [&](std::FILE* out) {
        // The lengths and offsets are known only after the last chunk, so zeros hold the place of
        // the header and the table until both are written over at the end.
        std::vector<std::uint8_t> zeros(kLzwFileHeaderSize + 8 * blocks, 0);
        if (std::fwrite(zeros.data(), 1, zeros.size(), out) != zeros.size())
            return false;
        std::uint64_t position = zeros.size();
        for (std::uint64_t first = 0; first < count; first += chunkElements) {
            const std::uint64_t n = std::min(chunkElements, count - first);
            if (std::fread(chunk.data(), sizeof(T), n, source) != n || !Compress(n, chunk.data(), false, 0, 0))
                return false;
            const std::uint64_t chunkBlocks = (n + B - 1) / B;
            const std::uint64_t tableEnd = kLzwFileHeaderSize + 8 * chunkBlocks;
            // The offsets in a chunk's image count from that image's start. Taking off its own
            // header and table and adding the file position moves them: a block 700 bytes into the
            // chunk's streams ends up at position + 700.
            for (std::uint64_t b = 0; b < chunkBlocks; ++b)
                WriteOffset(table.data(), first / B + b, ReadOffset(m_image, b) - tableEnd + position);
            // The tail takes in the eight spare bytes, which are inside the image because Compress
            // allocates them. In the file they fall into the range of the chunk's last block.
            const std::uint64_t tail = GetPackedSize() - tableEnd;
            if (std::fwrite(m_image.data() + tableEnd, 1, tail, out) != tail)
                return false;
            position += tail;
        }
        TLzwFileHeader header;
        header.length = position;
        header.bPlainDictionary = m_bPlain;
        header.elements = count;
        header.blockSize = B;
        header.flags = flags;
        std::uint8_t bytes[kLzwFileHeaderSize];
        WriteLzwFileHeader(header, bytes);
        // With no elements the table is empty, and writing it gives 0, equal to its size, so the
        // header alone counts as success.
        return std::fseek(out, 0, SEEK_SET) == 0 && std::fwrite(bytes, 1, sizeof bytes, out) == sizeof bytes &&
               std::fwrite(table.data(), 1, table.size(), out) == table.size();
    };
    return platform::ReplaceFileWithWriter(output, write) == platform::ReplaceOutcome::Replaced;
}

// Explicit template instantiations
template class CRandomAccessLZWBuffer<unsigned char, 8192, 0, 8, 1, 0>;
// The member functions are defined in this source file, so only the instances listed here can be
// linked. A new one needs a line here and its extern twin in the header.
template class CRandomAccessLZWBuffer<unsigned short int, 8192, 0, 8, 1, 0>;
template class CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0>;
template class CRandomAccessLZWBuffer<unsigned short int, 16384, 0, 8, 1, 0>;
// The last two are the writers: a single slot and no locking, hence one thread at a time.
template class CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0>;
template class CRandomAccessLZWBuffer<unsigned short int, 16384, 0, 1, 0, 0>;

// The element and block sizes are template arguments, so values known only at run time are mapped
// to a fixed instance here. The caller must handle null for a block size without one.
std::unique_ptr<CRandomAccessPackedBufferBase> MakeReadingBuffer(bool bTwoByteElements, std::uint32_t blockSize,
                                                                 bool bPlainDictionary)
{
    if (blockSize == 8192)
        return bTwoByteElements ? std::unique_ptr<CRandomAccessPackedBufferBase>(
                                      new CRandomAccessLZWBuffer<unsigned short int, 8192, 0, 8, 1, 0>(bPlainDictionary))
                                : std::unique_ptr<CRandomAccessPackedBufferBase>(
                                      new CRandomAccessLZWBuffer<unsigned char, 8192, 0, 8, 1, 0>(bPlainDictionary));
    if (blockSize == 16384)
        return bTwoByteElements ? std::unique_ptr<CRandomAccessPackedBufferBase>(
                                      new CRandomAccessLZWBuffer<unsigned short int, 16384, 0, 8, 1, 0>(bPlainDictionary))
                                : std::unique_ptr<CRandomAccessPackedBufferBase>(
                                      new CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0>(bPlainDictionary));
    return nullptr;
}

// The constructor's default argument selects the plain dictionary, and Compress and CompressFile
// record that choice in the header.
std::unique_ptr<CRandomAccessPackedBufferBase> MakeWritingBuffer(bool bTwoByteElements)
{
    if (bTwoByteElements)
        return std::make_unique<CRandomAccessLZWBuffer<unsigned short int, 16384, 0, 1, 0, 0>>();
    return std::make_unique<CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0>>();
}

} // namespace RandomAccessLZWBuffer
