// The value file of a generation in the 2-bit form and its write queue.
#include "registers/global/value_file.h"

#include <cstring>
#include <memory>
#include <new>
#include <system_error>

#include "registers/global/global_register.h"

namespace {

constexpr std::size_t kZeroPiece = 0x100000;    // pieces of a new value file
constexpr std::size_t kWidenPiece = 0x1000000;  // pieces read while widening

bool WriteZeros(std::FILE* file, std::uint64_t count)
{
    std::unique_ptr<BYTE[]> zeros(new (std::nothrow) BYTE[kZeroPiece]());
    if (!zeros)
        return false;
    while (count > 0) {
        const std::size_t piece = count < kZeroPiece ? static_cast<std::size_t>(count) : kZeroPiece;
        if (std::fwrite(zeros.get(), 1, piece, file) != piece)
            return false;
        count -= piece;
    }
    return true;
}

// Moves a file out of the way to name + ".BAK", or, when that is taken, to the first
// free of name + ".BAK1", ".BAK2", ... (no older backup is deleted): the names the
// shell's backup of a rewritten file takes too.
void MoveAside(const std::filesystem::path& name)
{
    std::error_code ec;
    for (int n = 0; n < 1000; ++n) {
        std::filesystem::path target = name;
        target += n == 0 ? std::string(".BAK") : ".BAK" + std::to_string(n);
        if (!std::filesystem::exists(target, ec)) {
            std::filesystem::rename(name, target, ec);
            return;
        }
    }
}

bool Rename(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    return !ec;
}

} // namespace

std::FILE* TGlobalRegister::OpenValueFile(const std::filesystem::path& name, std::uint64_t entryCount)
{
    try {
        for (auto* indexes : {&m_pendingValueIndexes, &m_flushValueIndexes})
            indexes->reserve(kValueQueueCapacity);
        for (auto* values : {&m_pendingValues, &m_flushValues})
            values->reserve(kValueQueueCapacity);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    std::FILE* file = std::fopen(name.c_str(), "r+b");
    if (!file) {
        file = std::fopen(name.c_str(), "wb");
        if (!file)
            return nullptr;
        const bool bWritten = WriteZeros(file, entryCount);
        std::fclose(file);
        file = bWritten ? std::fopen(name.c_str(), "r+b") : nullptr;
        // A file left short (also when the zero buffer could not be had) would be
        // opened by the next run as a whole one: it goes.
        if (!file) {
            std::error_code ec;
            std::filesystem::remove(name, ec);
            return nullptr;
        }
    }
    CloseValueFile();
    m_pValueFile = file;
    m_nValueFilePosition = 0;
    std::fseek(file, 0, SEEK_SET);
    return file;
}

void TGlobalRegister::CloseValueFile()
{
    if (m_pValueFile) {
        std::fclose(m_pValueFile);
        m_pValueFile = nullptr;
    }
    m_nValueFilePosition = 0;
}

bool TGlobalRegister::QueueValueWrite(std::uint64_t index, WORD value)
{
    for (;;) {
        TCriticalSectionLock pending(m_pendingValuesLock);
        if (m_pendingValueIndexes.size() < kValueQueueCapacity) {
            m_pendingValueIndexes.push_back(index);
            m_pendingValues.push_back(value);
            return true;
        }
        // Hand the full queue over and write it while other threads queue again.
        TCriticalSectionLock flush(m_flushValuesLock);
        m_flushValueIndexes.swap(m_pendingValueIndexes);
        m_flushValues.swap(m_pendingValues);
        m_pendingValueIndexes.clear();
        m_pendingValues.clear();
        pending.Unlock();
        if (!FlushValueQueue(1))
            return false;
    }
}

bool TGlobalRegister::FlushValueQueue(int which)
{
    const auto& indexes = which == 0 ? m_pendingValueIndexes : m_flushValueIndexes;
    const auto& values = which == 0 ? m_pendingValues : m_flushValues;
    if (!m_pValueFile)
        return indexes.empty();
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        const std::uint64_t position = indexes[i] * m_byValueEntrySize;
        const auto offset = static_cast<std::int64_t>(position) - static_cast<std::int64_t>(m_nValueFilePosition);
        if (fseeko(m_pValueFile, offset, SEEK_CUR) != 0)
            return false;
        const BYTE bytes[2] = {static_cast<BYTE>(values[i]), static_cast<BYTE>(values[i] >> 8)};
        const std::size_t written = std::fwrite(bytes, 1, m_byValueEntrySize, m_pValueFile);
        if (written == 0)
            return false;
        m_nValueFilePosition = position + written;
    }
    return true;
}

bool WidenValueFile(const std::filesystem::path& name, const std::filesystem::path& backup)
{
    std::error_code ec;
    if (std::filesystem::exists(backup, ec))
        MoveAside(backup);
    if (!Rename(name, backup))
        return false;
    std::FILE* in = std::fopen(backup.c_str(), "rb");
    std::FILE* out = in ? std::fopen(name.c_str(), "wb") : nullptr;
    const auto fail = [&](bool bRemoveNew) {
        if (in)
            std::fclose(in);
        if (out)
            std::fclose(out);
        if (bRemoveNew)
            std::filesystem::remove(name, ec);
        Rename(backup, name);
        return false;
    };
    if (!out)
        return fail(in != nullptr);
    std::unique_ptr<BYTE[]> bytes(new (std::nothrow) BYTE[kWidenPiece]);
    std::unique_ptr<BYTE[]> words(new (std::nothrow) BYTE[2 * kWidenPiece]);
    if (!bytes || !words)
        return fail(true);
    for (;;) {
        const std::size_t read = std::fread(bytes.get(), 1, kWidenPiece, in);
        // A read that failed part-way would leave the widened file short of its
        // last values: the one-byte file comes back instead.
        if (read == 0 && std::ferror(in))
            return fail(true);
        if (read == 0)
            break;
        for (std::size_t i = 0; i < read; ++i) {
            words[2 * i] = bytes[i];
            words[2 * i + 1] = 0;
        }
        if (std::fwrite(words.get(), 1, 2 * read, out) != 2 * read)
            return fail(true);
    }
    const bool bClosed = std::fclose(out) == 0;
    out = nullptr;
    std::fclose(in);
    in = nullptr;
    // A failed close may have lost the last words written: the one-byte file comes back.
    return bClosed || fail(true);
}
