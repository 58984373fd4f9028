// Recomputing values from successors and the verification pass over a type.
#include "engine/precalc/verification.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <set>
#include <mutex>
#include <system_error>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/precalc/generation.h"
#include "engine/precalc/level_mate_search.h"
#include "engine/search/search_context.h"
#include "platform/thread.h"
#include "platform/ticks.h"
#include "registers/global/data_checks.h"
#include "registers/global/data_files.h"
#include "registers/global/global_register_environment.h"
#include "registers/global/packed_copies.h"
#include "registers/global/register_lookup.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/global_register_entries.h"

namespace {

// The stored value of a White-to-move position reached by Black's reply. A
// type without data is valued by its material where that decides (the
// generation reads no data of such a type either).
std::int16_t ValueAfterReply(TChessboard& g, const TGlobalRegister& reg)
{
    if (IsSameType(g, reg)) {
        const std::uint64_t index = IndexIn(reg, g);
        return static_cast<std::int16_t>(index == kNoPositionIndex ? kGlobalRegisterNoValue
                                                                   : reg.GetValueOfIndex(index));
    }
    const TGlobalRegisterUse use(GetGlobalRegisterForPosition(g));
    if (!use.Get()) {
        if (const int byMaterial = ValueByMatingMaterial(g); byMaterial >= 0)
            return static_cast<std::int16_t>(byMaterial);
        const std::string placement = g.GetFENString(true);
        throw TRegisterNotFound{placement, "Register not found or loaded for position " + placement + " !"};
    }
    return static_cast<std::int16_t>(use.Get()->GetValueOfIndex(IndexIn(*use.Get(), g)));
}

bool IsBlackDoubleStepBesideWhitePawn(const TChessboard& g, const TMove& m)
{
    if (PieceType(g.m_aBoard[m.to]) != TYPE_PAWN || m.from - m.to != 16)
        return false;
    const int file = SquareFile(m.to);
    return (file > 0 && g.m_aBoard[m.to - 1] == WHITE_PAWN) || (file < 7 && g.m_aBoard[m.to + 1] == WHITE_PAWN);
}

bool IsEnPassantCapture(const TChessboard& p, const TMove& m)
{
    return PieceType(p.m_aBoard[m.from]) == TYPE_PAWN && SquareFile(m.from) != SquareFile(m.to) &&
           p.m_aBoard[m.to] == PIECE_EMPTY;
}

// Black's most stubborn reply after White's move: 2n - 1 for a mate in n, 0
// when Black escapes. Values compare signed: a missing one (0xFFFF) counts -1.
int ValueOfWhiteMove(TChessboard& s, const TGlobalRegister& reg)
{
    TMove replies[kMaxMoves];
    const BYTE count = GenerateLegalBlackMoves(s, replies); // with Black's pass in one-colour play
    int e = -1;
    for (BYTE j = 0; j < count; ++j) {
        if (IsCastling(s, replies[j]))
            continue;
        TChessboard* g = PrepareChildSlot(s);
        TMove reply = replies[j];
        // Made without the bare make-move's material cut-off, as the generation makes Black's replies: the
        // cut-off calls a reply that leaves too little to force mate an escape even where White mates at once
        // (Kf7, Qh7, Nf8 against Kh8, Nf6: ...Nxh7, Ng6#), and a true value would be reported as a fault. The
        // material left is valued exactly where the type has no data (ValueAfterReply).
        const TMakeMoveResult made = SettleOwedBlackMoveCuts(*g, MakeBlackMoveNoCutoff(*g, reply));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        int o = ValueAfterReply(*g, reg);
        if (IsBlackDoubleStepBesideWhitePawn(*g, replies[j])) {
            const int r = ComputeMateFromSuccessors(*g, reg, true);
            if (r != 0 && (r < o || o == 0))
                o = r;
        }
        if (o == 0)
            return 0;
        e = std::max(e, o + 2);
    }
    if (e == -1)
        return IsBlackKingAttacked(s) ? 1 : 0;
    return e;
}

} // namespace

WORD ComputeMateFromSuccessors(TChessboard& position, const TGlobalRegister& reg, bool bEnPassantOnly)
{
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(position, moves);
    int result = 0;
    for (BYTE i = 0; i < count; ++i) {
        if (bEnPassantOnly && !IsEnPassantCapture(position, moves[i]))
            continue;
        TChessboard* s = PrepareChildSlot(position);
        TMove move = moves[i];
        if (MakeWhiteMoveBare(*s, move) == WHITE_MOVE_REFUSED)
            continue;
        const int e = ValueOfWhiteMove(*s, reg);
        if (e > 0 && (result == 0 || e < result))
            result = e;
    }
    return static_cast<WORD>(result);
}

namespace {
std::string CountsText(std::size_t faults, std::size_t fixable, std::size_t fixed);
}

std::string TVerificationOutcome::StatusText() const
{
    if (bCancelled || bNotRun || !message.empty())
        return GlobalRegisterText("Anulowano", "Cancelled", "Скасовано");
    return GlobalRegisterText("Zakończono ", "Complete ", "Завершено ") + CountsText(faults, fixable, fixed);
}

bool IsVerificationProgressDue(std::uint64_t processed, std::uint64_t lastReport)
{
    return processed >= lastReport + kVerificationProgressStep;
}

std::filesystem::path FailureLogPath(const std::string& typeName, bool bSecondPass)
{
    return GlobalRegisterBaseFolder() / ("PrecalcFailures" + typeName + (bSecondPass ? "_pass2" : "") + ".txt");
}

namespace {

// "(%zd fault(s) found, %zd fixable, %zd fixed)" in the user's language.
std::string CountsText(std::size_t faults, std::size_t fixable, std::size_t fixed)
{
    return "(" + std::to_string(faults) +
           GlobalRegisterText(" błąd(ów) znaleziono, ", " fault(s) found, ", " помилк(и) знайдено, ") +
           std::to_string(fixable) + GlobalRegisterText(" do naprawienia, ", " fixable, ", " можна виправити, ") +
           std::to_string(fixed) + GlobalRegisterText(" naprawiono)", " fixed)", " виправлено)");
}

// Sets the bit of every index named by a line of the open first-pass log (the
// number before its first comma), and closes the log.
void ReadListedIndexes(std::FILE* in, std::vector<bool>& listed)
{
    char line[1024];
    while (std::fgets(line, sizeof line, in)) {
        if (!std::strchr(line, ','))
            continue;
        const std::uint64_t index = std::strtoull(line, nullptr, 10);
        if (index < listed.size())
            listed[index] = true;
    }
    std::fclose(in);
}

// What the verification threads share.
struct TVerificationRun {
    TGlobalRegister* reg = nullptr;
    const TVerificationOptions* options = nullptr;
    std::filesystem::path dataFile;
    TFixMode fixMode = TFixMode::Off;
    std::mutex logLock;
    std::FILE* log = nullptr;
    std::FILE* data = nullptr;
    bool bBackupTried = false;
    TVerificationOutcome* outcome = nullptr;
    std::atomic<bool> stop{false};
    std::string failure;
    std::string missingPlacement; // the placement that failure names when a register was missing
    WORD partialBound = 0;                    // plies; 0 when the data is complete
    const std::vector<bool>* listed = nullptr; // second pass: the indexes to recheck
    std::atomic<std::uint64_t> processed{0};
    std::atomic<std::uint64_t> lastReport{0};
    std::mutex progressLock;

    bool IsSound(WORD stored, WORD computed) const
    {
        return computed == stored || (partialBound != 0 && stored == 0 && computed >= partialBound);
    }

    // Looked at for every processed index, without a lock until a report is due: the first report comes at
    // kVerificationProgressStep indexes, every later one that many after its predecessor.
    void ReportProgress(std::uint64_t done)
    {
        if (!options->status || !IsVerificationProgressDue(done, lastReport.load(std::memory_order_relaxed)))
            return;
        std::lock_guard lock(progressLock);
        if (!IsVerificationProgressDue(done, lastReport.load(std::memory_order_relaxed)))
            return;
        lastReport.store(done, std::memory_order_relaxed);
        char percent[32];
        std::snprintf(percent, sizeof percent, "%0.1f%% ",
                      static_cast<double>(done) * 100.0 / static_cast<double>(reg->GetIndexCount()));
        std::size_t faults = 0, fixable = 0, fixed = 0;
        {
            std::lock_guard counts(logLock);
            faults = outcome->faults;
            fixable = outcome->fixable;
            fixed = outcome->fixed;
        }
        options->status(percent + CountsText(faults, fixable, fixed));
    }

    // Under the log lock: the fault is logged, counted, and corrected.
    void RecordFault(std::uint64_t index, const TChessboard& position, WORD stored, WORD computed)
    {
        std::lock_guard lock(logLock);
        if (fixMode == TFixMode::Undecided && stored == 0 && options->askTryFix)
            fixMode = options->askTryFix() ? TFixMode::On : TFixMode::Off;
        const bool bFixable = stored == 0 || (computed > 0 && computed < stored);
        if (!log)
            log = std::fopen(outcome->log.c_str(), "a");
        if (log)
            std::fprintf(log, "%" PRIu64 ",%s,%d,%d\n", index, position.GetFENString(true).c_str(), stored, computed);
        ++outcome->faults;
        if (!bFixable)
            return;
        ++outcome->fixable;
        const WORD n = static_cast<WORD>(computed / 2 + 1);
        // An undecided mode writes as an on mode does.
        if (fixMode != TFixMode::Off && WriteFix(index, n))
            ++outcome->fixed;
        try {
            reg->SetMateByIndex(index, n);
        } catch (...) {
        }
    }

    // Writes one corrected entry into the data file. Before the first write the original is kept as ".FIX.BAK"
    // where it can be (a fix recomputed from damaged neighbours can overwrite a true value; the name is its own,
    // so that the ".BAK" of the generation's last level save stays). A copy that cannot be made (a full disk, a
    // read-only folder) is not tried again and the fixes are written without it: the fixed file gets no sum
    // before a later pass finds no fault, so nothing it holds is served unchecked.
    bool WriteFix(std::uint64_t index, WORD n)
    {
        if (!bBackupTried) {
            bBackupTried = true;
            std::error_code ec;
            std::filesystem::path backup = dataFile;
            backup += ".FIX.BAK";
            std::filesystem::copy_file(dataFile, backup, std::filesystem::copy_options::overwrite_existing, ec);
        }
        if (!data)
            data = std::fopen(dataFile.c_str(), "r+b");
        if (!data || fseeko(data, static_cast<off_t>(index * reg->m_byElementSize), SEEK_SET) != 0)
            return false;
        const BYTE bytes[2] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8)};
        return std::fwrite(bytes, 1, reg->m_byElementSize, data) == reg->m_byElementSize;
    }

    // Holds the thread while the user's pause stands, looking again every 100 ms; a stop meanwhile ends the
    // pass. The window is served by its own thread meanwhile, never by a thread of the pass.
    void WaitWhilePaused()
    {
        if (!options->isPaused)
            return;
        while (options->isPaused()) {
            if (stop || (options->isStopped && options->isStopped()))
                throw "Cancelled by user";
            platform::SleepMs(100);
        }
    }

    void CheckShare(std::uint64_t start, std::uint64_t step)
    {
        TChessboard position;
        TSearchContext context(&position);
        position.m_pSearchContext = &context;
        position.m_pProblem = nullptr;
        try {
            InitForGenerator(position, reg->GetTypeName());
            // Index 0 is no position (its entry holds the data file's flags): it is never checked.
            for (std::uint64_t i = start == 0 ? step : start; i < reg->GetIndexCount(); i += step) {
                if (stop || (options->isStopped && options->isStopped()))
                    throw "Cancelled by user";
                WaitWhilePaused();
                ReportProgress(processed.fetch_add(1, std::memory_order_relaxed) + 1);
                const WORD stored = reg->GetValueOfIndex(i);
                if (listed && stored != 0 && !(*listed)[i])
                    continue;
                const bool bSet = reg->m_bHasPawns ? reg->SetPositionFromIndexWithPawns(i, position)
                                                   : reg->SetPositionFromIndex(i, position);
                if (!bSet)
                    continue;
                position.m_shPliesLeft = position.m_shPliesAtStart = 13;
                position.m_pParent = nullptr;
                if (!position.SetCheckersAndEdgeDistance() || IsBlackKingAttacked(position))
                    continue;
                const WORD computed = ComputeMateFromSuccessors(position, *reg);
                if (!IsSound(stored, computed))
                    RecordFault(i, position, stored, computed);
            }
        } catch (const TRegisterNotFound& missing) {
            std::lock_guard lock(logLock);
            if (failure.empty()) {
                failure = missing.text;
                missingPlacement = missing.placement;
            }
            stop = true;
        } catch (const char* text) {
            std::lock_guard lock(logLock);
            if (failure.empty())
                failure = text;
            stop = true;
        }
    }
};

} // namespace

namespace {

void InformCaller(const TVerificationOptions& options, const std::string& text)
{
    if (options.inform)
        options.inform(text);
}

// "Cannot open file " in the user's language, followed by the file's path where it is told.
std::string CannotOpenFileText()
{
    return GlobalRegisterText("Nie można otworzyć pliku ", "Cannot open file ", "Не вдається відкрити файл ");
}

// The second pass's listed indexes; false ends the run (inform said why), and
// an empty list (no memory for it) runs a full first pass.
bool PrepareSecondPass(const std::string& typeName, const TVerificationOptions& options, std::uint64_t count,
                       std::vector<bool>& listed, TVerificationOutcome& outcome)
{
    try {
        listed.assign(count, false);
    } catch (const std::bad_alloc&) {
        listed.clear();
        InformCaller(options, GlobalRegisterText("Za mało pamięci na szybki drugi przebieg - zostanie wykonany "
                                                 "pełny przebieg.",
                                                 "Not enough memory to run fast second pass - full pass will be run.",
                                                 "Недостатньо пам'яті для швидкого другого проходу - буде виконано "
                                                 "повний прохід."));
        return true;
    }
    // The first-pass log is opened first, then the second-pass log looked for.
    const std::filesystem::path firstLog = FailureLogPath(typeName, false);
    const std::filesystem::path secondLog = FailureLogPath(typeName, true);
    std::FILE* in = std::fopen(firstLog.c_str(), "r");
    if (!in) {
        InformCaller(options, CannotOpenFileText() + firstLog.string());
        return false;
    }
    std::error_code ec;
    if (std::filesystem::exists(secondLog, ec)) {
        std::fclose(in);
        // This message exists in Polish only.
        InformCaller(options, "Plik " + secondLog.string() +
                            " już istnieje - należy go ręcznie połączyć z plikiem " + firstLog.string() +
                            " i usunąć przed kolejnym przebiegiem.");
        return false;
    }
    ReadListedIndexes(in, listed);
    outcome.log = secondLog;
    return true;
}

// After the pass: only a whole pass that ran to its end and found no fault
// at all shows the raw file sound; then it gets its sum, and compressed
// copies of a file that had none that matched are made again from it. Fixes
// are recomputed from neighbours that may be damaged too, so a file this pass
// wrote fixes into gets no sum: it stays refused until a later pass finds
// nothing, and so do its compressed copies, whose sums go (each would
// otherwise be served in its place). The caller is told.
void SealOrWithholdTheFile(TVerificationRun& run, bool bRawFile, TVerificationOutcome& outcome,
                           const TVerificationOptions& options)
{
    const bool bWholePass = !options.bPartial && run.listed == nullptr;
    if (bRawFile && bWholePass && run.failure.empty() && outcome.faults == 0 &&
        CheckDataFileSum(run.dataFile) != TSumCheck::Matches) {
        if (WriteDataSumFile(run.dataFile) && !RefreshDataFileCopies(run.dataFile))
            InformCaller(options, "Cannot update the compressed copies of " + run.dataFile.string());
    }
    // A second or a partial pass that found nothing vouches for the indexes it looked at only: a file without a
    // sum stays refused, and the caller is told that a whole pass is what gives it one.
    if (bRawFile && !bWholePass && run.failure.empty() && outcome.faults == 0 &&
        CheckDataFileSum(run.dataFile) != TSumCheck::Matches)
        InformCaller(options, kPartialPassLeavesDataUnusedText + run.dataFile.string());
    if (outcome.fixed == 0)
        return;
    RemoveDataSumFile(run.dataFile);
    WithdrawDataFileCopies(run.dataFile);
    outcome.bSumWithheld = true;
    InformCaller(options, kFixedDataWithheldText + run.dataFile.string());
}

} // namespace

namespace {

std::atomic<std::uint64_t> g_lastVerificationFaults{0};

} // namespace

std::uint64_t LastVerificationFaultCount() { return g_lastVerificationFaults.load(); }

TVerificationOutcome VerifyPrecalcData(const std::string& typeName, const TVerificationOptions& options)
{
    TVerificationOutcome outcome;
    outcome.log = FailureLogPath(typeName, false);
    auto loaded = std::make_unique<TGlobalRegister>(KeyOfTypeName(typeName));
    // The manager's copy of the type goes before the pass; the pass runs on
    // the type's register loaded anew, which the manager keeps afterwards
    // with the corrections the pass made in memory.
    TGlobalRegisterManager& manager = TGlobalRegisterManager::Instance();
    manager.Reset(true);
    manager.ReleaseKey(loaded->GetKey());
    // The raw file is the one checked and corrected; without it the loaded
    // form is checked through its storage (a packed buffer, or the file read
    // at every look-up), and faults are corrected in memory only. Every
    // value is recomputed here, so a raw file that does not match its sum is checked all the same.
    const bool bRawFile = loaded->GetKey() != 0 && loaded->LoadRawDataFile(true);
    if (loaded->GetKey() == 0 || !(bRawFile || loaded->Load(true, true))) {
        outcome.message = kNoInformationText;
        return outcome;
    }
    TGlobalRegister* const adopted = manager.Adopt(std::move(loaded));
    TGlobalRegister& reg = *adopted;
    TGlobalRegisterUse use(adopted);
    TVerificationRun run;
    run.reg = &reg;
    run.options = &options;
    run.outcome = &outcome;
    run.fixMode = options.fixMode;
    run.dataFile = reg.GetDataFileName(kDataFileRaw, false, false);
    bool bSecondPass = options.bSecondPass;
    if (!bSecondPass && options.askSecondPass) {
        const std::filesystem::path firstLog = FailureLogPath(typeName, false);
        std::error_code ec;
        if (std::filesystem::is_regular_file(firstLog, ec) && std::filesystem::file_size(firstLog, ec) > 0)
            bSecondPass = options.askSecondPass(firstLog);
    }
    if (options.bPartial) {
        std::set<std::uint64_t> indexes;
        const WORD longest = reg.GetMaxMateIndexes(indexes, 1, false);
        if (options.showMaxMate)
            options.showMaxMate(longest);
        if (longest > 0 && longest != kGlobalRegisterNoValue)
            run.partialBound = static_cast<WORD>(2 * longest - 1);
    }
    std::vector<bool> listed;
    if (bSecondPass) {
        if (!PrepareSecondPass(typeName, options, reg.GetIndexCount(), listed, outcome)) {
            outcome.bNotRun = true;
            return outcome;
        }
        if (!listed.empty())
            run.listed = &listed;
    }
    if (run.fixMode != TFixMode::Off) {
        run.data = std::fopen(run.dataFile.c_str(), "r+b");
        if (!run.data) {
            InformCaller(options,
                         CannotOpenFileText() + run.dataFile.string() +
                             GlobalRegisterText(
                                 " do aktualizacji.\nWykryte niespójności nie zostaną naprawione.\n\nUżyj opcji "
                                 "ini AskIfSaveAfterDecompressAllToMem, aby utworzyć nieskompresowany plik danych, "
                                 "który można aktualizować.",
                                 " for update.\nAny detected incoherencies will not be fixed.\n\nUse ini option "
                                 "AskIfSaveAfterDecompressAllToMem in order to create updatable uncompressed "
                                 "precalc file.",
                                 " для оновлення.\nВиявлені невідповідності не буде виправлено.\n\nВикористайте "
                                 "опцію ini AskIfSaveAfterDecompressAllToMem, щоб створити оновлюваний "
                                 "нестиснений файл даних."));
            run.fixMode = TFixMode::Off;
        }
    }
    if (options.passBegins)
        options.passBegins();
    // The pass runs on the caller's count of threads (the physical cores), each with a position and a search
    // context of its own made once, taking every threads-th index.
    const int threads = std::clamp(options.threads, 1, 64);
    std::vector<platform::ThreadHandle> handles;
    for (int t = 0; t < threads; ++t) {
        handles.push_back(platform::StartThread(
            [&run, t, threads] { run.CheckShare(static_cast<std::uint64_t>(t), static_cast<std::uint64_t>(threads)); },
            platform::StackSizeForPlies(kMaxPlies)));
        if (!handles.back()) {
            handles.pop_back();
            break;
        }
    }
    platform::WaitForAllThreads(handles.data(), handles.size());
    if (run.log)
        std::fclose(run.log);
    if (run.data)
        std::fclose(run.data);
    g_lastVerificationFaults = outcome.faults;
    SealOrWithholdTheFile(run, bRawFile, outcome, options);
    // A raw file without a sum that matches is not the manager's to serve: the next use loads the type anew.
    if (bRawFile && CheckDataFileSum(run.dataFile) != TSumCheck::Matches) {
        const std::uint64_t key = adopted->GetKey();
        use.GiveBack();
        manager.ReleaseKey(key);
    }
    if (!run.failure.empty()) {
        outcome.bCancelled = run.failure == "Cancelled by user";
        outcome.message = run.failure;
        outcome.missingRegisterPlacement = run.missingPlacement;
    }
    // The final status text is the caller's to set (outcome.StatusText()): status carries the progress only.
    return outcome;
}
