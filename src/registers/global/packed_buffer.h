// Random-access packed buffers: the values of a type kept as a random-access
// LZW file (in memory, or only its header and block offsets with the blocks
// read from the file), of which each lookup decodes the one block holding the
// wanted element in a decode slot of its own.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "registers/global/lzw_codec.h"

namespace RandomAccessLZWBuffer {

// Element value a buffer answers when it cannot tell (outside the data, a damaged block).
inline constexpr std::uint16_t kPackedUnknown = 0xFFFF;

class CRandomAccessPackedBufferBase {
public:
    virtual ~CRandomAccessPackedBufferBase() = default;
    // Reads a ".packed.lzw" file whole, or only its header and offsets (file-backed).
    virtual bool Load(const std::filesystem::path& name, bool bFileBacked) = 0;
    // Writes the image built by Compress (through a temporary file renamed over the target).
    virtual bool Save(const std::filesystem::path& name, bool bHook, std::uint16_t flags) = 0;
    // One element; kPackedUnknown when the index lies outside or its block is damaged.
    virtual std::uint16_t Get(std::uint64_t index, bool bWholeBlock) = 0;
    // No instance accepts it: throws a plain string.
    virtual bool Update(std::uint64_t index, std::uint16_t value) = 0;
    // Every element into one array (little-endian bytes); false when unpacking failed.
    virtual bool DecompressAll(std::vector<std::uint8_t>& elements) = 0;
    // The largest value (the no-value marker excepted) and up to maxCount of its indexes.
    virtual std::uint16_t FindMaxValueIndexes(std::set<std::uint64_t>& indexes, std::size_t maxCount) = 0;
    virtual bool Compress(std::uint64_t count, const void* elements, bool bShrink, std::size_t minimumBlockBytes,
                          std::size_t extraBytes) = 0;
    virtual std::uint64_t GetPackedSize() const = 0;
    virtual std::uint64_t GetMemoryInUse() const = 0;
    virtual void BeforeSave() {}
    virtual void ReleaseCaches() {}
    virtual void SetUserValue(std::uint32_t value) = 0;
    virtual std::uint32_t GetUserValue() const = 0;
    virtual std::uint32_t GetBlockSize() const = 0;
    virtual bool IsFileBacked() const = 0;
    // Streams a raw table, read from the source's current position, into a ".packed.lzw" file.
    virtual bool CompressFile(const std::filesystem::path& output, std::FILE* source, std::uint64_t count,
                              std::uint16_t flags) = 0;
    virtual std::uint32_t GetElementSize() const = 0;
    // Elements of the data (0 without an image).
    virtual std::uint64_t GetElementCount() const = 0;
};

// T the element (1 or 2 bytes), BlockSize 8192 or 16384 elements, Slots decode
// slots served to as many threads at once; a locked instance may be read by
// any number of threads, an unlocked one by one thread (the writers).
template <class T, std::size_t BlockSize, int Reserved1, int Slots, int Locked, int Reserved2>
class CRandomAccessLZWBuffer final : public CRandomAccessPackedBufferBase {
public:
    // With the plain initial dictionary or the extended one (the writers always plain).
    explicit CRandomAccessLZWBuffer(bool bPlainDictionary = true);
    ~CRandomAccessLZWBuffer() override;

    bool Load(const std::filesystem::path& name, bool bFileBacked) override;
    bool Save(const std::filesystem::path& name, bool bHook, std::uint16_t flags) override;
    std::uint16_t Get(std::uint64_t index, bool bWholeBlock) override;
    bool Update(std::uint64_t index, std::uint16_t value) override;
    bool DecompressAll(std::vector<std::uint8_t>& elements) override;
    std::uint16_t FindMaxValueIndexes(std::set<std::uint64_t>& indexes, std::size_t maxCount) override;
    bool Compress(std::uint64_t count, const void* elements, bool bShrink, std::size_t minimumBlockBytes,
                  std::size_t extraBytes) override;
    std::uint64_t GetPackedSize() const override;
    std::uint64_t GetMemoryInUse() const override;
    void SetUserValue(std::uint32_t value) override;
    std::uint32_t GetUserValue() const override;
    std::uint32_t GetBlockSize() const override { return BlockSize; }
    bool IsFileBacked() const override { return m_pFile != nullptr; }
    bool CompressFile(const std::filesystem::path& output, std::FILE* source, std::uint64_t count,
                      std::uint16_t flags) override;
    std::uint32_t GetElementSize() const override { return sizeof(T); }
    std::uint64_t GetElementCount() const override { return m_elements; }

    // Elements per chunk of CompressFile (a multiple of the block size; 2^29 unless changed).
    void SetChunkElements(std::uint64_t elements) { m_chunkElements = elements; }
    // Blocks found damaged since the buffer was loaded.
    std::uint64_t GetDamagedBlockCount() const { return m_damagedBlocks.load(); }
    // Scans of the decode slots made by claims so far (diagnostics and tests).
    std::uint64_t GetSlotScanCount() const { return m_slotScans.load(std::memory_order_relaxed); }

private:
    struct TSlot {
        explicit TSlot(const TLzwInitialDictionary<T>& initial) : dictionary(initial), block(BlockSize) {}
        TLzwDictionary<T> dictionary;
        std::vector<T> block;
        std::vector<std::uint8_t> readBuffer;
        std::atomic<bool> bBusy{false};
        std::uint16_t uses = 0;
    };

    void FreeImage();
    std::uint64_t BlockCount() const { return m_elements / BlockSize + (m_elements % BlockSize != 0); }
    std::uint64_t BlockElements(std::uint64_t block) const;
    std::uint64_t BlockOffset(std::uint64_t block) const;
    std::uint64_t BlockEnd(std::uint64_t block) const;
    TSlot& ClaimSlot();
    // Gives the slot back and wakes a claim that waits for a free one.
    void FreeSlot(TSlot& slot);
    // Decodes at least `wanted` elements of the block into the slot; false when damaged.
    bool DecodeInto(TSlot& slot, std::uint64_t block, std::size_t wanted);
    void ReportDamage(std::uint64_t block);

    TLzwInitialDictionary<T> m_initial;
    bool m_bPlain;
    std::vector<std::unique_ptr<TSlot>> m_slots;
    // The whole file in memory, or only its header and offsets when file-backed.
    std::vector<std::uint8_t> m_image;
    std::uint64_t m_length = 0; // compressed length (header, offsets, blocks)
    std::uint64_t m_elements = 0;
    std::FILE* m_pFile = nullptr;
    std::uint64_t m_chunkElements = std::uint64_t{1} << 29;
    std::mutex m_slotLock;
    // Raised by every free: a claim that found every slot busy sleeps until it changes.
    std::atomic<std::uint32_t> m_slotFrees{0};
    // Written by the claimer only (under the pick lock when locked).
    std::atomic<std::uint64_t> m_slotScans{0};
    std::mutex m_wholeBufferLock;
    std::atomic<std::uint64_t> m_damagedBlocks{0};
};

extern template class CRandomAccessLZWBuffer<unsigned char, 8192, 0, 8, 1, 0>;
extern template class CRandomAccessLZWBuffer<unsigned short int, 8192, 0, 8, 1, 0>;
extern template class CRandomAccessLZWBuffer<unsigned char, 16384, 0, 8, 1, 0>;
extern template class CRandomAccessLZWBuffer<unsigned short int, 16384, 0, 8, 1, 0>;
extern template class CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0>;
extern template class CRandomAccessLZWBuffer<unsigned short int, 16384, 0, 1, 0, 0>;

// The reading instance for a file's element size and block size; null for another block size.
std::unique_ptr<CRandomAccessPackedBufferBase> MakeReadingBuffer(bool bTwoByteElements, std::uint32_t blockSize,
                                                                 bool bPlainDictionary);
// The writing instance (16384-element blocks, plain dictionary).
std::unique_ptr<CRandomAccessPackedBufferBase> MakeWritingBuffer(bool bTwoByteElements);

} // namespace RandomAccessLZWBuffer
