// Loading a type's data into one storage form: an LZ4 copy or the raw table
// into memory, the raw table read from disk, a random-access packed buffer,
// or a 2-bit table with its value file. Chosen by what exists on disk, the
// settings, the memory quota and the physical memory. Data files are outside
// input: every size is checked before it is believed.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <set>
#include <string>

#include "platform/file_replace.h"
#include "platform/system_info.h"
#include "registers/global/data_checks.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/packed_buffer.h"
#include "registers/temporary/lz4_codec.h"

namespace {

// The answer to "Not enough memory ..." kept for the rest of the run: -1 not asked yet, 1 yes, 0 no.
std::atomic<int> g_useDataFromDiskAnswer{-1};

std::uint64_t MemoryCap(bool bToolUsers)
{
    const std::uint64_t total = platform::TotalPhysicalMemory();
    return bToolUsers ? total / 4 * 3 : total / 2;
}

std::string Describe(const std::filesystem::path& name) { return name.string(); }

bool ReadWholeDataFile(const std::filesystem::path& name, std::vector<std::uint8_t>& bytes)
{
    const std::int64_t size = DataFileSize(name);
    if (size <= 0)
        return false;
    std::FILE* file = OpenDataFileForReading(name);
    if (!file)
        return false;
    bool bOk = false;
    try {
        bytes.resize(static_cast<std::size_t>(size));
        bOk = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    } catch (const std::bad_alloc&) {
    }
    std::fclose(file);
    return bOk;
}

} // namespace

bool TGlobalRegister::Load(bool bToolUsers, bool bMemoryAllowed)
{
    if (m_typeName.empty())
        return false;
    const TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
    const std::uint64_t quota = settings.nMemoryQuota;
    auto R = [this](int kind) { return GetDataFileName(kind, false, false); };
    auto A = [this](int kind) { return GetDataFileName(kind, false, true); };
    const std::uint64_t count = GetIndexCount();

    bool bRefused = false;
    bool bIntoMemory = false;
    if (settings.bForceDiskAccess && !bMemoryAllowed) {
        bRefused = true;
    } else if (bToolUsers) {
        bIntoMemory = true;
    } else if (count >= quota) {
        bRefused = true;
    } else {
        const std::uint64_t used = TGlobalRegisterManager::Instance().PlanLoadBytes(m_nKey, count);
        const std::uint64_t resident = platform::ProcessResidentMemory();
        bIntoMemory = (used <= quota && quota - used >= count) ||
                      (resident < used && (used + resident) / 2 <= quota && quota - (used + resident) / 2 >= count);
        bRefused = !bIntoMemory;
    }

    // The LZ4 copies, then the raw table. A copy that failed once is not read
    // again by the second try: it would meet the same file, cap and quota and
    // fail again, its refusal told twice.
    std::set<std::filesystem::path> failedCopies;
    auto tryMemoryForms = [&](bool& bDone) -> bool {
        for (const std::filesystem::path& name : {R(kDataFileLz4), A(kDataFileLz4)}) {
            if (!DataFileExists(name) || failedCopies.count(name) != 0)
                continue;
            if (LoadLz4DataFile(name)) {
                bDone = true;
                return true;
            }
            failedCopies.insert(name);
            bRefused = true;
        }
        const std::filesystem::path raw = DataFileExists(A(kDataFileRaw)) ? A(kDataFileRaw) : R(kDataFileRaw);
        if (DataFileExists(raw)) {
            bDone = true;
            return ReadRawFile(raw, bToolUsers, bRefused);
        }
        return false;
    };
    if (bIntoMemory) {
        bool bDone = false;
        const bool bLoaded = tryMemoryForms(bDone);
        if (bDone)
            return bLoaded;
    }
    if (settings.byUseDataPackedForRandomAccess > 1) {
        const std::filesystem::path packed =
            DataFileExists(A(kDataFilePackedLzw)) ? A(kDataFilePackedLzw) : R(kDataFilePackedLzw);
        if (DataFileExists(packed))
            return LoadPackedDataFile(packed, bRefused, false);
        // No reader of ".packed.lz4" files exists.
        if (settings.byUseDataPackedForRandomAccess > 2 &&
            (DataFileExists(A(kDataFilePackedLz4)) || DataFileExists(R(kDataFilePackedLz4))))
            return false;
    }
    if (bRefused) {
        bool bDone = false;
        const bool bLoaded = tryMemoryForms(bDone);
        if (bDone)
            return bLoaded;
        if (!bToolUsers || m_bTwoBitTable)
            return false;
    }
    return LoadPackedIntoMemory(bToolUsers, bRefused);
}

bool TGlobalRegister::LoadRawDataFile(bool bSumMismatchAllowed)
{
    if (m_typeName.empty())
        return false;
    const std::filesystem::path raw = GetDataFileName(kDataFileRaw, false, false);
    return DataFileExists(raw) && ReadRawFile(raw, true, false, bSumMismatchAllowed);
}

namespace {

// The 2-bit form of a table: a quarter of a byte per index.
bool IsTwoBitTableSize(std::int64_t size, std::uint64_t count)
{
    return size > 0 && (static_cast<std::uint64_t>(size) == count / 4 || static_cast<std::uint64_t>(size) == (count + 3) / 4);
}

} // namespace

bool TGlobalRegister::AcceptSum(const std::filesystem::path& name, TSumCheck check, const std::string& reason,
                                bool bUnverifiedAllowed)
{
    if (check == TSumCheck::Matches)
        return true;
    if (bUnverifiedAllowed) {
        if (check == TSumCheck::NoSumFile)
            NoteDataFileWithoutSum(name);
        else
            LogGlobalRegisterLine(Describe(name) + ": " + reason + ": the verification checks its values");
        return true;
    }
    // Only a sum written for this very file speaks for values that the format cannot tell from true ones.
    const std::string why = check == TSumCheck::NoSumFile
                                ? "it has no sum file, so nothing shows that its values are this type's true ones"
                                : reason;
    RefuseDataFile(*this, name, why + "; " + DataFileVerificationHint(m_typeName));
    return false;
}

bool TGlobalRegister::ReadRawFile(const std::filesystem::path& name, bool bToolUsers, bool bRefused,
                                  bool bSumMismatchAllowed)
{
    const bool bLarge = !IsComposite() && m_typeName.size() >= 4;
    // The generation that saved the level reads it itself; nothing else takes it for data.
    // A save under way first removes the sums beside the table; with no sum left the marker tells why.
    if (IsTableOfAnInterruptedSave(name) && !DataFileExists(DataSumFileName(name)) && !IsUnfinishedGenerationTable(name)) {
        std::filesystem::path marker = name;
        marker += kSavePendingSuffix;
        RefuseDataFile(*this, name,
                       "a generation stopped while it saved a level (its marker " + Describe(marker) +
                           " is beside it), so the table may be half written and the generation cannot be "
                           "continued from it; remove the type's files, the marker included, and generate the "
                           "type anew");
        return false;
    }
    if (IsUnfinishedGenerationTable(name)) {
        RefuseDataFile(*this, name,
                       "it is the working table of a generation that has not finished (its saved level's sum " +
                           Describe(DataSumFileName(name, kSavedLevelSumSuffix)) +
                           " is beside it), which only that generation reads; " + ResumeGenerationHint(m_typeName));
        return false;
    }
    const int first = ReadFirstByteOfFile(name);
    if (first < 0) {
        RefuseDataFile(*this, name, "the file is empty or cannot be read");
        return false;
    }
    if (bLarge) {
        // The combination bit decides the index layout, and with it the size the file must have.
        m_bCombinationIndexing = (first & kDataFlagCombinations) != 0;
        if (m_bCombinationIndexing && !CreateCombinationMappings()) {
            RefuseDataFile(*this, name, "its flags ask for combination indexing, which the type has not");
            return false;
        }
        ComputeIndexMultipliers();
    }
    const std::int64_t size = DataFileSize(name);
    const std::uint64_t count = GetIndexCount();
    std::uint64_t tableBytes = static_cast<std::uint64_t>(std::max<std::int64_t>(size, 0));
    if (IsTwoBitTableSize(size, count)) {
        // Its codes are no values: only the generation (a tool) reads them.
        if (!bToolUsers) {
            RefuseDataFile(*this, name,
                           "it is the 2-bit working table of a generation that has not finished; " +
                               ResumeGenerationHint(m_typeName));
            return false;
        }
        if (const std::string reason = CheckTwoBitTableFlags(*this, static_cast<unsigned>(first)); !reason.empty()) {
            RefuseDataFile(*this, name, reason);
            return false;
        }
        CloseValueFile();
        const std::filesystem::path values = GetDataFileName(kDataFileRaw, true, false);
        // Opened for reading and writing, never made: the value-write queues are reserved, the file position is 0.
        if (!DataFileExists(values) || !OpenValueFile(values, 0))
            return false;
        m_bTwoBitTable = true;
        const int flags = std::fgetc(m_pValueFile);
        if (flags == EOF) {
            CloseValueFile();
            return false;
        }
        std::fseek(m_pValueFile, 0, SEEK_SET);
        if (const std::string reason = CheckTableFlags(*this, static_cast<unsigned>(flags)); !reason.empty()) {
            CloseValueFile();
            RefuseDataFile(*this, values, reason);
            return false;
        }
        m_byElementSize = bLarge && (flags & kDataFlagTwoByteElements) ? 2 : 1;
    } else {
        if (const std::string reason = CheckTableFlags(*this, static_cast<unsigned>(first)); !reason.empty()) {
            RefuseDataFile(*this, name, reason);
            return false;
        }
        m_bTwoBitTable = false;
        m_byElementSize = bLarge && (first & kDataFlagTwoByteElements) ? 2 : 1;
        tableBytes = count * m_byElementSize;
        if (size < 0 || static_cast<std::uint64_t>(size) < tableBytes) {
            // A shorter table would be read past its end.
            RefuseDataFile(*this, name,
                           "its size is " + std::to_string(size) + " bytes, not the " + std::to_string(tableBytes) +
                               " of the type",
                           "Data file size and/or its header seems improper: " + Describe(name) + " File size=" +
                               std::to_string(size) + " Expected file size=" + std::to_string(tableBytes));
            return false;
        }
        // A longer one holds every entry at its offset: it is loaded after the warning (its sum still decides).
        if (static_cast<std::uint64_t>(size) > tableBytes)
            TellGlobalRegisterUser(TGlobalRegisterCaption::Warning,
                                   "Data file size and/or its header seems improper:\n\n" + name.string() +
                                       "\n\nFile size=" + std::to_string(size) +
                                       "\nExpected file size=" + std::to_string(tableBytes));
    }
    const std::uint64_t quota = GetGlobalRegisterSettings().nMemoryQuota;
    if (static_cast<std::uint64_t>(size) >= quota / 4 && size != 0 && !m_bTwoBitTable && !bToolUsers)
        return OpenDiskAccess(name, bSumMismatchAllowed);
    std::FILE* file = OpenDataFileForReading(name);
    const int firstByte = file ? std::fgetc(file) : EOF;
    if (firstByte == EOF) {
        if (file)
            std::fclose(file);
        return false;
    }
    FreeStorage();
    if (m_bTwoBitTable) {
        // FreeStorage closed the value file: open it again, at its position 0.
        if (!OpenValueFile(GetDataFileName(kDataFileRaw, true, false), 0)) {
            std::fclose(file);
            return false;
        }
    }
    const auto bytes = static_cast<std::uint64_t>(size);
    if (!m_bTwoBitTable && (bytes > MemoryCap(bToolUsers) || bRefused)) {
        std::fclose(file);
        return OpenDiskAccess(name, bSumMismatchAllowed);
    }
    // A 2-bit table asks the quota too, which makes room by releasing idle registers; its refusal does not stop the table.
    if (!TGlobalRegisterManager::Instance().CheckMemoryQuotaForLoad(bytes, m_nKey) && !m_bTwoBitTable) {
        std::fclose(file);
        return OpenDiskAccess(name, bSumMismatchAllowed);
    }
    try {
        m_pData.resize(bytes);
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return m_bTwoBitTable ? false : OpenDiskAccess(name, bSumMismatchAllowed);
    }
    m_pData[0] = static_cast<BYTE>(firstByte);
    const bool bRead = std::fread(m_pData.data() + 1, 1, bytes - 1, file) == bytes - 1;
    std::fclose(file);
    // The file changed between its checks and its reading: the flags byte read is the one checked.
    if (!bRead || m_pData[0] != static_cast<BYTE>(first)) {
        std::vector<BYTE>().swap(m_pData);
        return false;
    }
    m_byStorageMode = kStorageRawArray;
    if (m_bTwoBitTable)
        return true;
    // The table of a generation under way (2-bit) is the generation's; a finished one is checked whole.
    // The values are the table's; bytes a longer file holds beyond it are no entries.
    std::string reason = CheckTableValues(*this, m_pData.data(), std::min<std::uint64_t>(m_pData.size(), tableBytes),
                                          m_byElementSize);
    std::string sumReason;
    if (!reason.empty() ||
        !AcceptSum(name, CheckDataSum(name, SumOfBytes(m_pData.data(), m_pData.size()), kDataSumSuffix, &sumReason),
                   sumReason, bSumMismatchAllowed)) {
        if (!reason.empty())
            RefuseDataFile(*this, name, reason);
        std::vector<BYTE>().swap(m_pData);
        return false;
    }
    // Bit 0 of the flags byte: for a standard type the flags check above has made it equal to having pawns.
    m_bCountPawnSquares = IsComposite() ? (firstByte & kDataFlagPawnSquares) != 0 : m_bHasPawns;
    if (!bToolUsers) {
        for (std::size_t i = 1; i < m_pData.size(); ++i)
            if (m_pData[i] == 255) {
                TellGlobalRegisterUser(TGlobalRegisterCaption::WarningNotice,
                                       "Dane dla pozycji typu " + m_typeName +
                                           " wyglądają na nie do końca wygenerowane.");
                break;
            }
    }
    return true;
}

bool TGlobalRegister::OpenDiskAccess(const std::filesystem::path& name, bool bSumMismatchAllowed)
{
    FreeStorage();
    // Every lookup reads the file: it is read whole once now, for its values and its sum.
    std::FILE* file = OpenDataFileForReading(name);
    if (!file)
        return false;
    std::vector<BYTE> piece(std::size_t{1} << 20);
    TDataDigest digest;
    std::string reason;
    std::uint64_t element = 0;
    for (std::size_t got = 0; reason.empty() && (got = std::fread(piece.data(), 1, piece.size(), file)) > 0;) {
        reason = CheckTableValues(*this, piece.data(), got, m_byElementSize, element);
        digest.Update(piece.data(), got);
        element += got / m_byElementSize;
    }
    const bool bRead = reason.empty() && std::ferror(file) == 0;
    std::fclose(file);
    if (!reason.empty())
        RefuseDataFile(*this, name, reason);
    std::string sumReason;
    if (!bRead ||
        !AcceptSum(name, CheckDataSum(name, TDataSum{digest.Size(), digest.Final()}, kDataSumSuffix, &sumReason),
                   sumReason, bSumMismatchAllowed))
        return false;
    m_pDiskFile = OpenDataFileForReading(name);
    if (m_pDiskFile)
        OfferCompressedVersions(name, 3);
    return m_pDiskFile != nullptr;
}

bool TGlobalRegister::LoadLz4DataFile(const std::filesystem::path& name)
{
    const bool bLarge = !IsComposite() && m_typeName.size() >= 4;
    const std::uint64_t count = GetIndexCount();
    const bool bToolUsers = TGlobalRegisterManager::Instance().HasToolUsers();
    if (count > MemoryCap(bToolUsers) || !TGlobalRegisterManager::Instance().CheckMemoryQuotaForLoad(count, m_nKey))
        return false;
    FreeStorage();
    std::vector<std::uint8_t> file;
    if (!ReadWholeDataFile(name, file))
        return false;
    // The declared size must be the table's before anything is allocated.
    std::uint64_t declared = 0;
    const bool bSized = GetLZ4UncompressedSize(file.data(), file.size(), declared);
    const bool bTwoBytes = bLarge && declared == 2 * count;
    if (!bSized || (declared != count && !bTwoBytes)) {
        RefuseDataFile(*this, name,
                       "it unpacks to " + std::to_string(declared) + " bytes, not the " + std::to_string(count) +
                           " of the type",
                       "Data file size and/or its header seems improper: " + Describe(name) + " Unpacked size=" +
                           std::to_string(declared) + " Expected size=" + std::to_string(count));
        return false;
    }
    std::vector<std::uint8_t> table;
    if (!DecompressLZ4(file.data(), file.size(), table, declared) || table.size() != declared) {
        RefuseDataFile(*this, name, "its compressed stream is damaged", "Damaged LZ4 data file: " + Describe(name));
        return false;
    }
    if (const std::string reason = CheckTableFlags(*this, table[0]); !reason.empty()) {
        RefuseDataFile(*this, name, reason);
        return false;
    }
    if (bLarge) {
        // Larger types are set up from their table's flags byte, as a raw table is.
        m_bCombinationIndexing = (table[0] & kDataFlagCombinations) != 0;
        if (m_bCombinationIndexing && !CreateCombinationMappings())
            return false;
        ComputeIndexMultipliers();
        m_byElementSize = (table[0] & kDataFlagTwoByteElements) ? 2 : 1;
        m_bTwoBitTable = false;
        if (table.size() != GetIndexCount() * m_byElementSize) {
            RefuseDataFile(*this, name, "its table does not have the size its flags byte gives");
            return false;
        }
    }
    if (const std::string reason = CheckTableValues(*this, table.data(), table.size(), m_byElementSize);
        !reason.empty()) {
        RefuseDataFile(*this, name, reason);
        return false;
    }
    // The format tells its faults first; the sum then what the format cannot tell.
    std::string sumReason;
    if (!AcceptSum(name, CheckDataSum(name, SumOfBytes(file.data(), file.size()), kDataSumSuffix, &sumReason),
                   sumReason, false))
        return false;
    m_pData = std::move(table);
    m_byStorageMode = kStorageRawArray;
    // The customised version dumps the unpacked table when the user holds Ctrl and Shift, beside the LZ4
    // file it was read from (that file's name plus ".unpacked").
    if (GetGlobalRegisterSettings().bCustomizedVersion && AreCtrlAndShiftHeldForGlobalRegister()) {
        const std::string_view contents(reinterpret_cast<const char*>(m_pData.data()), m_pData.size());
        platform::ReplaceFileAtomically(name.string() + ".unpacked", contents);
    }
    return true;
}

bool TGlobalRegister::LoadPackedDataFile(const std::filesystem::path& name, bool bFileBacked, bool bSkipQuota)
{
    std::uint8_t bytes[kLzwFileHeaderSize];
    std::FILE* file = OpenDataFileForReading(name);
    const bool bRead = file && std::fread(bytes, 1, sizeof bytes, file) == sizeof bytes;
    if (file)
        std::fclose(file);
    if (!bRead)
        return false;
    TLzwFileHeader header;
    ParseLzwFileHeader(bytes, header);
    if (const std::string reason = CheckPackedFileFlags(*this, header.flags); !reason.empty()) {
        RefuseDataFile(*this, name, reason);
        return false;
    }
    const bool bLarge = !IsComposite() && m_typeName.size() >= 4;
    m_bCombinationIndexing = (header.flags & kDataFlagCombinations) != 0;
    if (m_bCombinationIndexing && !CreateCombinationMappings())
        return false;
    ComputeIndexMultipliers();
    const bool bTwoBytes = (header.flags & kDataFlagTwoByteElements) != 0 && bLarge;
    m_byElementSize = bTwoBytes ? 2 : 1;
    std::unique_ptr<RandomAccessLZWBuffer::CRandomAccessPackedBufferBase> buffer =
        RandomAccessLZWBuffer::MakeReadingBuffer(bTwoBytes, header.blockSize, header.bPlainDictionary);
    const std::uint64_t quota = GetGlobalRegisterSettings().nMemoryQuota;
    if (!buffer || !buffer->Load(name, bFileBacked || header.length > quota / 4)) {
        RefuseDataFile(*this, name, "its header or block table is damaged",
                       "Damaged packed data file: " + Describe(name));
        return false;
    }
    if (buffer->GetElementCount() != GetIndexCount()) {
        RefuseDataFile(*this, name,
                       "it holds " + std::to_string(buffer->GetElementCount()) + " elements, not the " +
                           std::to_string(GetIndexCount()) + " of the type",
                       "Packed data file of another type: " + Describe(name) + " Elements=" +
                           std::to_string(buffer->GetElementCount()) + " Expected=" +
                           std::to_string(GetIndexCount()));
        return false;
    }
    // Element 0 holds the table's own flags byte.
    const std::uint16_t flagsElement = buffer->Get(0, false);
    if (const std::string reason = CheckTableFlags(*this, flagsElement & 0xFF); !reason.empty() || flagsElement > 0xFF ||
                                                                                ((flagsElement ^ header.flags) & 0x06) != 0) {
        RefuseDataFile(*this, name, reason.empty() ? "its element 0 does not hold the flags of its header" : reason);
        return false;
    }
    // A file-backed buffer reads its blocks at each lookup: the file is read whole once now, for its sum.
    std::string sumReason;
    if (!AcceptSum(name, CheckDataFileSum(name, &sumReason), sumReason, false))
        return false;
    if (!bSkipQuota && !TGlobalRegisterManager::Instance().CheckMemoryQuotaForLoad(buffer->GetMemoryInUse(), m_nKey))
        return false;
    FreeStorage();
    m_pPackedBuffer = std::move(buffer);
    m_bTwoBitTable = false;
    m_byStorageMode = kStoragePackedBuffer;
    return true;
}

bool TGlobalRegister::LoadPackedIntoMemory(bool bToolUsers, bool bRefused)
{
    const TGlobalRegisterSettings settings = GetGlobalRegisterSettings();
    if (settings.byUseDataPackedForRandomAccess >= 2)
        return false;
    const std::filesystem::path alternative = GetDataFileName(kDataFilePackedLzw, false, true);
    const std::filesystem::path regular = GetDataFileName(kDataFilePackedLzw, false, false);
    const bool bLoaded = (DataFileExists(alternative) && LoadPackedDataFile(alternative, bRefused, false)) ||
                         (DataFileExists(regular) && LoadPackedDataFile(regular, bRefused, bToolUsers));
    if (!bLoaded)
        return false;
    std::vector<std::uint8_t> table;
    if (m_pPackedBuffer->DecompressAll(table)) {
        const std::filesystem::path raw = GetDataFileName(kDataFileRaw, false, false);
        if (settings.bAskIfSaveAfterDecompressAll &&
            AskGlobalRegisterUser("Save full decompressed data file " + Describe(raw) + "?")) {
            const std::string_view contents(reinterpret_cast<const char*>(table.data()), table.size());
            RemoveDataSumFile(raw);
            if (platform::ReplaceFileAtomically(raw, contents) == platform::ReplaceOutcome::Replaced &&
                WriteDataSumFile(raw, SumOfBytes(table.data(), table.size())))
                TellGlobalRegisterUser(TGlobalRegisterCaption::Info, "File saved.");
            else
                TellGlobalRegisterUser(TGlobalRegisterCaption::Information, "Error saving file " + Describe(raw));
        }
        m_pPackedBuffer.reset();
        m_pData = std::move(table);
        m_byStorageMode = kStorageRawArray;
        return true;
    }
    if (!bToolUsers)
        return false;
    int answer = g_useDataFromDiskAnswer.load();
    if (answer < 0) {
        // Only an answer the user gave is kept for the rest of the run. A load on a thread the window did not
        // start asks nothing: its box would hold the type's load while the window's thread, asking for the same
        // type (a stored value shown for the board), waits for that load to end.
        if (!IsInteractiveGlobalRegisterLoad())
            return false;
        answer = AskGlobalRegisterUser(GlobalRegisterText(
                     "Not enough memory to load all the data unpacked.\n\nLet program use some data from disk and "
                     "decompress?",
                     "Not enough memory to load all the data unpacked.\n\nLet program use some data from disk and "
                     "decompress?"),
                                        TGlobalRegisterCaption::Information)
                     ? 1
                     : 0;
        g_useDataFromDiskAnswer = answer;
    }
    return answer == 1;
}

bool TGlobalRegister::LoadSavedGenerationLevel()
{
    if (m_typeName.empty() || IsComposite())
        return false;
    const std::filesystem::path raw = GetDataFileName(kDataFileRaw, false, false);
    const int first = ReadFirstByteOfFile(raw);
    if (first < 0)
        return false;
    // The layout is the one the level was written in: its first byte holds the flags.
    m_bCombinationIndexing = (first & kDataFlagCombinations) != 0 && CreateCombinationMappings();
    if ((first & kDataFlagCombinations) != 0 && !m_bCombinationIndexing)
        return false;
    ComputeIndexMultipliers();
    const std::uint64_t count = GetIndexCount();
    const std::int64_t size = DataFileSize(raw);
    const bool bTwoBit = size > 0 && static_cast<std::uint64_t>(size) == (count + 3) / 4;
    if (!bTwoBit && (size <= 0 || static_cast<std::uint64_t>(size) != count))
        return false;
    FreeStorage();
    std::vector<std::uint8_t> table;
    if (!ReadWholeDataFile(raw, table) || table.size() != static_cast<std::size_t>(size) ||
        table[0] != static_cast<BYTE>(first))
        return false;
    // A one-byte level is believed only as it was written.
    if (!bTwoBit &&
        CheckDataSum(raw, SumOfBytes(table.data(), table.size()), kSavedLevelSumSuffix) == TSumCheck::Mismatch)
        return false;
    BYTE entrySize = 1;
    if (bTwoBit) {
        // The level's values: the value file, opened for reading and writing, never made.
        const std::filesystem::path values = GetDataFileName(kDataFileRaw, true, false);
        if (!DataFileExists(values) || !OpenValueFile(values, 0))
            return false;
        const int flags = std::fgetc(m_pValueFile);
        std::fseek(m_pValueFile, 0, SEEK_SET);
        if (flags == EOF) {
            CloseValueFile();
            return false;
        }
        entrySize = (flags & kDataFlagTwoByteElements) ? 2 : 1;
    }
    m_pData = std::move(table);
    m_byStorageMode = kStorageRawArray;
    m_byElementSize = 1;
    m_byValueEntrySize = entrySize;
    m_bTwoBitTable = bTwoBit;
    m_bGenerating = true;
    return true;
}
