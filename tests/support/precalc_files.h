// Precalculated data made by a test: a folder set up as the data folder of
// the global register, tables of a small type written in every file form
// (the compressed copies with their sum files, as the program makes them),
// and the value a lookup must answer for a stored element.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "registers/global/data_checks.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/packed_buffer.h"
#include "registers/temporary/lz4_codec.h"
#include "temp_folder.h"

namespace precalc {

// The key of a standard type name (one hexadecimal digit per letter, doubled).
inline std::uint64_t KeyOf(const std::string& name)
{
    const std::string letters = "QRBNPqrbnp";
    std::uint64_t key = 0;
    for (const char c : name)
        key = key * 16 + letters.find(c) + 1;
    return key * 2;
}

// The value a lookup answers for a stored 1-byte element.
inline WORD ExpectedValue(std::uint8_t stored)
{
    if (stored == 0)
        return 0;
    return stored == 255 ? kGlobalRegisterNoValue : static_cast<WORD>(2 * stored - 1);
}

// A folder below the temporary one made the register's data folder, with
// settings of the test's choosing; everything is put back when it goes.
class TDataFolder {
public:
    explicit TDataFolder(const std::string& name) : m_folder(name), m_saved(GetGlobalRegisterSettings())
    {
        // What the manager knows belongs to the folder set before: a type an
        // earlier test of the process looked up there (the shown position's
        // material, say) stays known as missing, and its files here unread.
        TGlobalRegisterManager::Instance().Reset(false);
        std::filesystem::create_directories(m_folder.Path() / "Precalc");
        std::filesystem::create_directories(m_folder.Path() / "MaxMateIndexesCache");
        TGlobalRegisterSettings settings;
        settings.baseFolder = m_folder.Path();
        settings.bForceDiskAccess = false;
        settings.nMemoryQuota = std::uint64_t{1} << 30;
        settings.byUseDataPackedForRandomAccess = 2;
        SetGlobalRegisterSettings(settings);
        TGlobalRegisterUserInterface ui;
        ui.log = [this](const std::string& line) { m_log.push_back(line); };
        SetGlobalRegisterUserInterface(ui);
    }
    ~TDataFolder()
    {
        SetGlobalRegisterUserInterface({});
        SetGlobalRegisterSettings(m_saved);
        TGlobalRegisterManager::Instance().Reset(false);
    }

    void Set(bool bForceDisk, std::uint64_t quota, std::uint8_t usePacked)
    {
        TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
        settings.bForceDiskAccess = bForceDisk;
        settings.nMemoryQuota = quota;
        settings.byUseDataPackedForRandomAccess = usePacked;
        SetGlobalRegisterSettings(settings);
    }
    std::filesystem::path Precalc(const std::string& file) const { return m_folder.Path() / "Precalc" / file; }
    const std::filesystem::path& Path() const { return m_folder.Path(); }
    void RemoveDataFiles() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path() / "Precalc"))
            std::filesystem::remove_all(entry.path());
    }

    std::vector<std::string> m_log;

private:
    support::TTempFolder m_folder;
    TGlobalRegisterSettings m_saved;
};

// A table of values made from the index (element 0 the flags byte): mates of
// many lengths, no mate, and some positions without a value.
inline std::vector<std::uint8_t> SyntheticTable(std::uint64_t count, std::uint8_t flags = 0)
{
    std::vector<std::uint8_t> table(count);
    table[0] = flags;
    for (std::uint64_t i = 1; i < count; ++i) {
        const std::uint64_t h = (i * 2654435761u) >> 7;
        table[i] = i % 101 == 0 ? 255 : i % 7 == 0 ? 0 : static_cast<std::uint8_t>(1 + h % 30);
    }
    return table;
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Gives the data file the sum file the program writes beside the data it
// makes (a file without one answers no solve before a verification).
inline void Seal(const std::filesystem::path& path) { WriteDataSumFile(path); }

// A sound table written as the program writes its data: the file and its sum file.
inline void WriteSealedBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    WriteBytes(path, bytes);
    Seal(path);
}

enum class TLz4Form { Standard, Extended, MultiBlock };

// bSeal: with its sum file beside it.
inline void WriteLz4Copy(const std::filesystem::path& path, const std::vector<std::uint8_t>& table, TLz4Form form,
                         bool bSeal = true)
{
    TLZ4Buffer packed;
    const bool bOk = form == TLz4Form::Standard   ? CompressLZ4Standard(table.data(), table.size(), packed)
                     : form == TLz4Form::Extended ? CompressLZ4e(table.data(), table.size(), packed)
                                                  : CompressLZ4Blocks(table.data(), table.size(), packed, 3);
    if (bOk)
        WriteBytes(path, std::vector<std::uint8_t>(packed.begin(), packed.end()));
    if (bOk && bSeal)
        Seal(path);
}

// The random-access LZW file of a table: streamed from the raw file in chunks
// of chunkElements, or compressed from memory and saved as one image; with
// its sum file beside it when bSeal.
inline bool WriteLzwFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& table,
                         std::uint64_t chunkElements, std::uint16_t flags = 0, bool bSeal = true)
{
    RandomAccessLZWBuffer::CRandomAccessLZWBuffer<unsigned char, 16384, 0, 1, 0, 0> writer;
    if (chunkElements == 0) {
        const bool bSaved = writer.Compress(table.size(), table.data(), false, 0, 0) && writer.Save(path, true, flags);
        if (bSaved && bSeal)
            Seal(path);
        return bSaved;
    }
    const std::filesystem::path raw = path.string() + ".source";
    WriteBytes(raw, table);
    std::FILE* source = std::fopen(raw.c_str(), "rb");
    writer.SetChunkElements(chunkElements);
    const bool bOk = source && writer.CompressFile(path, source, table.size(), flags);
    if (source)
        std::fclose(source);
    std::filesystem::remove(raw);
    if (bOk && bSeal)
        Seal(path);
    return bOk;
}

// While it stands, the register manager reads no file: the types for which
// the choice holds get data in which every position is no mate, the others
// have none (as a type whose material decides it).
class TDataWithoutMates {
public:
    explicit TDataWithoutMates(std::function<bool(const std::string& typeName)> hasData)
    {
        TGlobalRegisterManager::Instance().Reset(false);
        TGlobalRegisterManager::Instance().SetLoader([hasData](TGlobalRegister& reg, bool, bool) {
            if (!hasData(reg.GetTypeName()))
                return false;
            reg.m_pData.assign(reg.GetIndexCount(), 0);
            return true;
        });
    }
    ~TDataWithoutMates()
    {
        TGlobalRegisterManager::Instance().SetLoader({});
        TGlobalRegisterManager::Instance().Reset(false);
    }
    TDataWithoutMates(const TDataWithoutMates&) = delete;
    TDataWithoutMates& operator=(const TDataWithoutMates&) = delete;
};

} // namespace precalc
