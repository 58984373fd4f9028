// The value of a position index in every storage form of a register, and the
// store of values during generation.
#include <atomic>
#include <mutex>
#include <vector>

#include "registers/global/data_files.h"
#include "registers/global/global_register.h"
#include "registers/global/packed_buffer.h"
#include "registers/long_wait_look.h"

namespace {

// Four positions share a byte of a 2-bit table, and generation threads write concurrently.
std::mutex g_twoBitWrites;

constexpr const char* kNoWritableTable =
    "Error (no mem.) in call to CRandomAccessPackedBufferBase::Update in TGlobalRegister::SetMateByIndex()";

// Threads of generation and of verification write entries of a table in
// memory while others read it: each byte is loaded and stored as a relaxed
// atomic, which costs a plain load or store. The table is the byte layout of
// the register's file, so its bytes are atomic views, not atomic members.
BYTE LoadTableByte(const std::vector<BYTE>& data, std::uint64_t i)
{
    return std::atomic_ref<BYTE>(const_cast<BYTE&>(data[i])).load(std::memory_order_relaxed);
}

void StoreTableByte(std::vector<BYTE>& data, std::uint64_t i, BYTE value)
{
    std::atomic_ref<BYTE>(data[i]).store(value, std::memory_order_relaxed);
}

// 2n - 1 plies for a mate in n, truncated to 16 bits.
constexpr WORD Plies(unsigned value) { return static_cast<WORD>(2 * value - 1); }

} // namespace

WORD TGlobalRegister::IsMateByIndex(const TChessboard& position) const
{
    // A 2-bit table holds a generation's working codes, not values: only the
    // generation and the verification read them, by index. Such a register
    // can still be handed to a search (the verification of a partly generated
    // type leaves it with the register manager), and a search would take a
    // code for plies, 1 or 3 for a mate: it learns nothing from it instead.
    if (m_bTwoBitTable && !m_pDiskFile)
        return kGlobalRegisterNoValue;
    const std::uint64_t index = GetIndexOfAnyPosition(position);
    return index == kNoPositionIndex ? kGlobalRegisterNoValue : GetValueOfIndex(index);
}

WORD TGlobalRegister::GetValueOfIndex(std::uint64_t index) const
{
    if (m_pDiskFile) {
        BYTE bytes[2] = {0, 0};
        // A read from disk, after a wait for the other readers: the thread's look before a long wait.
        NoteLongWaitAhead();
        LockRawDataFileReads();
        const bool bRead = ReadDataFileAt(m_pDiskFile, index * m_byElementSize, bytes, m_byElementSize);
        UnlockRawDataFileReads();
        if (!bRead)
            return kGlobalRegisterNoValue;
        const unsigned value = bytes[0] | (bytes[1] << 8);
        if (value == 0)
            return 0;
        return m_byElementSize == 1 && value == 255 ? kGlobalRegisterNoValue : Plies(value);
    }
    if (m_bTwoBitTable) {
        if (index / 4 >= m_pData.size())
            return kGlobalRegisterNoValue;
        return static_cast<WORD>((LoadTableByte(m_pData, index / 4) >> (2 * (index % 4))) & 3);
    }
    if (m_byStorageMode == kStorageRawArray) {
        if ((index + 1) * m_byElementSize > m_pData.size())
            return kGlobalRegisterNoValue;
        if (m_byElementSize == 2) {
            const unsigned value = LoadTableByte(m_pData, 2 * index) | (LoadTableByte(m_pData, 2 * index + 1) << 8);
            return value == 0 ? 0 : Plies(value);
        }
        const unsigned value = LoadTableByte(m_pData, index);
        return value == 255 ? kGlobalRegisterNoValue : value == 0 ? 0 : Plies(value);
    }
    if (m_byStorageMode == kStoragePackedBuffer && m_pPackedBuffer) {
        const auto value = static_cast<std::int16_t>(m_pPackedBuffer->Get(index, false));
        if (m_pPackedBuffer->GetElementSize() == 1 && value == 255)
            return kGlobalRegisterNoValue;
        return value < 1 ? static_cast<WORD>(value) : Plies(static_cast<unsigned>(value));
    }
    throw "Unknown random access buffer in TGlobalRegister::IsMateByIndex()";
}

void TGlobalRegister::SetMateByIndex(std::uint64_t index, WORD value)
{
    if (m_bTwoBitTable && !m_pDiskFile) {
        std::lock_guard lock(g_twoBitWrites);
        if (index / 4 >= m_pData.size())
            throw kNoWritableTable;
        // A byte of the file's layout that readers load without the lock.
        std::atomic_ref<BYTE>(m_pData[index / 4]).fetch_or(static_cast<BYTE>(value << (2 * (index % 4))), std::memory_order_relaxed);
        return;
    }
    if (m_pPackedBuffer) {
        if (!m_pPackedBuffer->Update(index, value))
            throw kNoWritableTable;
        return;
    }
    // Disk access, or no table at all: nothing in memory to write into.
    if (m_pDiskFile || m_byStorageMode != kStorageRawArray || (index + 1) * m_byElementSize > m_pData.size())
        throw kNoWritableTable;
    if (m_byElementSize == 2) {
        StoreTableByte(m_pData, 2 * index, static_cast<BYTE>(value));
        StoreTableByte(m_pData, 2 * index + 1, static_cast<BYTE>(value >> 8));
    } else {
        StoreTableByte(m_pData, index, static_cast<BYTE>(value));
    }
}

bool TGlobalRegister::ReadsDisk() const
{
    return m_pDiskFile != nullptr || (m_pPackedBuffer && m_pPackedBuffer->IsFileBacked());
}

void TGlobalRegister::FreeStorage()
{
    if (m_pDiskFile) {
        std::fclose(m_pDiskFile);
        m_pDiskFile = nullptr;
    }
    std::vector<BYTE>().swap(m_pData);
    m_pPackedBuffer.reset();
    // The value file's recorded position goes with the file.
    CloseValueFile();
    m_byStorageMode = kStorageRawArray;
}
