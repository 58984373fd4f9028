// Generation of a composite type's data, level by level over the placements
// of its mobile men.
#include "engine/precalc/composite_generation.h"
#include "board/attacks.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/precalc/composite_placements.h"
#include "engine/precalc/generation.h"
#include "engine/precalc/level_mate_search.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/heur_params.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/search/search_context.h"
#include "platform/system_info.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/global/data_checks.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/packed_copies.h"
#include "registers/global/position_type.h"

namespace {

constexpr WORD kLastCompositeLevel = 255;

TFixedSquareSet ToSet(const TSquareList65& list)
{
    TFixedSquareSet set;
    for (const BYTE square : list)
        set.insert(static_cast<signed char>(square));
    return set;
}

// A man the estimate takes off: a mobile black pawn by its upper bound
// square, or the man on a capturable square.
struct TEstimateItem {
    int square;
};

// The items of the estimate: the mobile black pawns (by their bounds) and then
// the capturable squares.
std::vector<TEstimateItem> EstimateItems(const std::string& typeName, const TFixedSquareSet& capturableSquares)
{
    std::vector<TEstimateItem> items;
    const std::size_t end = std::min(typeName.find('+'), typeName.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (typeName[i] != 'p')
            continue;
        if (i + 4 >= end || typeName[i + 1] != '(')
            throw "Not implemented yet!!!";
        items.push_back({MakeSquare(typeName[i + 2] - 'a', typeName[i + 3] - '1')});
        i += 4;
    }
    for (const signed char square : capturableSquares)
        items.push_back({square});
    return items;
}

// The largest mate of the type of the position (0 when it has no data); a
// register that this call loaded is released again.
WORD LargestMateOfPositionType(const TChessboard& position)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    const std::uint64_t key = GetGlobalRegisterKey(position, fixed, capturable);
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    const bool bWasLoaded = key != 0 && manager.FindRegister(key) != nullptr;
    TGlobalRegister* reg = GetGlobalRegisterForPosition(position);
    if (!reg)
        return 0;
    std::set<std::uint64_t> indexes;
    const WORD largest = reg->GetMaxMateIndexes(indexes, 1, false);
    MarkGlobalRegisterUsed(reg, false);
    if (!bWasLoaded)
        manager.ReleaseRegister(reg, false);
    return largest == kGlobalRegisterNoValue ? 0 : largest;
}

struct TLevelCounts {
    std::uint64_t newCount = 0;
    bool bAllDecided = true;
};

// What one generation holds across its levels.
struct TCompositeRun {
    TGlobalRegister& reg;
    TChessProblem& problem;
    TChessboard& start;
    const TFixedSquareSet& capturable;
    const TCompositeGenerationOptions& options;
    std::filesystem::path dataFile;
    TCompositePlacements placements;
    WORD estimate = 0;
    std::uint64_t lastReport = 0;
};

// One open placement at level n: 0 no position, n mate, the open value when undecided.
BYTE DecidePlacement(TCompositeRun& run, WORD n)
{
    const WORD plies = static_cast<WORD>(2 * n - 1);
    run.problem.m_shPlies = plies;
    run.problem.m_shStartPlies = plies;
    run.start.m_shPliesLeft = run.start.m_shPliesAtStart = plies;
    run.placements.PutOn(run.start);
    if (!run.start.TryValidatePosition(false) || IsBlackKingAttacked(run.start))
        return 0;
    run.start.m_pParent = nullptr;
    // The register's m_bNoShortAnalysis is not passed: the composite mate search has no short analysis to switch.
    return FindMateByGlobalRegister(run.start, n, run.reg.m_fixedSquares, run.capturable) ? static_cast<BYTE>(n)
                                                                                           : kCompositeOpenValue;
}

void ReportCompositeProgress(TCompositeRun& run, WORD n)
{
    const std::uint64_t now = platform::GetTickCount64();
    if (!run.options.progress || now - run.lastReport < 1000)
        return;
    run.lastReport = now;
    run.options.progress(n, run.placements.Percent(), false, run.estimate);
}

bool IsCompositeRunStopped(const TCompositeRun& run)
{
    return (run.options.isStopped && run.options.isStopped()) ||
           run.problem.Run().m_schedulerState.State() >= SCHEDULER_STOP;
}

// Waits while the problem is paused (any state below a stop but normal);
// false when the generation is to stop.
bool WaitWhileCompositeRunPaused(const TCompositeRun& run)
{
    for (;;) {
        if (IsCompositeRunStopped(run))
            return false;
        const bool bPaused = run.problem.Run().m_schedulerState.State() != SCHEDULER_NORMAL ||
                             (run.options.isPaused && run.options.isPaused());
        if (!bPaused)
            return true;
        platform::SleepMs(100);
        if (run.options.idle)
            run.options.idle();
    }
}

// Level n over every placement; false when the generation was stopped.
bool RunCompositeLevel(TCompositeRun& run, WORD n, TLevelCounts& counts)
{
    std::vector<BYTE>& data = run.reg.m_pData;
    for (bool bMore = run.placements.First(); bMore; bMore = run.placements.Next()) {
        if (!WaitWhileCompositeRunPaused(run))
            return false;
        const std::uint64_t index = run.placements.Index();
        if (index >= data.size() || data[index] != kCompositeOpenValue)
            continue;
        if (n == kLastCompositeLevel) {
            data[index] = 0;
            continue;
        }
        const BYTE value = DecidePlacement(run, n);
        if (value == kCompositeOpenValue) {
            counts.bAllDecided = false;
        } else {
            data[index] = value;
            counts.newCount += value != 0;
        }
        ReportCompositeProgress(run, n);
    }
    return true;
}

bool ReadFileInto(const std::filesystem::path& name, std::vector<BYTE>& data)
{
    std::ifstream in(name, std::ios::binary);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size())));
}

// The data file of the level: the previous one becomes the backup.
bool SaveCompositeLevel(const TCompositeRun& run, std::string& error, bool& bStatusOnly)
{
    std::error_code ec;
    // A saved level is usable data (open placements read as no value): it gets its sum once written.
    RemoveDataSumFile(run.dataFile);
    if (std::filesystem::exists(run.dataFile, ec)) {
        const std::filesystem::path backup = WithSuffix(run.dataFile, ".BAK");
        std::filesystem::remove(backup, ec);
        std::filesystem::rename(run.dataFile, backup, ec);
    }
    std::FILE* file = std::fopen(run.dataFile.c_str(), "wb");
    if (!file) {
        error = GlobalRegisterText("Błąd otwarcia pliku ", "Error opening file ", "Помилка відкриття файлу ") +
                run.dataFile.string();
        return false;
    }
    const bool bWritten = std::fwrite(run.reg.m_pData.data(), 1, run.reg.m_pData.size(), file) == run.reg.m_pData.size();
    const bool bClosed = std::fclose(file) == 0;
    if (!bWritten || !bClosed) {
        error = "Error writing to file: " + run.dataFile.string();
        // A short write has no box of its own: the status says "Failure", the log why.
        LogGlobalRegisterLine(error);
        bStatusOnly = true;
        return false;
    }
    WriteDataSumFile(run.dataFile, SumOfBytes(run.reg.m_pData.data(), run.reg.m_pData.size()));
    return true;
}

WORD LargestStored(const std::vector<BYTE>& data, bool bOpenCounts)
{
    BYTE largest = 0;
    for (const BYTE v : data)
        if (v != kCompositeOpenValue || bOpenCounts)
            largest = std::max(largest, v);
    return largest;
}

// The first level: 1, or after (or at) the stored data's largest value; 0 when cancelled or unreadable.
bool ChooseFirstLevel(TCompositeRun& run, WORD& n, TGenerationOutcome& outcome)
{
    n = 1;
    if (!DataFileExists(run.dataFile))
        return true;
    if (!ReadFileInto(run.dataFile, run.reg.m_pData)) {
        outcome.message = "Error reading register data from disk";
        outcome.failure = TGenerationFailure::StatusOnly;
        LogGlobalRegisterLine(outcome.message);
        return false;
    }
    const WORD m = LargestStored(run.reg.m_pData, false);
    const TStoredDataAnswer answer =
        run.options.askAboutStoredData ? run.options.askAboutStoredData(m) : TStoredDataAnswer::ContinueAfter;
    if (answer == TStoredDataAnswer::Cancel) {
        outcome.result = TGenerationResult::Cancelled;
        return false;
    }
    n = static_cast<WORD>(std::max<int>(1, answer == TStoredDataAnswer::ContinueAfter ? m + 1 : m));
    return true;
}

TGenerationOutcome RunCompositeLevels(TCompositeRun& run, const TChessboard& initial)
{
    TGenerationOutcome outcome;
    outcome.dataFile = run.dataFile;
    WORD n = 1;
    if (!ChooseFirstLevel(run, n, outcome))
        return outcome;
    for (; n <= kLastCompositeLevel; ++n) {
        TLevelCounts counts;
        outcome.levels = n;
        if (!RunCompositeLevel(run, n, counts)) {
            outcome.result = TGenerationResult::Cancelled;
            return outcome;
        }
        bool bStatusOnly = false;
        if (!SaveCompositeLevel(run, outcome.message, bStatusOnly)) {
            outcome.failure = bStatusOnly ? TGenerationFailure::StatusOnly : TGenerationFailure::Box;
            return outcome;
        }
        ReleaseGlobalRegisterOfPosition(initial);
        if (counts.bAllDecided) {
            WriteLz4DataCopy(run.dataFile, run.reg.m_pData);
            break;
        }
        // Level 1 asks the plain mate-in-one test, in which the fixed men may
        // still move: a black man on a fixed square may step in between or
        // take. From level 2 on they stand still, so a mate that holds only
        // while they do is first found at level 2, and a first level without
        // a mate says nothing about the levels after it.
        if (n > 1 && counts.newCount == 0 && run.estimate < n && n < kLastCompositeLevel - 1)
            n = kLastCompositeLevel - 1; // the next level settles every open placement as no mate
    }
    outcome.longestMate = LargestStored(run.reg.m_pData, false);
    outcome.result = TGenerationResult::Done;
    return outcome;
}

// Gives the start position a search context for the length of the generation.
class TSearchContextGuard {
public:
    explicit TSearchContextGuard(TChessboard& position) : m_position(position)
    {
        if (!position.m_pSearchContext) {
            m_context = std::make_unique<TSearchContext>(&position);
            position.m_pSearchContext = m_context.get();
        }
    }
    ~TSearchContextGuard()
    {
        if (m_context)
            m_position.m_pSearchContext = nullptr;
    }
    TSearchContextGuard(const TSearchContextGuard&) = delete;
    TSearchContextGuard& operator=(const TSearchContextGuard&) = delete;

private:
    TChessboard& m_position;
    std::unique_ptr<TSearchContext> m_context;
};

} // namespace

void TakeEstimateItemOff(TChessboard& position, int square)
{
    if (square >= 0 && square <= 63)
        position.m_aBoard[square] = PIECE_EMPTY;
}

WORD EstimateLongestCompositeSubtypeMate(const TGlobalRegister& reg, const TChessboard& start,
                                         const TFixedSquareSet& capturableSquares)
{
    const std::vector<TEstimateItem> items = EstimateItems(reg.GetTypeName(), capturableSquares);
    const int count = static_cast<int>(items.size());
    WORD largest = 0;
    for (int l = count; l >= 1; --l) {
        std::vector<int> chosen(static_cast<std::size_t>(l));
        for (int i = 0; i < l; ++i)
            chosen[static_cast<std::size_t>(i)] = i;
        do {
            TChessboard reduced = start;
            if (!reduced.TryValidatePosition(false))
                continue;
            for (const int c : chosen)
                TakeEstimateItemOff(reduced, items[static_cast<std::size_t>(c)].square);
            if (!reduced.TryValidatePosition(false))
                continue;
            largest = std::max(largest, LargestMateOfPositionType(reduced));
        } while (NextCombination(count, l, chosen.data()));
    }
    return largest;
}

TGenerationOutcome GenerateCompositePrecalcData(TGlobalRegister& reg, TChessProblem& problem,
                                                const TFixedSquareSet& capturableSquares,
                                                const TCompositeGenerationOptions& options)
{
    TGenerationOutcome outcome;
    TChessboard& start = *problem.m_pStartPosition;
    const std::uint64_t count = reg.GetIndexCount();
    const std::uint64_t memory = platform::TotalPhysicalMemory();
    // A buffer the memory cannot hold fails without a message of its own, as the plain generation's does.
    const std::string buffer = "the working buffer of " + std::to_string(count) +
                               " bytes for the generation of " + reg.GetTypeName();
    if (count > (options.bToolMode ? memory / 4 * 3 : memory / 2)) {
        LogGlobalRegisterLine("Not enough memory for " + buffer);
        return outcome;
    }
    try {
        reg.m_pData.assign(count, kCompositeOpenValue);
    } catch (const std::bad_alloc&) {
        LogGlobalRegisterLine("Cannot allocate " + buffer);
        return outcome;
    }
    if (options.bufferChecked)
        options.bufferChecked();
    reg.m_bGenerating = true;
    reg.m_byElementSize = 1;
    const std::filesystem::path dataFile = reg.GetDataFileName(kDataFileRaw, false, false);
    outcome.dataFile = dataFile;
    std::error_code ec;
    std::filesystem::create_directories(dataFile.parent_path(), ec);
    const TChessboard initial = start;
    TSearchContextGuard context(start);
    TCompositeRun run{reg, problem, start, capturableSquares, options, dataFile,
                      TCompositePlacements(reg.GetTypeName(), reg.m_fixedSquares)};
    run.lastReport = platform::GetTickCount64() - 10000;
    // A thrown error is reported, not left to end the run; the data file is kept, not deleted: it holds the last level saved whole.
    try {
        run.estimate = EstimateLongestCompositeSubtypeMate(reg, initial, capturableSquares);
        outcome = RunCompositeLevels(run, initial);
    } catch (const char* text) {
        outcome = {};
        outcome.message = text;
    } catch (const std::exception& e) {
        outcome = {};
        outcome.message = e.what();
    }
    outcome.dataFile = dataFile;
    if (outcome.result == TGenerationResult::Failed)
        ReleaseGlobalRegisterOfPosition(initial);
    return outcome;
}

std::uint64_t PrepareGenerationStart(TChessboard& start, TSquareList65& fixedSquares, TSquareList65& capturableSquares)
{
    start.m_dwSpecialHeuristics = 0;
    RecomputeHeurParams(start);
    // A position without a search context gets one for the try and the key (the pattern's mode lives there).
    const TSearchContextGuard context(start);
    TrySetSingleQueenMateHeuristic(start);
    return GetGlobalRegisterKey(start, fixedSquares, capturableSquares);
}

std::string GenerationTypeName(TChessboard& start)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    if (PrepareGenerationStart(start, fixed, capturable) == 0)
        return {};
    return fixed.Count() != 0 ? GetCompositeTypeName(start, fixed) : GetPositionTypeName(start);
}

std::unique_ptr<TGlobalRegister> MakeCompositeRegisterOfPosition(const TChessboard& position,
                                                                 TFixedSquareSet& capturableSquares,
                                                                 bool bNoShortAnalysis)
{
    TSquareList65 fixed;
    TSquareList65 capturable;
    const std::uint64_t key = GetGlobalRegisterKey(position, fixed, capturable);
    if (key == 0 || key % 2 == 0 || fixed.Count() == 0)
        return nullptr;
    capturableSquares = ToSet(capturable);
    // Without the short analysis the mobile black pawns carry no bounds in the name.
    std::unique_ptr<TGlobalRegister> reg =
        TGlobalRegister::ConstructComposite(key, position, ToSet(fixed), bNoShortAnalysis);
    reg->m_bNoShortAnalysis = bNoShortAnalysis;
    return reg;
}

bool HasUnfixedBlackPawn(const TChessboard& position, const TSquareList65& fixedSquares)
{
    for (int square = 0; square < 64; ++square)
        if (IsBlackPawnByte(position.m_aBoard[square]) && !fixedSquares.Contains(static_cast<BYTE>(square)))
            return true;
    return false;
}
