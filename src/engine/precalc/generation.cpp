// Generation of a standard type's data: the level pass of each thread, the
// level loop with its saves, and the driver that prepares and resumes.
#include "engine/precalc/generation.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "engine/precalc/level_mate_search.h"
#include "engine/search/probes/mating_material.h"
#include "engine/search/search_context.h"
#include "platform/system_info.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/text_encoding.h"
#include "registers/global/data_checks.h"
#include "registers/global/data_files.h"
#include "registers/global/max_mate_cache.h"
#include "registers/global/packed_copies.h"
#include "registers/global/value_file.h"
#include "registers/global/global_register.h"
#include "registers/global/global_register_environment.h"

namespace {

constexpr WORD kLastLevel = 255;
// The 2-bit form's values have no such bound: its levels go on until nothing new is found.
constexpr WORD kLastTwoBitLevel = 32767;
// The value file's entries become two bytes before a mate in 255 is stored.
constexpr WORD kFirstWideLevels[] = {509, 510};
// Types of this many men, kings included, get the random-access LZW file too.
constexpr std::size_t kFirstPackedMen = 5;
constexpr int kMaxThreads = 64;
constexpr const char* kLetters = "QRBNPqrbnp";

// What the threads of one level share.
struct TLevelShared {
    TGlobalRegister* reg = nullptr;
    WORD level = 1;
    int expected = -1;
    std::uint64_t count = 0;
    const TGenerationOptions* options = nullptr;
    std::atomic<bool> allDecided{true};
    std::atomic<std::uint64_t> newCount{0};
    std::atomic<bool> stop{false};
    std::atomic<std::uint64_t>* lastReport = nullptr;
    std::mutex errorsLock;
    std::vector<std::string> errors;

    void Fail(const std::string& text)
    {
        std::lock_guard lock(errorsLock);
        errors.push_back(text);
    }
};

bool SetUpIndex(const TGlobalRegister& reg, std::uint64_t index, WORD level, TChessboard& position)
{
    const bool bSet = reg.m_bHasPawns ? reg.SetPositionFromIndexWithPawns(index, position)
                                      : reg.SetPositionFromIndex(index, position);
    if (!bSet)
        return false;
    position.m_shPliesLeft = position.m_shPliesAtStart = level;
    position.m_pParent = nullptr;
    return position.SetCheckersAndEdgeDistance();
}

bool IsKingAttacked(const TChessboard& p, bool bWhiteKing)
{
    const int king = bWhiteKing ? p.WhiteKingSquare() : p.BlackKingSquare();
    return bWhiteKing ? p.IsSquareAttackedByBlack(SquareFile(king), SquareRank(king))
                      : p.IsSquareAttackedByWhite(SquareFile(king), SquareRank(king));
}

// One index at an odd level: White to move. Each of the deciding routines
// answers whether it ran the mate test (the progress is looked at only then).
bool DecideWhiteToMove(TLevelShared& s, std::uint64_t i, TChessboard& position)
{
    TGlobalRegister& reg = *s.reg;
    const BYTE v = LoadWorkingByte(reg, i);
    if (s.level == kLastLevel) {
        // The final level settles what is still open as no mate.
        if ((v & kUndecidedValue) == kUndecidedValue)
            StoreWorkingByte(reg, i, 0);
        else if (v & kBlackLostMark)
            StoreWorkingByte(reg, i, v & kUndecidedValue);
        return false;
    }
    if ((v & kUndecidedValue) != kUndecidedValue)
        return false;
    if (!SetUpIndex(reg, i, s.level, position)) {
        StoreWorkingByte(reg, i, 0);
        return false;
    }
    if (IsKingAttacked(position, false))
        return false;
    if (!FindMateByGlobalRegisterWhite(position, reg, s.level, i)) {
        s.allDecided = false;
        return true;
    }
    const unsigned n = s.level / 2 + 1;
    // The one-byte working form cannot tell a mate in 127 from an open position.
    if (n >= kUndecidedValue)
        throw "Mate longer than 126 moves: the type cannot be generated in the one-byte form";
    StoreWorkingByte(reg, i, static_cast<BYTE>((v & kBlackLostMark) + n));
    ++s.newCount;
    return true;
}

// One index at an even level: Black to move.
bool DecideBlackToMove(TLevelShared& s, std::uint64_t i, TChessboard& position)
{
    TGlobalRegister& reg = *s.reg;
    const BYTE v = LoadWorkingByte(reg, i);
    if (v & kBlackLostMark)
        return false;
    if (!SetUpIndex(reg, i, s.level, position)) {
        StoreWorkingByte(reg, i, 0);
        return false;
    }
    if (IsKingAttacked(position, true))
        return false;
    if (FindMateByGlobalRegisterBlack(position, reg, s.level, i)) {
        StoreWorkingByte(reg, i, v | kBlackLostMark);
        ++s.newCount;
    } else {
        s.allDecided = false;
    }
    return true;
}

// The 2-bit form, odd level: a decided mate sets its bit and queues its value.
bool DecideWhiteToMoveTwoBit(TLevelShared& s, std::uint64_t i, TChessboard& position)
{
    TGlobalRegister& reg = *s.reg;
    if ((LoadTwoBitCode(reg, i) & kTwoBitWhiteMated) != 0 || !SetUpIndex(reg, i, s.level, position) ||
        IsKingAttacked(position, false))
        return false;
    if (!FindMateByGlobalRegisterWhite(position, reg, s.level, i)) {
        s.allDecided = false;
        return true;
    }
    reg.SetMateByIndex(i, kTwoBitWhiteMated);
    if (!reg.QueueValueWrite(i, static_cast<WORD>(s.level / 2 + 1)))
        throw std::runtime_error(GlobalRegisterText("Błąd w Generate_MainLoop2 w wywołaniu SetBitData()",
                                                    "Error in Generate_MainLoop2 in call to SetBitData()"));
    ++s.newCount;
    return true;
}

// The 2-bit form, even level: Black lost within the level sets its bit.
bool DecideBlackToMoveTwoBit(TLevelShared& s, std::uint64_t i, TChessboard& position)
{
    TGlobalRegister& reg = *s.reg;
    if ((LoadTwoBitCode(reg, i) & kTwoBitBlackLost) != 0 || !SetUpIndex(reg, i, s.level, position) ||
        IsKingAttacked(position, true))
        return false;
    if (FindMateByGlobalRegisterBlack(position, reg, s.level, i)) {
        reg.SetMateByIndex(i, kTwoBitBlackLost);
        ++s.newCount;
    } else {
        s.allDecided = false;
    }
    return true;
}

// Decides index i; true when its mate test ran.
template <bool bTwoBit>
bool DecideIndex(TLevelShared& s, std::uint64_t i, TChessboard& position)
{
    if constexpr (bTwoBit)
        return s.level % 2 == 1 ? DecideWhiteToMoveTwoBit(s, i, position) : DecideBlackToMoveTwoBit(s, i, position);
    else
        return s.level % 2 == 1 ? DecideWhiteToMove(s, i, position) : DecideBlackToMove(s, i, position);
}

void ReportLevelProgress(TLevelShared& s, std::uint64_t i)
{
    if (!s.options->progress || i % 1024 != 0)
        return;
    const std::uint64_t now = platform::GetTickCount64();
    if (now - s.lastReport->load() < 1000)
        return;
    s.lastReport->store(now);
    s.options->progress((s.level - 1) / 2 + 1, static_cast<double>(i) * 100.0 / static_cast<double>(s.count),
                        s.level % 2 == 0, s.expected > 0 ? s.expected / 2 + 1 : kNoMateBound);
}

bool IsGenerationStopped(const TGenerationOptions& options)
{
    return (options.isStopped && options.isStopped()) ||
           (options.problem && options.problem->Run().m_schedulerState.State() >= SCHEDULER_STOP);
}

bool IsGenerationPaused(const TGenerationOptions& options)
{
    return (options.isPaused && options.isPaused()) ||
           (options.problem && options.problem->Run().m_schedulerState.State() != SCHEDULER_NORMAL);
}

// Waits, 100 ms at a time, while the generation is paused; false when it is to stop.
bool WaitWhileGenerationPaused(const TGenerationOptions& options)
{
    for (;;) {
        if (IsGenerationStopped(options))
            return false;
        if (!IsGenerationPaused(options))
            return true;
        platform::SleepMs(100);
    }
}

// The share of thread t of T: 1 done, 0 failed (or another thread failed), 255 stopped.
template <bool bTwoBit>
BYTE GenerateLevel(TLevelShared& s, std::uint64_t start, std::uint64_t step)
{
    TChessboard position;
    TSearchContext context(&position);
    position.m_pSearchContext = &context;
    position.m_pProblem = nullptr;
    position.m_pParent = nullptr;
    try {
        InitForGenerator(position, s.reg->GetTypeName());
        // Index 0 is never a position: its byte holds the table's flags.
        for (std::uint64_t i = start == 0 ? step : start; i < s.count; i += step) {
            // Stop and pause are looked at before every index: a stop takes
            // effect at once, and a paused thread decides nothing more.
            if (!WaitWhileGenerationPaused(*s.options))
                return 255;
            if (s.stop)
                return 0;
            // Progress is looked at after a mate test only: an index passed
            // over (decided, impossible, the wrong king in check) reports nothing.
            if (DecideIndex<bTwoBit>(s, i, position))
                ReportLevelProgress(s, i);
        }
    } catch (const char* text) {
        // A narrow text may be one of the Windows-1250 texts.
        s.Fail(WideToUtf8(LegacyTextToWide(text)));
        return 0;
    } catch (const std::string& text) {
        s.Fail(WideToUtf8(LegacyTextToWide(text)));
        return 0;
    } catch (const wchar_t* text) {
        s.Fail(WideToUtf8(text));
        return 0;
    } catch (const std::wstring& text) {
        s.Fail(WideToUtf8(text));
        return 0;
    } catch (const std::exception& e) {
        s.Fail(e.what());
        return 0;
    }
    return 1;
}

bool WriteFile(const std::filesystem::path& name, const void* bytes, std::size_t size, std::string& error)
{
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file) {
        error = "Cannot open file to write: " + name.string();
        return false;
    }
    const bool bWritten = std::fwrite(bytes, 1, size, file) == size;
    const bool bClosed = std::fclose(file) == 0;
    if (!bWritten || !bClosed) {
        error = "Error writing to file: " + name.string();
        return false;
    }
    return true;
}

// The 2-bit table as the data file, in pieces of at most 128 MiB, its first byte replaced.
bool WriteTwoBitTable(const TGlobalRegister& reg, const std::filesystem::path& dataFile,
                      const std::vector<BYTE>& first, std::string& error)
{
    constexpr std::size_t kPiece = 0x8000000;
    std::FILE* file = std::fopen(dataFile.c_str(), "wb");
    if (!file) {
        error = "Cannot open file to write: " + dataFile.string();
        return false;
    }
    bool bWritten = std::fwrite(first.data(), 1, first.size(), file) == first.size();
    for (std::size_t at = first.size(); bWritten && at < reg.m_pData.size(); at += kPiece) {
        const std::size_t piece = std::min(kPiece, reg.m_pData.size() - at);
        bWritten = std::fwrite(reg.m_pData.data() + at, 1, piece, file) == piece;
    }
    const bool bClosed = std::fclose(file) == 0;
    if (!bWritten || !bClosed) {
        error = "Error writing to file: " + dataFile.string();
        return false;
    }
    return true;
}

BYTE HeaderFlags(const TGlobalRegister& reg)
{
    return static_cast<BYTE>((reg.m_bHasPawns && reg.m_bCountPawnSquares ? kDataFlagPawnSquares : 0) |
                             (reg.m_bCombinationIndexing ? kDataFlagCombinations : 0) |
                             (reg.m_byValueEntrySize == 2 ? kDataFlagTwoByteElements : 0));
}

// Writes the queued values and empties the queue.
bool WriteValueQueue(TGlobalRegister& reg)
{
    TCriticalSectionLock pending(reg.m_pendingValuesLock);
    const bool bWritten = reg.FlushValueQueue(0) && (!reg.m_pValueFile || std::fflush(reg.m_pValueFile) == 0);
    reg.m_pendingValueIndexes.clear();
    reg.m_pendingValues.clear();
    return bWritten;
}

// A first try and three more after waits of 0, 100 and 200 ms.
bool RenameWithRetries(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    for (const int wait : {0, 0, 100, 200}) {
        if (wait != 0)
            platform::SleepMs(static_cast<std::uint32_t>(wait));
        std::filesystem::rename(from, to, ec);
        if (!ec)
            return true;
    }
    return false;
}

// Saves a level: the previous data file becomes the backup, the marker stands while the files are written.
bool SaveLevel(TGlobalRegister& reg, const std::filesystem::path& dataFile, WORD level, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path marker = WithSuffix(dataFile, kSavePendingSuffix);
    const std::filesystem::path backup = WithSuffix(dataFile, ".BAK");
    // The 2-bit form deletes its backup first, whether or not a data file is there to take its place.
    if (reg.m_bTwoBitTable)
        std::filesystem::remove(backup, ec);
    // The marker stands before anything of the level is moved or written: a run ended between the
    // move to the backup and the marker would leave neither data file nor marker, and the next run would
    // start afresh and overwrite the saved level's backup. The sum of finished data goes, since a saved
    // level is no finished data.
    std::ofstream(marker).close();
    RemoveDataSumFile(dataFile);
    RemoveDataSumFile(dataFile, kSavedLevelSumSuffix);
    if (std::filesystem::exists(dataFile, ec)) {
        // The 2-bit table's move is tried again after 0, 100 and 200 ms; one that still fails is no error.
        // The raw form's older backup goes only when a data file replaces it.
        if (reg.m_bTwoBitTable) {
            RenameWithRetries(dataFile, backup);
        } else {
            std::filesystem::remove(backup, ec);
            std::filesystem::rename(dataFile, backup, ec);
        }
    }
    const std::uint32_t stored = level;
    const BYTE levelBytes[4] = {static_cast<BYTE>(stored), static_cast<BYTE>(stored >> 8),
                                static_cast<BYTE>(stored >> 16), static_cast<BYTE>(stored >> 24)};
    const std::filesystem::path levelFile = WithSuffix(dataFile, kLevelFileSuffix);
    bool bSaved = false;
    if (reg.m_bTwoBitTable) {
        // The level file first, then the table, whose first byte carries the header flags
        // (index 0 is never a position).
        std::vector<BYTE> first(reg.m_pData.begin(), reg.m_pData.begin() + std::min<std::size_t>(reg.m_pData.size(), 1));
        if (!first.empty())
            first[0] = static_cast<BYTE>((first[0] & ~3) | (reg.m_bHasPawns ? kDataFlagPawnSquares : 0) |
                                         (reg.m_bCombinationIndexing ? kDataFlagCombinations : 0));
        bSaved = WriteFile(levelFile, levelBytes, 4, error) && WriteTwoBitTable(reg, dataFile, first, error) &&
                 WidenValueFileAtItsLevel(reg, dataFile, level, error);
        // The table's sum is taken of the file as written (its first byte carries the flags, not the table's
        // own): a resume believes the states only as they were saved.
        if (bSaved)
            WriteDataSumFile(dataFile, kSavedLevelSumSuffix);
    } else {
        // The data file first, then the level file.
        bSaved = WriteFile(dataFile, reg.m_pData.data(), reg.m_pData.size(), error) &&
                 WriteFile(levelFile, levelBytes, 4, error);
        // A resume believes the saved level only as it was written.
        if (bSaved)
            WriteDataSumFile(dataFile, SumOfBytes(reg.m_pData.data(), reg.m_pData.size()), kSavedLevelSumSuffix);
    }
    std::filesystem::remove(marker, ec);
    return bSaved;
}

// The finished data's compressed copies: the LZ4 copy, and for types of five
// men or more the random-access LZW file.
// False when the LZW file could not be made (a missing LZ4 copy only costs
// the loader its quicker form).
bool WritePackedCopies(const TGlobalRegister& reg, const std::filesystem::path& dataFile)
{
    if (!reg.m_bTwoBitTable)
        WriteLz4DataCopy(dataFile, reg.m_pData);
    return reg.GetTypeName().size() + 2 < kFirstPackedMen || WritePackedLzwDataCopy(dataFile);
}

// The level stored in the level file beside the data file, 0 when the file
// is missing or short or names no level of the form.
WORD ReadLevelFile(const std::filesystem::path& dataFile, WORD lastLevel)
{
    std::ifstream in(WithSuffix(dataFile, kLevelFileSuffix), std::ios::binary);
    unsigned char bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), 4))
        return 0;
    const std::uint32_t level = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return level <= lastLevel ? static_cast<WORD>(level) : 0;
}

// A data file found at the start holds the saved level of an earlier run:
// it is read whole into the working buffer and its level taken from the level
// file (saved stays 0 when there is no data file). A file of another size,
// a missing or short level file, a failed read, a level whose table does not
// match its sum or has none, or a 2-bit level without its value file ends the generation
// (false, the message says why); the files are left as they are.
bool ReadSavedLevel(TGlobalRegister& reg, const std::filesystem::path& dataFile, std::uint64_t bufferSize,
                    WORD lastLevel, WORD& saved, std::string& message)
{
    if (!DataFileExists(dataFile))
        return true;
    const std::string remedy = " (remove it, with its level file " +
                               WithSuffix(dataFile, kLevelFileSuffix).string() + ", to generate the type anew)";
    const std::int64_t size = DataFileSize(dataFile);
    // Beyond a short read: a file of another size, or a one-byte level whose sum does not match, is no saved level.
    if (size != static_cast<std::int64_t>(bufferSize)) {
        message = "The data file " + dataFile.string() + " holds " + std::to_string(size) +
                  " bytes where a saved level of this type holds " + std::to_string(bufferSize) +
                  ": the generation cannot be continued from it" + remedy;
        return false;
    }
    saved = ReadLevelFile(dataFile, lastLevel);
    if (saved == 0) {
        message = "The level file " + WithSuffix(dataFile, kLevelFileSuffix).string() +
                  " is missing or short: the generation cannot be continued from " + dataFile.string() + remedy;
        return false;
    }
    if (reg.m_bTwoBitTable && !DataFileExists(WithSuffix(dataFile, kValueFileSuffix))) {
        message = "The value file " + WithSuffix(dataFile, kValueFileSuffix).string() +
                  " of the saved level is missing: the generation cannot be continued from " + dataFile.string() +
                  remedy;
        return false;
    }
    std::ifstream in(dataFile, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(reg.m_pData.data()), static_cast<std::streamsize>(bufferSize))) {
        message = "Error reading register data from disk";
        return false;
    }
    // A level is saved with the sum of its table (one-byte values or 2-bit states): without it nothing shows the
    // table is the level as written, and a damaged table continued would end in finished data with a sum of its own.
    const TSumCheck levelSum =
        CheckDataSum(dataFile, SumOfBytes(reg.m_pData.data(), reg.m_pData.size()), kSavedLevelSumSuffix);
    if (levelSum == TSumCheck::Mismatch) {
        message = "The saved level in " + dataFile.string() +
                  " does not match its sum file: the generation cannot be continued from it";
        return false;
    }
    if (levelSum == TSumCheck::NoSumFile) {
        message = "The saved level in " + dataFile.string() + " has no sum file " +
                  DataSumFileName(dataFile, kSavedLevelSumSuffix).string() +
                  ": the generation cannot be continued from it" + remedy;
        return false;
    }
    return true;
}

// Whether the working buffer of a type of fewer than six men fits in the
// memory (three quarters of it in tool mode, half otherwise); a buffer that
// does not ends the generation without a message of its own (the register
// log says why).
bool CheckWorkingBufferMemory(const TGlobalRegister& reg, std::uint64_t bufferSize)
{
    if (reg.GetPieceCount() >= 6)
        return true;
    const std::uint64_t total = platform::TotalPhysicalMemory();
    const std::uint64_t limit = TGlobalRegisterManager::Instance().HasToolUsers() ? total / 4 * 3 : total / 2;
    if (bufferSize <= limit)
        return true;
    LogGlobalRegisterLine("Not enough memory for the working buffer of " + std::to_string(bufferSize) +
                          " bytes for the generation of " + reg.GetTypeName() + " (at most " + std::to_string(limit) +
                          " bytes may be taken)");
    return false;
}

// The working buffer, filled with the form's open code. A one-byte buffer
// whose allocation fails ends the generation without a message of its own
// (the register log says why); the 2-bit table is tried once more after the
// register manager is emptied.
bool AllocateWorkingBuffer(TGlobalRegister& reg, bool bTwoBit, std::uint64_t bufferSize, std::string& message)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            reg.m_pData.assign(bufferSize, bTwoBit ? 0 : kUndecidedValue);
            return true;
        } catch (const std::bad_alloc&) {
        }
        if (!bTwoBit) {
            LogGlobalRegisterLine("Cannot allocate the working buffer of " + std::to_string(bufferSize) +
                                  " bytes for the generation of " + reg.GetTypeName());
            return false;
        }
        TGlobalRegisterManager::Instance().Reset(false);
    }
    message = "Not enough memory to allocate buffer for data generation.";
    return false;
}

// The end of a 2-bit generation: the table is kept under its own name and the
// value file, which holds every value, becomes the data file.
bool FinishTwoBitData(TGlobalRegister& reg, const std::filesystem::path& dataFile, std::string& error)
{
    const bool bWritten = WriteValueQueue(reg);
    reg.CloseValueFile();
    std::error_code ec;
    const std::filesystem::path table = WithSuffix(dataFile, kTwoBitTableSuffix);
    std::filesystem::remove(table, ec);
    std::filesystem::rename(dataFile, table, ec);
    // A failed move is a failure, not a success without packing: the data file would then hold no values.
    if (!bWritten || ec || !RenameWithRetries(WithSuffix(dataFile, kValueFileSuffix), dataFile)) {
        error = "Error writing to file: " + dataFile.string();
        return false;
    }
    return true;
}

// n of the longest mate the finished data holds.
WORD LongestStoredMate(const TGlobalRegister& reg, const std::filesystem::path& dataFile)
{
    WORD longest = 0;
    if (!reg.m_bTwoBitTable) {
        for (std::uint64_t i = 1; i < reg.m_pData.size(); ++i)
            longest = std::max<WORD>(longest, reg.m_pData[i]);
        return longest;
    }
    // The file is read in pieces: a large type's values do not fit in memory beside its table.
    std::ifstream in(dataFile, std::ios::binary);
    const std::size_t size = reg.m_byValueEntrySize;
    std::vector<char> piece(std::size_t{1} << 20);
    bool bFirst = true;
    while (in) {
        in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        const auto got = static_cast<std::size_t>(in.gcount());
        // The first entry holds the flags; pieces hold whole entries (the piece size is even).
        for (std::size_t at = bFirst ? size : 0; at + size <= got; at += size) {
            WORD value = static_cast<BYTE>(piece[at]);
            if (size == 2)
                value = static_cast<WORD>(value | (static_cast<BYTE>(piece[at + 1]) << 8));
            longest = std::max(longest, value);
        }
        bFirst = false;
    }
    return longest;
}

std::string CanonicalTypeName(std::string name)
{
    const std::string letters = kLetters;
    std::sort(name.begin(), name.end(), [&](char a, char b) { return letters.find(a) < letters.find(b); });
    return name;
}

bool IsWhiteLetter(char c) { return c == 'Q' || c == 'R' || c == 'B' || c == 'N' || c == 'P'; }

// The rule of the level search for a White promotion to the piece (a letter)
// that leads to the named type: only a type that it reads counts.
TWhitePromotionRule WhitePromotionRuleOfName(const std::string& after, char piece)
{
    int whiteMen = 0;
    std::string blackMen;
    for (const char c : after) {
        if (IsWhiteLetter(c))
            ++whiteMen;
        else
            blackMen += c;
    }
    const BYTE type = piece == 'B' ? TYPE_BISHOP : piece == 'N' ? TYPE_KNIGHT : piece == 'R' ? TYPE_ROOK : TYPE_QUEEN;
    return WhitePromotionRule(type, whiteMen, blackMen);
}

// The names after one move of a side: the name itself, a man of the other
// side taken, a pawn of the side promoted, or both at once (a promoting pawn
// takes a piece on the last rank). A White promotion counts only where the
// level search reads the data of the type it leads to.
std::set<std::string> NamesAfterMoveOf(const std::string& name, bool bWhite)
{
    const char pawn = bWhite ? 'P' : 'p';
    const std::string pieces = bWhite ? "QRBN" : "qrbn";
    const auto isOpponent = [bWhite](char c) { return IsWhiteLetter(c) != bWhite; };
    std::set<std::string> names{name};
    for (std::size_t i = 0; i < name.size(); ++i)
        if (isOpponent(name[i]))
            names.insert(name.substr(0, i) + name.substr(i + 1));
    const auto at = name.find(pawn);
    if (at == std::string::npos)
        return names;
    for (const char piece : pieces) {
        std::string promoted = name;
        promoted[at] = piece;
        const auto insertRead = [&](const std::string& after) {
            if (!bWhite || WhitePromotionRuleOfName(after, piece) == TWhitePromotionRule::ReadData)
                names.insert(CanonicalTypeName(after));
        };
        insertRead(promoted);
        for (std::size_t i = 0; i < promoted.size(); ++i)
            if (isOpponent(promoted[i]) && promoted[i] != 'p' && promoted[i] != 'P')
                insertRead(promoted.substr(0, i) + promoted.substr(i + 1));
    }
    return names;
}

// The material of the type decides every position's value with White to
// move (White cannot mate, or only a mate in one or a short exhaustive test
// counts): the level search reads no data of such a type.
bool IsDecidedByMaterial(const std::string& name)
{
    TMatingMaterialCounts men;
    for (const char c : name) {
        switch (c) {
        case 'Q': ++men.whiteQueens; break;
        case 'R': ++men.whiteRooks; break;
        case 'B': ++men.whiteBishops; break;
        case 'N': ++men.whiteKnights; break;
        case 'P': ++men.whitePawns; break;
        case 'q': ++men.blackQueens; break;
        case 'r': ++men.blackRooks; break;
        case 'b': ++men.blackBishops; break;
        case 'n': ++men.blackKnights; break;
        case 'p': ++men.blackPawns; break;
        default: return false;
        }
    }
    return ClassOfMatingMaterial(men) != TMatingMaterialClass::Undecided;
}

// The register the threads of a level read and write: the generated register
// until a level of this run is saved, then the type's register that the
// manager loads from the files just saved, on which one use is held. The use
// is given back and the register released from the manager when it goes.
class TWorkingRegister {
public:
    explicit TWorkingRegister(TGlobalRegister& generated) : m_generated(generated), m_pWorking(&generated) {}
    ~TWorkingRegister()
    {
        if (m_bAsked)
            GiveBackAndRelease();
    }
    TWorkingRegister(const TWorkingRegister&) = delete;
    TWorkingRegister& operator=(const TWorkingRegister&) = delete;

    TGlobalRegister& Get() const { return *m_pWorking; }
    // The generation is over: the use held is given back, the register released.
    void Release()
    {
        GiveBackAndRelease();
        m_bAsked = false;
    }

    // After a saved level: the use held is given back and the type's
    // register released, the generated register's own data freed once (the
    // data now lives on disk), and the type's register loaded anew from the
    // saved files; false when the manager gives none (nothing is held then).
    bool ReloadSavedLevel()
    {
        const bool bGenerated = m_pWorking == &m_generated;
        GiveBackAndRelease();
        // Freed after the first level worked on it, not after level 1 only: a resumed run would keep a second copy of the table to its end.
        if (bGenerated)
            FreeGeneratedData();
        TGlobalRegisterRequest request;
        request.key = m_generated.GetKey();
        request.men = m_generated.GetPieceCount();
        request.bSavedGenerationLevel = true;
        m_bAsked = true;
        TGlobalRegister* const reg = TGlobalRegisterManager::Instance().GetRegister(request);
        if (!reg)
            return false;
        m_pWorking = reg;
        m_bHeld = true;
        return true;
    }

private:
    void GiveBackAndRelease()
    {
        // In tool mode the manager counts no uses: the give-back changes nothing there.
        if (m_bHeld)
            MarkGlobalRegisterUsed(m_pWorking, false);
        m_bHeld = false;
        m_pWorking = &m_generated;
        // Also forgets a failed load of the type.
        TGlobalRegisterManager::Instance().ReleaseKey(m_generated.GetKey());
    }

    void FreeGeneratedData()
    {
        m_generated.FreeStorage();
        TCriticalSectionLock pending(m_generated.m_pendingValuesLock);
        std::vector<std::uint64_t>().swap(m_generated.m_pendingValueIndexes);
        std::vector<WORD>().swap(m_generated.m_pendingValues);
        std::vector<std::uint64_t>().swap(m_generated.m_flushValueIndexes);
        std::vector<WORD>().swap(m_generated.m_flushValues);
    }

    TGlobalRegister& m_generated;
    TGlobalRegister* m_pWorking;
    bool m_bHeld = false;
    bool m_bAsked = false; // the manager was asked for the type's register
};

// How long the thread that runs the levels waits for a level's threads before it calls the idle callback.
constexpr std::uint32_t kLevelWaitMs = 1000;

// Runs the threads of one level, calling the idle callback while they work.
BYTE RunLevel(TLevelShared& shared, int threads)
{
    std::vector<platform::ThreadHandle> handles;
    std::vector<BYTE> results(static_cast<std::size_t>(threads), 0xFE);
    for (int t = 0; t < threads; ++t) {
        handles.push_back(platform::StartThread(
            [&shared, &results, t, threads] {
                const auto start = static_cast<std::uint64_t>(t);
                const auto step = static_cast<std::uint64_t>(threads);
                results[t] = shared.reg->m_bTwoBitTable ? GenerateLevel<true>(shared, start, step)
                                                        : GenerateLevel<false>(shared, start, step);
                if (results[t] == 0)
                    shared.stop = true;
            },
            platform::DefaultThreadStackBytes(), shared.options->threadPriority));
        if (!handles.back()) {
            shared.stop = true;
            handles.pop_back();
            shared.Fail("Cannot start a generation thread");
            results[t] = 0;
            break;
        }
    }
    // The caller hears at every second the level's threads are still at work
    // (paused or not), so that a caller on the window's thread serves the window;
    // a level that ends within its first second is not served at all (a type
    // whose levels are all that short keeps the window waiting to its end).
    while (!platform::WaitForAllThreads(handles.data(), handles.size(), kLevelWaitMs))
        if (shared.options->idle)
            shared.options->idle();
    BYTE result = 1;
    for (const BYTE r : results)
        if (r == 0 || r == 255)
            result = r;
    return result;
}

} // namespace

// Before the first level whose mates can be 255 moves or longer, the value
// file's entries become two bytes (the one-byte file stays as its backup).
bool WidenValueFileAtItsLevel(TGlobalRegister& reg, const std::filesystem::path& dataFile, WORD level,
                              std::string& error)
{
    if (reg.m_byValueEntrySize != 1 ||
        std::find(std::begin(kFirstWideLevels), std::end(kFirstWideLevels), level) == std::end(kFirstWideLevels))
        return true;
    const std::filesystem::path values = WithSuffix(dataFile, kValueFileSuffix);
    reg.CloseValueFile();
    if (!WidenValueFile(values, WithSuffix(values, ".BAK")) || !reg.OpenValueFile(values, 0)) {
        error = "Cannot widen the value file " + values.string();
        return false;
    }
    reg.m_byValueEntrySize = 2;
    // The widened header keeps the pawn bit of a type with pawns, as every other header write does: the loader
    // refuses a table of such a type whose flags lack it, and this value file becomes the type's data.
    return reg.QueueValueWrite(0, HeaderFlags(reg)) && WriteValueQueue(reg);
}

WORD NextGenerationLevel(WORD level, bool bTwoBit, bool bAllDecided, std::uint64_t newCount, int expected)
{
    // Every index decided by the level of the one-byte form's final level
    // (in either form) leaves nothing to do.
    if (bAllDecided && level == kLastLevel)
        return 0;
    if (newCount == 0 && level > 1 && level > expected + 2)
        return bTwoBit ? 0 : kLastLevel;
    const WORD lastLevel = bTwoBit ? kLastTwoBitLevel : kLastLevel;
    return level < lastLevel ? static_cast<WORD>(level + 1) : 0;
}

bool NextCombination(int n, int k, int* chosen)
{
    int i = k - 1;
    while (i >= 0 && chosen[i] == n - k + i)
        --i;
    if (i < 0)
        return false;
    ++chosen[i];
    for (int j = i + 1; j < k; ++j)
        chosen[j] = chosen[j - 1] + 1;
    return true;
}

std::uint64_t KeyOfTypeName(const std::string& typeName)
{
    const std::string letters = kLetters;
    std::uint64_t key = 0;
    for (const char c : typeName) {
        const auto at = letters.find(c);
        if (at == std::string::npos)
            return 0;
        key = key * 16 + at + 1;
    }
    return key * 2;
}

std::vector<std::string> RequiredSubtypes(const std::string& typeName)
{
    std::set<std::string> names;
    for (const std::string& afterWhite : NamesAfterMoveOf(typeName, true))
        for (const std::string& afterBlack : NamesAfterMoveOf(afterWhite, false))
            if (afterBlack != typeName && !IsDecidedByMaterial(afterBlack))
                names.insert(afterBlack);
    return {names.begin(), names.end()};
}

std::vector<std::string> MissingSubtypes(const std::string& typeName)
{
    std::vector<std::string> missing;
    for (const std::string& name : RequiredSubtypes(typeName)) {
        TGlobalRegisterRequest request;
        request.key = KeyOfTypeName(name);
        request.men = static_cast<int>(name.size()) + 2;
        const TGlobalRegisterUse use(request.key ? TGlobalRegisterManager::Instance().GetRegister(request) : nullptr);
        if (!use.Get())
            missing.push_back(name);
    }
    return missing;
}

WORD EstimateLongestSubtypeMate(const std::string& typeName)
{
    std::set<std::string> names;
    for (const char pawn : {'P', 'p'}) {
        const auto at = typeName.find(pawn);
        if (at == std::string::npos)
            continue;
        for (const char piece : pawn == 'P' ? std::string("BRQN") : std::string("brqn")) {
            std::string promoted = typeName;
            promoted[at] = piece;
            names.insert(CanonicalTypeName(promoted));
        }
    }
    for (std::size_t i = 0; typeName.size() > 1 && i < typeName.size(); ++i)
        names.insert(typeName.substr(0, i) + typeName.substr(i + 1));
    WORD longest = 0;
    for (const std::string& name : names) {
        TGlobalRegisterRequest request;
        request.key = KeyOfTypeName(name);
        request.men = static_cast<int>(name.size()) + 2;
        TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
        // A register loaded here is released again once its largest mate is read.
        const bool bWasLoaded = request.key != 0 && manager.FindRegister(request.key) != nullptr;
        TGlobalRegister* reg = request.key ? manager.GetRegister(request) : nullptr;
        if (!reg)
            continue;
        WORD largest = kGlobalRegisterNoValue;
        {
            const TGlobalRegisterUse use(reg);
            std::set<std::uint64_t> indexes;
            largest = reg->GetMaxMateIndexes(indexes, 1, false);
        }
        if (!bWasLoaded)
            manager.ReleaseRegister(reg, false);
        if (largest != kGlobalRegisterNoValue)
            longest = std::max(longest, largest);
    }
    return longest;
}

void SetUpGenerationLayout(TGlobalRegister& reg, const std::filesystem::path& dataFile)
{
    bool bCombinations = true;
    // A saved level keeps the layout it was written in: its first byte holds the flags.
    if (DataFileExists(WithSuffix(dataFile, kLevelFileSuffix)))
        if (const int first = ReadFirstByteOfFile(dataFile); first >= 0)
            bCombinations = (first & kDataFlagCombinations) != 0;
    reg.m_bCombinationIndexing = bCombinations && reg.CreateCombinationMappings();
    reg.ComputeIndexMultipliers();
}

TGenerationOutcome GeneratePrecalcData(const std::string& typeName, const TGenerationOptions& options)
{
    TGenerationOutcome outcome;
    const std::uint64_t key = KeyOfTypeName(typeName);
    if (key == 0 || typeName.size() > 5) {
        outcome.message = "Error in InitForGenerator";
        return outcome;
    }
    TGlobalRegister reg(key);
    const std::filesystem::path dataFile = reg.GetDataFileName(kDataFileRaw, false, false);
    outcome.dataFile = dataFile;
    SetUpGenerationLayout(reg, dataFile);
    // Every register is loaded anew (data that has appeared since a type was
    // found missing is looked for again). A type whose data is missing fails
    // the level that first reads it, which names it.
    TGlobalRegisterManager::Instance().Reset(false);
    const std::uint64_t count = reg.GetIndexCount();
    const bool bTwoBit = options.bTwoBitForm || typeName.size() + 2 >= 6 || typeName == "PPp";
    const std::uint64_t bufferSize = bTwoBit ? (count + 3) / 4 : count;
    // The one-byte buffer is allocated before the save marker is looked at, the 2-bit table after it.
    if (!CheckWorkingBufferMemory(reg, bufferSize) ||
        (!bTwoBit && !AllocateWorkingBuffer(reg, false, bufferSize, outcome.message)))
        return outcome;
    // The solve kind is set once the buffer passed its memory check, also when a save marker ends the run.
    if (options.bufferChecked)
        options.bufferChecked();
    const std::filesystem::path marker = WithSuffix(dataFile, kSavePendingSuffix);
    std::error_code ec;
    if (std::filesystem::exists(marker, ec)) {
        outcome.result = TGenerationResult::Cancelled;
        outcome.message = "The following file exists: " + marker.string() +
                          "\n\nThis indicates a failure during save.\nGeneration cannot be continued.";
        return outcome;
    }
    std::filesystem::create_directories(dataFile.parent_path(), ec);
    if (bTwoBit && !AllocateWorkingBuffer(reg, true, bufferSize, outcome.message))
        return outcome;
    reg.m_bTwoBitTable = bTwoBit;
    reg.m_bGenerating = true;
    reg.m_byElementSize = 1;
    reg.m_byValueEntrySize = 1;
    const std::filesystem::path valueFile = WithSuffix(dataFile, kValueFileSuffix);
    const WORD lastLevel = bTwoBit ? kLastTwoBitLevel : kLastLevel;
    WORD saved = 0;
    outcome.bTwoBit = bTwoBit;
    if (!ReadSavedLevel(reg, dataFile, bufferSize, lastLevel, saved, outcome.message)) {
        // Saved data that cannot be continued ends the generation with the status alone; the log says why.
        outcome.failure = TGenerationFailure::StatusOnly;
        LogGlobalRegisterLine(outcome.message);
        return outcome;
    }
    if (bTwoBit) {
        if (!reg.OpenValueFile(valueFile, count)) {
            outcome.message = "Cannot create file (not enough disk space?)";
            return outcome;
        }
        const int flags = std::fgetc(reg.m_pValueFile);
        std::fseek(reg.m_pValueFile, 0, SEEK_SET);
        reg.m_byValueEntrySize = flags != EOF && (flags & kDataFlagTwoByteElements) ? 2 : 1;
    } else {
        reg.m_pData[0] = reg.m_bHasPawns && reg.m_bCountPawnSquares ? kDataFlagPawnSquares : 0;
    }
    WORD level = 1;
    if (saved != 0) {
        const TStoredDataAnswer answer =
            options.askAboutSavedLevel ? options.askAboutSavedLevel(saved / 2 + 1) : TStoredDataAnswer::ContinueAfter;
        if (answer == TStoredDataAnswer::Cancel) {
            outcome.result = TGenerationResult::Cancelled;
            return outcome;
        }
        // The resumed level works on the saved level as read into the generated register (the same bytes the manager would load); the manager's copy is taken once it is saved.
        level = answer == TStoredDataAnswer::ContinueAfter ? static_cast<WORD>(saved + 1) : saved;
    }
    if (bTwoBit && level == 1 && HeaderFlags(reg) != 0 && !reg.QueueValueWrite(0, HeaderFlags(reg))) {
        outcome.message = "Cannot create file (not enough disk space?)";
        return outcome;
    }
    const int threads = std::clamp(options.threads, 1, kMaxThreads);
    const int expected = 2 * EstimateLongestSubtypeMate(typeName) - 1;
    std::atomic<std::uint64_t> lastReport{platform::GetTickCount64() - 10000};
    TWorkingRegister working(reg);
    while (level <= lastLevel) {
        // The problem shows the level's plies; they stay after the generation.
        if (options.problem)
            options.problem->m_shPlies = options.problem->m_shStartPlies = static_cast<WORD>(2 * level - 1);
        if (options.levelPlies)
            options.levelPlies(static_cast<WORD>(2 * level - 1));
        TLevelShared shared;
        shared.reg = &working.Get();
        shared.level = level;
        shared.expected = expected;
        shared.count = count;
        shared.options = &options;
        shared.lastReport = &lastReport;
        const BYTE result = RunLevel(shared, threads);
        outcome.levels = level;
        if (result == 255) {
            outcome.result = TGenerationResult::Cancelled;
            return outcome;
        }
        if (result == 0) {
            outcome.failure = TGenerationFailure::LevelFailed;
            outcome.message = GlobalRegisterText("Błąd generowania danych.\n", "An error occurred during data generation.\n");
            if (!shared.errors.empty())
                outcome.message += shared.errors.front() + "\n";
            return outcome;
        }
        if (bTwoBit && !WriteValueQueue(working.Get())) {
            outcome.failure = TGenerationFailure::StatusOnly;
            outcome.message = "Error writing to file: " + valueFile.string();
            LogGlobalRegisterLine(outcome.message);
            return outcome;
        }
        if (!SaveLevel(working.Get(), dataFile, level, outcome.message)) {
            // A one-byte level's save error has its box; the 2-bit form's save, widening and queue errors none.
            outcome.failure = bTwoBit ? TGenerationFailure::StatusOnly : TGenerationFailure::SaveError;
            if (bTwoBit)
                LogGlobalRegisterLine(outcome.message);
            return outcome;
        }
        // The next level works on the type's register loaded anew from the files just saved.
        if (!working.ReloadSavedLevel()) {
            outcome.failure = TGenerationFailure::Box;
            outcome.message = GlobalRegisterText(
                "Błąd odczytu zapisanego rejestru (brak pamięci? UseDataPackedForRandomAccess off?)",
                "Error reading register data from disk (not enough memory? UseDataPackedForRandomAccess off?)");
            return outcome;
        }
        level = NextGenerationLevel(level, bTwoBit, shared.allDecided, shared.newCount, expected);
        if (level == 0)
            break;
    }
    if (bTwoBit && !FinishTwoBitData(working.Get(), dataFile, outcome.message))
        return outcome;
    outcome.longestMate = LongestStoredMate(working.Get(), dataFile);
    RemoveDataSumFile(dataFile, kSavedLevelSumSuffix);
    const bool bCompressed = WriteDataSumFile(dataFile) && WritePackedCopies(working.Get(), dataFile);
    working.Release();
    if (!bCompressed)
        outcome.message = "An error occurred during data compression";
    outcome.result = TGenerationResult::Done;
    // The largest-mate cache of earlier data of the type would name other positions.
    std::filesystem::remove(GetMaxMateIndexesCacheFileName(reg), ec);
    // The finished type is usable at once: a copy loaded before, or its record as missing, goes.
    TGlobalRegisterManager::Instance().ReleaseKey(key);
    TGlobalRegisterManager::Instance().ForgetMissingTypes();
    return outcome;
}
