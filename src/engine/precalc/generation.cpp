// Generation of a standard type's data: the level pass of each thread, the
// level loop with its saves, and the driver that prepares and resumes.
#include "engine/precalc/generation.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "engine/precalc/level_mate_search.h"
#include "engine/search/search_context.h"
#include "platform/system_info.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "registers/global/data_files.h"
#include "registers/global/packed_copies.h"
#include "registers/global/global_register.h"

namespace {

constexpr WORD kLastLevel = 255;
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

// One index at an odd level: White to move.
void DecideWhiteToMove(TLevelShared& s, std::uint64_t i, TChessboard& position)
{
    TGlobalRegister& reg = *s.reg;
    const BYTE v = LoadWorkingByte(reg, i);
    if (s.level == kLastLevel) {
        // The final level settles what is still open as no mate.
        if ((v & kUndecidedValue) == kUndecidedValue)
            StoreWorkingByte(reg, i, 0);
        else if (v & kBlackLostMark)
            StoreWorkingByte(reg, i, v & kUndecidedValue);
        return;
    }
    if ((v & kUndecidedValue) != kUndecidedValue)
        return;
    if (!SetUpIndex(reg, i, s.level, position)) {
        StoreWorkingByte(reg, i, 0);
        return;
    }
    if (IsKingAttacked(position, false))
        return;
    if (!FindMateByGlobalRegisterWhite(position, reg, s.level)) {
        s.allDecided = false;
        return;
    }
    const unsigned n = s.level / 2 + 1;
    // The one-byte working form cannot tell a mate in 127 from an open position.
    if (n >= kUndecidedValue)
        throw "Mate longer than 126 moves: the type cannot be generated in the one-byte form";
    StoreWorkingByte(reg, i, static_cast<BYTE>((v & kBlackLostMark) + n));
    ++s.newCount;
}

// One index at an even level: Black to move.
void DecideBlackToMove(TLevelShared& s, std::uint64_t i, TChessboard& position)
{
    TGlobalRegister& reg = *s.reg;
    const BYTE v = LoadWorkingByte(reg, i);
    if (v & kBlackLostMark)
        return;
    if (!SetUpIndex(reg, i, s.level, position)) {
        StoreWorkingByte(reg, i, 0);
        return;
    }
    if (IsKingAttacked(position, true))
        return;
    if (FindMateByGlobalRegisterBlack(position, reg, s.level)) {
        StoreWorkingByte(reg, i, v | kBlackLostMark);
        ++s.newCount;
    } else {
        s.allDecided = false;
    }
}

void ReportProgress(TLevelShared& s, std::uint64_t i)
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

// The share of thread t of T: 1 done, 0 failed (or another thread failed), 255 stopped.
BYTE GenerateLevel(TLevelShared& s, std::uint64_t start, std::uint64_t step)
{
    TChessboard position;
    TSearchContext context(&position);
    position.m_pSearchContext = &context;
    position.m_pProblem = nullptr;
    position.m_pParent = nullptr;
    try {
        InitForGenerator(position, s.reg->GetTypeName());
        std::uint64_t visited = 0;
        // Index 0 is never a position: its byte holds the table's flags.
        for (std::uint64_t i = start == 0 ? step : start; i < s.count; i += step, ++visited) {
            if (visited % 256 == 0 && s.options->isStopped && s.options->isStopped())
                return 255;
            if (s.stop)
                return 0;
            if (s.level % 2 == 1)
                DecideWhiteToMove(s, i, position);
            else
                DecideBlackToMove(s, i, position);
            ReportProgress(s, i);
        }
    } catch (const char* text) {
        s.Fail(text);
        return 0;
    } catch (const std::exception& e) {
        s.Fail(e.what());
        return 0;
    }
    return 1;
}

std::filesystem::path WithSuffix(const std::filesystem::path& name, const char* suffix)
{
    std::filesystem::path result = name;
    result += suffix;
    return result;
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

// Saves a level: the previous data file becomes the backup, the marker stands while the files are written.
bool SaveLevel(const TGlobalRegister& reg, const std::filesystem::path& dataFile, WORD level, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path marker = WithSuffix(dataFile, kSavePendingSuffix);
    if (std::filesystem::exists(dataFile, ec)) {
        const std::filesystem::path backup = WithSuffix(dataFile, ".BAK");
        std::filesystem::remove(backup, ec);
        std::filesystem::rename(dataFile, backup, ec);
    }
    std::ofstream(marker).close();
    const std::uint32_t stored = level;
    const BYTE levelBytes[4] = {static_cast<BYTE>(stored), static_cast<BYTE>(stored >> 8),
                                static_cast<BYTE>(stored >> 16), static_cast<BYTE>(stored >> 24)};
    const bool bSaved = WriteFile(dataFile, reg.m_data.data(), reg.m_data.size(), error) &&
                        WriteFile(WithSuffix(dataFile, kLevelFileSuffix), levelBytes, 4, error);
    std::filesystem::remove(marker, ec);
    return bSaved;
}

// The finished data's compressed copies: the LZ4 copy, and for types of five
// men or more the random-access LZW file.
// False when the LZW file could not be made (a missing LZ4 copy only costs
// the loader its quicker form).
bool WritePackedCopies(const TGlobalRegister& reg, const std::filesystem::path& dataFile)
{
    WriteLz4DataCopy(dataFile, reg.m_data);
    return reg.GetTypeName().size() + 2 < kFirstPackedMen || WritePackedLzwDataCopy(dataFile);
}

// The stored level, 0 when there is none.
WORD ReadSavedLevel(const std::filesystem::path& dataFile)
{
    std::ifstream in(WithSuffix(dataFile, kLevelFileSuffix), std::ios::binary);
    unsigned char bytes[4] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), 4))
        return 0;
    const std::uint32_t level = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return level <= kLastLevel ? static_cast<WORD>(level) : 0;
}

std::string CanonicalTypeName(std::string name)
{
    const std::string letters = kLetters;
    std::sort(name.begin(), name.end(), [&](char a, char b) { return letters.find(a) < letters.find(b); });
    return name;
}

// Runs the threads of one level, calling the idle callback while they work.
BYTE RunLevel(TLevelShared& shared, int threads)
{
    std::vector<platform::ThreadHandle> handles;
    std::vector<BYTE> results(static_cast<std::size_t>(threads), 0xFE);
    for (int t = 0; t < threads; ++t) {
        handles.push_back(platform::StartThread(
            [&shared, &results, t, threads] {
                results[t] = GenerateLevel(shared, static_cast<std::uint64_t>(t), static_cast<std::uint64_t>(threads));
                if (results[t] == 0)
                    shared.stop = true;
            },
            platform::StackSizeForPlies(kMaxPlies)));
        if (!handles.back()) {
            shared.stop = true;
            handles.pop_back();
            shared.Fail("Cannot start a generation thread");
            results[t] = 0;
            break;
        }
    }
    while (!platform::WaitForAllThreads(handles.data(), handles.size(), 1000))
        if (shared.options->idle)
            shared.options->idle();
    BYTE result = 1;
    for (const BYTE r : results)
        if (r == 0 || r == 255)
            result = r;
    return result;
}

} // namespace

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
        const TGlobalRegisterUse use(request.key ? TGlobalRegisterManager::Instance().GetRegister(request) : nullptr);
        if (!use.Get())
            continue;
        std::set<std::uint64_t> indexes;
        const WORD largest = use.Get()->GetMaxMateIndexes(indexes, 1, false);
        if (largest != kGlobalRegisterNoValue)
            longest = std::max(longest, largest);
    }
    return longest;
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
    const std::filesystem::path marker = WithSuffix(dataFile, kSavePendingSuffix);
    std::error_code ec;
    if (std::filesystem::exists(marker, ec)) {
        outcome.result = TGenerationResult::Cancelled;
        outcome.message = "The following file exists: " + marker.string() +
                          "\n\nThis indicates a failure during save.\nGeneration cannot be continued.";
        return outcome;
    }
    std::filesystem::create_directories(dataFile.parent_path(), ec);
    const std::uint64_t count = reg.GetIndexCount();
    // The working buffer may take three quarters of the physical memory at most.
    if (count > platform::TotalPhysicalMemory() / 4 * 3) {
        outcome.message = "Not enough memory to allocate buffer for data generation.";
        return outcome;
    }
    try {
        reg.m_data.assign(count, kUndecidedValue);
    } catch (const std::bad_alloc&) {
        outcome.message = "Not enough memory to allocate buffer for data generation.";
        return outcome;
    }
    reg.m_data[0] = reg.m_bHasPawns && reg.m_bCountPawnSquares ? kDataFlagPawnSquares : 0;
    reg.m_bGenerating = true;
    reg.m_byElementSize = 1;
    WORD level = 1;
    const WORD saved = DataFileSize(dataFile) == static_cast<std::int64_t>(count) ? ReadSavedLevel(dataFile) : 0;
    if (saved != 0) {
        std::ifstream in(dataFile, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(reg.m_data.data()), static_cast<std::streamsize>(count))) {
            outcome.message = "Error reading register data from disk";
            return outcome;
        }
        const bool bContinue = !options.continueAfterSavedLevel || options.continueAfterSavedLevel(saved / 2 + 1);
        level = bContinue ? static_cast<WORD>(saved + 1) : saved;
    }
    const int threads = std::clamp(options.threads, 1, kMaxThreads);
    const int expected = 2 * EstimateLongestSubtypeMate(typeName) - 1;
    std::atomic<std::uint64_t> lastReport{platform::GetTickCount64() - 10000};
    while (level <= kLastLevel) {
        TLevelShared shared;
        shared.reg = &reg;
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
            outcome.message = "An error occurred during data generation.\n";
            if (!shared.errors.empty())
                outcome.message += shared.errors.front() + "\n";
            return outcome;
        }
        if (!SaveLevel(reg, dataFile, level, outcome.message))
            return outcome;
        if (shared.allDecided && level == kLastLevel)
            break;
        if (shared.newCount == 0 && level > expected + 2 && level > 1)
            level = kLastLevel;
        else
            ++level;
    }
    for (std::uint64_t i = 1; i < count; ++i)
        outcome.longestMate = std::max<WORD>(outcome.longestMate, reg.m_data[i]);
    if (!WritePackedCopies(reg, dataFile))
        outcome.message = "An error occurred during data compression";
    outcome.result = TGenerationResult::Done;
    return outcome;
}
