// One problem of a collection: the unit that the engine solves.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "platform/critical_section.h"
#include "problems/on_first_use.h"
#include "problems/problem_analysis.h"
#include "problems/solve_run.h"
#include "problems/sort_indications.h"
#include "problems/start_position_owner.h"
#include "problems/variants.h"

struct TSearchContext;
class TAggregatedTemporaryChessboardRegister;
template <typename TValue>
class TChessboardRegister;

// A list of moves with a flag byte that travels with it.
struct TMoveList {
    std::vector<TMove> moves;
    BYTE flag = 0;

    bool empty() const { return moves.empty(); }
    std::size_t size() const { return moves.size(); }
    void clear() { moves.clear(); }
    void push_back(const TMove& m) { moves.push_back(m); }
};

// A solve marks the first entry of a problem's expected order of White's
// first moves at which its own order departs by adding this to the entry's
// from and to squares; the regression report takes the mark off again.
constexpr BYTE kExpectedOrderMismatchMark = 64;
constexpr bool HasExpectedOrderMismatchMark(const TMove& m)
{
    return m.from >= kExpectedOrderMismatchMark && m.to >= kExpectedOrderMismatchMark;
}
// The entry with its own squares, the mark taken off when it carries one.
constexpr TMove WithoutExpectedOrderMismatchMark(TMove m)
{
    if (HasExpectedOrderMismatchMark(m)) {
        m.from = static_cast<BYTE>(m.from - kExpectedOrderMismatchMark);
        m.to = static_cast<BYTE>(m.to - kExpectedOrderMismatchMark);
    }
    return m;
}

// The scheduler's quantum tables cover this many levels below the multithreading levels.
constexpr int kMaxSchedulerLevels = 9;

class TChessProblem;

// Black's replies at the root of the defence analysis with what each cost.
struct TMoveCountEntry {
    TMove move{};
    std::int64_t nNodes = 0;          // growth of the measuring node counter
    std::uint32_t nMilliseconds = 0;  // growth of the tick count, modulo 2^32
    bool bQuickMate = false;
};
struct TMoveCountList {
    std::vector<TMoveCountEntry> entries;
    TChessProblem* pProblem = nullptr;
    // A timer could not append its entry: the measurements are incomplete.
    bool bOutOfMemory = false;

    // Stores the counts in the problem and marks the most stubborn defence; the list is
    // emptied in every case. False when memory ran out (here or in a timer): then nothing
    // is marked, and the analysis ends with an error instead of following a wrong defence.
    bool FlushToProblem();
};

// The running measurement of one reply at the root of the defence analysis; unless
// discarded, its destruction appends the reply's nodes and milliseconds to the list.
struct TMoveTimer {
    TMove move{};
    TChessProblem* pProblem = nullptr;
    TMoveCountList* pList = nullptr;
    std::uint64_t nNodesAtStart = 0;
    std::uint32_t nStartTick = 0;
    bool bQuickMate = false;
    bool bDiscard = false;

    TMoveTimer(const TMove& reply, TChessProblem* problem, TMoveCountList* list);
    TMoveTimer(const TMoveTimer&) = delete;
    TMoveTimer& operator=(const TMoveTimer&) = delete;
    ~TMoveTimer();
};

// The per-move node-count map's key: from square, to square, then the low 5 bits of the flags.
DWORD MoveCountKey(const TMove& move);

// Words of m_wOptions, as the collection format names them.
enum : WORD {
    PO_NOMIRROR = 0x0001,
    PO_ALLSOLUTIONS = 0x0002,
    PO_ANSWER = 0x0004,
    PO_STOPONDUAL = 0x0008,
    PO_STOPON3SOL = 0x0010,
    PO_USEMAINVARIANTASSORTINDICATIONS = 0x0020,
    PO_NOGLOBREG = 0x0040,
    PO_SAFEMODE = 0x0080,
    PO_MIRRORONLY = 0x0100,
    PO_EXPECTEDSORTWHITEMOVES = 0x0200,
    PO_EXPECTEDSORTWHITEMOVESONLY = 0x0400,
    PO_GUICHECKBESTDEFENCE = 0x0800,
    PO_GUICHECK = 0x1000,
    PO_REQUIRESSYZYGY = 0x2000,
    PO_ALLSOLUTIONSREQUIRESSYZYGY = 0x4000,
    PO_STOPON4SOL = 0x8000,
};

// m_bySolveFlags bit 2: the start position is a TMultithreadedChessboard.
// Nothing reads the bit (the owner of the start position tells its kind) and
// no file or other process sees the byte; InstallStartPosition still writes it
// (5 or 1, the copy for solving 1) so that the byte keeps its documented values.
constexpr BYTE SOLVEFLAG_MULTITHREADED_BOARD = 0x04;
// The Windows "below normal" thread priority that solve threads run at by default.
constexpr int kThreadPriorityBelowNormal = -1;

class TChessProblem {
public:
    // A "#2" problem with an empty start position sized for the machine's physical cores.
    TChessProblem();
    // A private copy for solving: settings, lists and annotations needed by a solve, a plain
    // single-threaded start position, fresh registers. Like every problem it holds no search
    // context: whoever searches attaches one for as long as the search runs.
    TChessProblem(const TChessProblem& source);
    TChessProblem& operator=(const TChessProblem&) = delete;
    ~TChessProblem();

    BYTE GetType() const { return m_byType; }
    // Type 4 (free play) also sets the plies to 255.
    void SetType(BYTE type);
    void SetMateMoves(int n);
    void SetSelfmateMoves(int n);
    void ResetStartPlies() { m_shStartPlies = m_shPlies; }
    std::int32_t GetNumber() const { return m_nNumber; }
    WORD GetOptionFlags() const { return m_wOptions; }
    BYTE GetThreadCount() const { return m_byBoardThreads; }
    TChessboard* GetStartPosition() const { return m_pStartPosition.get(); }
    TChessboard* GetCurrentPosition() const { return m_pCurrentPosition; }
    std::wstring& GetDescription() { return m_description; }
    const std::wstring& GetDescription() const { return m_description; }
    std::map<DWORD, std::uint64_t>& GetMoveCountMap() { return *Run().m_moveCounts; }
    const std::vector<TMove>& GetMarkedMoves() const { return ReadAnalysis().markedMoves; }
    void ClearMarkedMoves();
    // "#n", "s#n" or "" for free play; throws a narrow string for any other type.
    std::wstring GetStipulationText() const;

    // Marks of Black's replies for the defence analysis (moves compared by from, to, promotion).
    void SetMoveMark(const TMove& move, bool bit);
    // A refutation found by the defence analysis at the node: the reply enters the
    // marked-move list with a clear mark, and the refutations-so-far callback is
    // told the reply and its text against the node.
    void ReportRefutation(const TChessboard& node, const TMove& reply);
    bool RemoveMoveIfMarked(const TMove& move);

    // One unit of the solve finished: advances the progress percentage.
    void AdvanceProgress();

    // The white-move set-up found a safe king route against Black's heavy
    // pieces in this solve; every solve start clears it.
    void SetKingRouteMark() { m_bKingRouteMark = 1; }
    void ClearKingRouteMark() { m_bKingRouteMark = 0; }
    bool HasKingRouteMark() const { return m_bKingRouteMark != 0; }
    // Counts one more expected pass for each heuristic combination met for the first time.
    void AddHeuristicsCombination(DWORD mask, DWORD params);

    // The saved user thread count of the multithreaded start position, or 0.
    unsigned GetSavedThreadCount() const;
    bool HasMultithreadedStartPosition() const { return GetMultithreadedStartPosition() != nullptr; }
    // The start position when it is a multithreaded one, or null. Read from its published
    // pointer: a solve's threads ask too (their progress reports), and take it whole.
    TMultithreadedChessboard* GetMultithreadedStartPosition() const
    {
        return m_pMultithreadedStart.load(std::memory_order_acquire);
    }

    // The stored main variant under the current language's name, or null.
    TProblemVariant* FindMainVariant();

    // Adds a "REQUIRES"/"ONLYIFAVAIL" (or, with bAllSolutions, "ALLSOLUTIONSREQUIRES") word;
    // the word is kept as written.
    void AddRequirement(const std::string& word, bool bAllSolutions);

    // The slot that holds the position after a move of a game (the "MOVES:" section) played
    // from a position with the given plies left: the game's positions stay here, linked by
    // their parents, for as long as the problem lives. Slots are allocated on first use;
    // null for plies left of kMaxPlies or more.
    TChessboard* GamePositionSlot(WORD parentPliesLeft);

    // The record of the problem's current (or last) solve (problems/solve_run.h), made on
    // first use; the const read gives the defaults without making it. It stays until the
    // runner starts the next solve of the problem, and the one it replaces lives on until
    // the solve after; after the first use the answer is one load.
    TSolveRun& Run() const
    {
        TSolveRun* made = m_run.Peek();
        return made != nullptr ? *made : MakeRun();
    }
    const TSolveRun& ReadRun() const;
    // Sleeps until the current record's engine-idle flag is raised, woken by its rise, or at most
    // boundMs; true once it is raised. Each look reads the record current then: one replaced
    // meanwhile is freed at the second start after it, and its successor's rise wakes the
    // waiters of another flag, so that one is read at the bound.
    bool WaitUntilEngineIdle(std::uint32_t boundMs) const;
    // What the problem keeps of its analysis between solves (problems/problem_analysis.h),
    // made on first use; the const read gives the defaults without making it.
    TProblemAnalysis& Analysis() const { return m_analysis.Get(); }
    const TProblemAnalysis& ReadAnalysis() const;
    // The analysis record once made, or null; never makes it.
    const TProblemAnalysis* PeekAnalysis() const { return m_analysis.Peek(); }
    // Black's replies marked by the defence analysis, and their marks (kept in step).
    std::vector<TMove>& MarkedMoves() { return Analysis().markedMoves; }
    std::vector<bool>& MarkBits() { return Analysis().markBits; }
    const std::vector<bool>& MarkBits() const { return ReadAnalysis().markBits; }
    // The problem's own heuristics snapshot.
    THeuristicsSettings& SavedHeuristics() { return Analysis().savedHeuristics; }
    const THeuristicsSettings& SavedHeuristics() const { return ReadAnalysis().savedHeuristics; }
    // Marked pieces by their squares; while the second set is empty they are
    // traced from the root, else from the position after the first move.
    std::set<BYTE>& MarkedPieces() { return Analysis().markedPieces; }
    std::set<BYTE>& SecondMarkedPieces() { return Analysis().secondMarkedPieces; }
    const std::set<BYTE>& MarkedPieces() const { return ReadAnalysis().markedPieces; }
    const std::set<BYTE>& SecondMarkedPieces() const { return ReadAnalysis().secondMarkedPieces; }
    // Sea snake: the first moves after which it applies (empty: every first move),
    // the white moves one move pair deeper, and the squares each white man alone
    // contests against the black figures the analysis left open.
    std::set<TMove, TMoveIdentityLess>& SeaSnakeFirstMoves() { return Analysis().seaSnakeFirstMoves; }
    const std::set<TMove, TMoveIdentityLess>& SeaSnakeFirstMoves() const { return ReadAnalysis().seaSnakeFirstMoves; }
    std::set<TMove, TMoveIdentityLess>& SeaSnakeSecondMoves() { return Analysis().seaSnakeSecondMoves; }
    const std::set<TMove, TMoveIdentityLess>& SeaSnakeSecondMoves() const { return ReadAnalysis().seaSnakeSecondMoves; }
    TSeaSnakeTargetSets& SeaSnakeTargetSets() { return Analysis().seaSnakeTargetSets; }
    const TSeaSnakeTargetSets& SeaSnakeTargetSets() const { return ReadAnalysis().seaSnakeTargetSets; }
    // The zugzwang positions by the move that leads to them.
    std::map<TMove, TSolvePositionMapEntry, TMoveIdentityLess>& PositionMap() { return *Analysis().positionMap; }
    // Ticks of the search proper and of each relaxation step first reached in this solve
    // (entry n for step n; the relaxation's time rule reads them).
    std::uint64_t& SearchStartTick() { return Run().nSearchStartTick; }
    std::array<std::uint64_t, 17>& RelaxStepTicks() { return Run().aRelaxStepTick; }
    std::uint64_t SearchStartTick() const { return ReadRun().nSearchStartTick; }
    const std::array<std::uint64_t, 17>& RelaxStepTicks() const { return ReadRun().aRelaxStepTick; }
    // Reply positions that the evaluations of two or more first moves listed.
    TSharedReplyBoards& SharedReplyBoards() { return Run().m_sharedReplyBoards; }
    const TSharedReplyBoards& SharedReplyBoards() const { return ReadRun().m_sharedReplyBoards; }
    // The record of the problem's solving once made, or null; never makes it.
    const TSolveRun* PeekRun() const { return m_run.Peek(); }
    // Makes the given record, filled for a solve that starts now, the problem's
    // current one; of the record before it takes only the user's stop and
    // pause (one pressed between the request and the start stands). The record
    // replaced stays until the next start, for a reader that found it before.
    // The mark of an early return taken by the solve before is cleared. Only
    // while no search of the problem runs.
    TSolveRun& StartSolveRun(std::unique_ptr<TSolveRun> fresh = std::make_unique<TSolveRun>());
    // The user's pause of the whole solve and the resume: the command and the
    // scheduler's state, written into the current record while no start
    // replaces it, so a pause or resume given as a solve starts reaches it.
    void PauseWholeSolve();
    void ResumeWholeSolve();

    // The node counts per first move, allocated (zero) on first use.
    TNodesByMove& NodesByMove();

    // The register of solved sub-problems and the temporary register (bound to this problem),
    // made on first use: a problem of a loaded collection that is never solved or shown
    // does without them. Never null; once made, the answer is one load (searches ask often).
    TChessboardRegister<bool>* GetSolvedSubproblemsRegister() const
    {
        TChessboardRegister<bool>* made = m_solvedRegister.Peek();
        return made != nullptr ? made : MakeSolvedSubproblemsRegister();
    }
    TAggregatedTemporaryChessboardRegister* GetTemporaryRegister() const
    {
        TAggregatedTemporaryChessboardRegister* made = m_temporaryRegister.Peek();
        return made != nullptr ? made : MakeTemporaryRegister();
    }
    // Binds the register of solved sub-problems to the start squares, leaving its files to be
    // read when the problem is shown (m_bRegisterFilesPending). A register not made yet is
    // bound so when it is made: a loaded problem costs no register until it is used.
    void BindSolvedSubproblemsRegisterForDisplay(const BYTE* squares);
    // The registers once made, or null; never makes them.
    TChessboardRegister<bool>* PeekSolvedSubproblemsRegister() const { return m_solvedRegister.Peek(); }
    TAggregatedTemporaryChessboardRegister* PeekTemporaryRegister() const { return m_temporaryRegister.Peek(); }

    // --- members, in the order of the record ---
    // What a problem is known to hold lives here or in one of two records beside
    // it. The current solve's state is its TSolveRun (Run()): the progress, node
    // and finished-worker counters, the engine's idle flag, the scheduler's
    // control block, the user's stop and the heuristics dialog's hold on the
    // time limit, the pending tablebase requests, the move counts, heuristic
    // combinations, king-field and node-count caches, the boards the white-move
    // evaluators share, the census, the required heuristics, the timing words
    // and the solve's mode with its callbacks. What the problem keeps between
    // solves is its TProblemAnalysis (Analysis()): the marked replies and their
    // bits, the heuristics snapshot, the marked pieces, the Sea snake sets, the
    // known mates and the zugzwang positions. The engine's restart callback is
    // one for every problem (SetEngineRestartCallback, engine/runner/engine_entry.h),
    // installed once by the shell. Nothing in the program opens a file for a
    // problem, lends it an engine control slot, reads a quicker-mate refinement
    // byte of it or keeps a heuristics-dialog map in it, so a problem holds none
    // of these.
    BYTE m_byType = 1;
    std::int32_t m_nNumber = 0;
    WORD m_shPlies = 3;
    TStartPositionOwner m_pStartPosition; // a TMultithreadedChessboard when built for more than one thread
    TChessboard* m_pCurrentPosition = nullptr;
    BYTE m_byThreads = 1;
    std::atomic<BYTE> m_byMultithreadingLevels{1}; // as m_byBoardThreads: the window's progress panel reads it
    std::atomic<BYTE> m_byBoardThreads{1}; // a solve may change it while the window reads it
    TMoveList m_answer;
    TMoveList m_expectedWhiteOrder;
    BYTE m_bMirrored = 0;
    WORD m_wOptions = 0;
    signed char m_chThreadsOption = -1;
    signed char m_chThreadsOption2 = -1;
    std::int16_t m_shSchedulerLevelsOption = -1; // -1 none, else 0 to kMaxSchedulerLevels
    std::int16_t m_shLichessLevelsOption = -1;
    std::int32_t m_nGlobRegMBOption = -1;
    BYTE m_bStopRelaxOnFirstSolution = 0;
    std::wstring m_description;
    // The comments that stood between the entry before this one (or the file's start) and this
    // entry, and those after this entry when it was the file's last: a save writes them back
    // around the entry, as the file had them. Empty for a problem not read from a file.
    std::wstring m_commentsBefore;
    std::wstring m_commentsAfter;
    // The window reads it (a reorder of the first-move analysis) while the solve thread sets it.
    std::atomic<BYTE> m_byLastSolveMode{0};
    // The one early return of a solve: set when the single-thread entry returns
    // early at a root with several forcing first moves (a thread-count proposal);
    // the solve's later attempts then go the whole way. Each solve's start clears
    // it (StartSolveRun), so the next solve of the problem may return early once.
    BYTE m_bOneShotPassFlag = 0;
    BYTE m_byRequestedThreads = 0;
    // The solve command the settings are prepared for: 1 one key move, 2 all key
    // moves, 0 by the threads (engine/runner/solve_settings.h).
    BYTE m_bySolveModeRequest = 0;
    WORD m_shGuiCheckCount = 0;
    TMoveList m_foundSolutions;
    std::map<std::int32_t, std::string> m_heuristicOptions; // SH_ bit -> parameter words or "OFF"
    std::set<std::string> m_requires;
    std::set<std::string> m_allSolutionsRequires;
    // Guards the found solutions and the run's heuristic combinations: the solve's workers add to them.
    platform::CriticalSection m_lock;
    TVariantMap m_variants;
    std::atomic<BYTE> m_bySolveFlags{1}; // as m_byBoardThreads
    BYTE m_byKeyLineFile = 255;
    std::int16_t m_shKeyDiagonal = -1; // low byte one end square, high byte the other
private:
    // Held apart so that this header does not pull in the register classes; made on first use.
    TOnFirstUse<TChessboardRegister<bool>> m_solvedRegister;
    TOnFirstUse<TAggregatedTemporaryChessboardRegister> m_temporaryRegister;
    // The squares the solved-sub-problems register is to be bound to when it is made.
    TSquares64 m_deferredSolvedBinding{};
    BYTE m_bSolvedBindingDeferred = 0;
    std::unique_ptr<TChessboard[]> m_pGamePositions; // kMaxPlies slots once a game is played
    TOnFirstUse<TSolveRun> m_run;
    std::unique_ptr<TSolveRun> m_pRetiredRun; // the record the current one replaced
    // The records started so far: a mode override names the record it changed
    // by this count, since a later record may be made where a freed one was.
    // The lock makes a start, and an override's change of the current record,
    // one step each: a start on another thread never falls between the test
    // and the write. The idle wait's looks take it too, so that the record a
    // look reads is not freed under it.
    std::uint64_t m_nRunStarts = 0;
    mutable std::mutex m_runStartLock;
    template <auto Field>
    friend class TSolveModeOverride;
    TOnFirstUse<TProblemAnalysis> m_analysis;
public:
    int m_nThreadPriority = kThreadPriorityBelowNormal;
    std::atomic<BYTE> m_bFullSearch{0}; // searches read it while the heuristics may change it
    std::atomic<BYTE> m_bKingRouteMark{0}; // the solve's threads set it
    BYTE m_bySchedulerLevels = 0;
    BYTE m_bCustomScheduler = 0;
    WORD m_shStartPlies = 3;
    BYTE m_bUseMainVariantAsSortIndications = 0;
    std::set<std::wstring> m_tags;
    TSortIndicationMap m_sortIndications;

    // The node-count cache of the run (problems/node_count_cache.cpp). A hit adds the stored
    // count to the node counter, and with the counted variant then to the measuring node
    // counter as well.
    bool FindNodeCountInCache(const TChessboard& position, DWORD mask, DWORD params);
    bool FindNodeCountInCacheCounted(const TChessboard& position, DWORD mask, DWORD params);
    void StoreNodeCountInCache(const TChessboard& position, DWORD mask, DWORD params, std::uint64_t count);
    void ClearNodeCountCache();

    // Set by TChessboardRegister::SetProblemPosition when the solved-sub-problems files
    // still have to be read; the shell reads them on display and clears it.
    BYTE m_bRegisterFilesPending = 0;

    // --- Solve runner state ---
    bool TrySetSchedulerState(BYTE state, std::int16_t owner) { return Run().m_schedulerState.TrySet(state, owner); }
    bool RestoreSchedulerState(BYTE state, std::int16_t owner) { return Run().m_schedulerState.Restore(state, owner); }

    // After a solve that found a key: the start position with the first key
    // played (its parent the start position, no search context of its own).
    std::unique_ptr<TChessboard> m_pPositionAfterKey;
    using TPositionMapEntry = TSolvePositionMapEntry;

    // Settles the thread count of the next solve (the problem's THREADS value, else the
    // requested count, 0 meaning a thread per physical core) and makes the start position
    // the record for it, keeping its 64 squares; a record already right is kept. The
    // replacement writes the start position, the current position and the thread counts
    // as plain fields: it is made on the thread that reads them for the window (the
    // window's own; a solve that needs another record asks for it there).
    void SetThreadCount(BYTE requested);
    // The thread count SetThreadCount settles for the requested count (1 to 255).
    BYTE SettledThreadCount(BYTE requested) const;
    // The start position is already the record SetThreadCount would make for the
    // requested count: it would change nothing.
    bool HasStartPositionFor(BYTE requested) const;
    // A new start position record for the thread count.
    void CreateStartPosition(BYTE threads, std::uint64_t processors);
    // Calls read with the start position as a reader on another thread takes it (the Find
    // walk on the window's thread while a solve runs): published whole, squares written,
    // and not freed until read returns, however many replacements fall meanwhile; false
    // without a start position. read must take no lock a solve may hold.
    template <class F>
    bool ReadPublishedStartPosition(F&& read) const
    {
        const std::lock_guard lock(m_startPositionFreeLock);
        const TChessboard* start = m_pPublishedStart.load(std::memory_order_acquire);
        return start != nullptr && read(*start);
    }
    // A start position replaced during a solve may still be the one the window
    // shows until the solve reports: it is kept (the last few) rather than freed.
    void RetireStartPosition();

private:
    // Out of line, so that the searches' reads of the record stay one load and a test.
    TSolveRun& MakeRun() const;
    TChessboardRegister<bool>* MakeSolvedSubproblemsRegister() const;
    TAggregatedTemporaryChessboardRegister* MakeTemporaryRegister() const;
    void DeleteStartPosition();
    std::vector<TStartPositionOwner> m_retiredStartPositions;
    // The start position when it is a multithreaded one: published once it is made, withdrawn
    // before it is retired or freed. The owner is replaced in several writes, which a reader
    // on another thread could see half done (the kind of one record, the address of another).
    std::atomic<TMultithreadedChessboard*> m_pMultithreadedStart{nullptr};
    // The start position of either kind, published as the one above.
    std::atomic<const TChessboard*> m_pPublishedStart{nullptr};
    // Held while a start position record is freed and while a reader on another thread
    // reads the published one: a reader slower than two replacements would otherwise
    // read a record already freed.
    mutable std::mutex m_startPositionFreeLock;
    // Makes the record the start position (its problem this one, shown) and publishes it.
    void InstallStartPosition(TStartPositionOwner fresh);
    void CreateRegisters();
};

// Two moves are the same for the problem's move lists when from, to and promotion agree.
inline bool IsSameProblemMove(const TMove& a, const TMove& b) { return IsSameMove(a, b); }

// The temporary register of the position's problem, or none without a problem.
inline TAggregatedTemporaryChessboardRegister* TemporaryRegisterOf(const TChessboard& position)
{
    return position.m_pProblem != nullptr ? position.m_pProblem->GetTemporaryRegister() : nullptr;
}

// The position's problem has no zugzwang entries (its position map is unused or
// empty), or the position has no problem.
inline bool IsZugzwangMapEmpty(const TChessboard& position)
{
    const TChessProblem* problem = position.m_pProblem;
    if (problem == nullptr)
        return true;
    const TProblemAnalysis* analysis = problem->PeekAnalysis();
    return analysis == nullptr || analysis->positionMap.Peek() == nullptr || analysis->positionMap.Peek()->empty();
}
