// One problem of a collection: the unit that the engine solves.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "platform/critical_section.h"
#include "problems/node_count_cache.h"
#include "problems/on_first_use.h"
#include "problems/scheduler_state.h"
#include "problems/sort_indications.h"
#include "problems/variants.h"
#include "problems/worker_failure.h"

struct TSearchContext;
struct TKingFieldSet;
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

// Orders moves by from, to and promotion type, the key that move sets of a problem compare by.
struct TMoveIdentityLess {
    bool operator()(const TMove& a, const TMove& b) const
    {
        if (a.from != b.from)
            return a.from < b.from;
        if (a.to != b.to)
            return a.to < b.to;
        return a.Promotion() < b.Promotion();
    }
};

using TSquares64 = std::array<BYTE, 64>;

// The heuristic settings of a position as a plain value: its squares, SH_ mask and packed
// parameters, the heuristic parameters of its search context and the key line and diagonal of
// its problem. Taken once the settings are known good (accepted in the heuristics dialog, or
// those of a pass that found a mate) and put back into positions of the same problem, but only
// while the problem's start position still has the captured squares.
// Capture and apply read the search context (engine/search/heuristics_settings.h).
struct THeuristicsSettings {
    TSquares64 board{};
    // 0 empty; 1 captured in a solve from the start position; -1 from a later position.
    signed char valid = 0;
    DWORD dwHeuristics = 0;
    DWORD dwHeurParams = 0;
    BYTE bEdgeStrict = 0;
    BYTE bEdgeAlmostStrict = 0;
    BYTE bSurroundedStrict = 0;
    signed char cNearCornerLimit = 0; // squares when positive, king moves when negative
    BYTE nBlockingFigures = 0;
    std::array<BYTE, 8> blockingSquares{};      // where the listed men stood at the capture
    std::array<BYTE, 8> blockingStartSquares{}; // where they stood when the list was made
    BYTE bBlockingListHasBlackPawn = 0;
    BYTE bBlockingListAsGiven = 0;
    BYTE sqKeyFigure = 0xFF;
    BYTE byKeyLineFile = 255;
    std::array<BYTE, 2> keyDiagonal{0xFF, 0xFF};
    WORD usDeferCheckMoves = 0;
    WORD usDeferCheckCompanion = 0;
    BYTE ucRelaxCaptures = 0;
    BYTE bRelaxOnAdvancedPawn = 0;
    BYTE bRelaxExtEdgeOnly = 0;
    BYTE bSkipDeferCheck = 0;
    BYTE bAutomaticRelaxation = 0;
    BYTE bEdgeInclCorner = 0;
    BYTE ucDontLoseAnyFiguresMode = 0;
    BYTE byDontLoseCompanion = 0;
    BYTE bRelaxHeuristics = 0;
    BYTE bHeuristicsFallback = 0;
    BYTE bAllowSecondPass = 0;
    BYTE bApplyUnblockDynamically = 0;
    BYTE bStrictPromoted = 0;
    BYTE nFFMLevel = 0;
    BYTE nFFMRelaxCount = 0;
    BYTE nFFMFirstLevel = 0;
    BYTE bFFMAddCaptures = 0;
    signed char cVerifyHeuristics = -1;
    BYTE bVerifyHeuristics2 = 0;
    BYTE bFFMPreliminary = 0;
    DWORD dwSavedMaskFFM = 0;
    BYTE nRelaxationStep = 0;
    BYTE sqMainDiagonal = 0xFF;
    BYTE sqKeyFigurePinned = 0xFF;
    BYTE bSaveQueenRookGeneral = 0;

    bool IsValid() const { return valid != 0; }
    void Clear() { valid = 0; }
};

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

using TProblemCallback = void (*)(TChessProblem* problem);
// The heuristics request of a solve: the root position with White's first moves; 1 when the
// settings were accepted, anything else cancels the solve.
using THeuristicsRequest = std::int64_t (*)(TChessboard* position, BYTE count, const TMove* moves);
using TEngineRestartCallback = void (*)(TChessProblem* problem, int restartCount);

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
constexpr BYTE SOLVEFLAG_MULTITHREADED_BOARD = 0x04;
// The Windows "below normal" thread priority that solve threads run at by default.
constexpr int kThreadPriorityBelowNormal = -1;
// A material word of "REQUIRES" names men on one board: never more than 32 letters.
constexpr std::size_t kMaxRequiresWordLength = 32;

// Node counts per first move of a solve, and the counts they are compared with.
struct TNodesByMove {
    std::array<std::uint64_t, 300> counts{};
    std::array<std::uint64_t, 300> base{};
};

// What only a solve of a problem reads and writes: the defence analysis's marks,
// the saved heuristics, the marked pieces, the Sea snake sets, the relaxation's
// ticks and the shared reply boards. A problem makes it when a solve (or a
// window that sets or shows such state) first uses it: a loaded problem that is
// never solved does without it.
struct TProblemSolveState {
    std::vector<TMove> markedMoves;
    std::vector<bool> markBits; // one mark per entry of markedMoves
    THeuristicsSettings savedHeuristics;
    std::set<BYTE> markedPieces;
    std::set<BYTE> secondMarkedPieces;
    std::set<TMove, TMoveIdentityLess> seaSnakeFirstMoves;
    std::set<TMove, TMoveIdentityLess> seaSnakeSecondMoves;
    TSeaSnakeTargetSets seaSnakeTargetSets;
    std::uint64_t nSearchStartTick = 0;
    std::array<std::uint64_t, 17> aRelaxStepTick{};
    std::set<TSquares64> sharedReplyBoards;

    // What a copy of the problem for solving takes from the source's state: the saved
    // heuristics and the Sea snake sets; every other field keeps its default.
    void CopyForSolving(const TProblemSolveState& source);
};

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
    TChessboard* GetStartPosition() const { return m_pStartPosition; }
    TChessboard* GetCurrentPosition() const { return m_pCurrentPosition; }
    std::wstring& GetDescription() { return m_description; }
    const std::wstring& GetDescription() const { return m_description; }
    std::map<DWORD, std::uint64_t>& GetMoveCountMap() { return *m_moveCounts; }
    const std::vector<TMove>& GetMarkedMoves() const { return ReadSolveState().markedMoves; }
    void ClearMarkedMoves();
    // "#n", "s#n" or "" for free play; throws a narrow string for any other type.
    std::wstring GetStipulationText() const;

    // Marks of Black's replies for the defence analysis (moves compared by from, to, promotion).
    void SetMoveMark(const TMove& move, bool bit);
    // A refutation found by the defence analysis: the reply enters the marked-move
    // list with a clear mark, and the refutations-so-far callback is told.
    void ReportRefutation(const TMove& reply);
    bool RemoveMoveIfMarked(const TMove& move);

    // One unit of the solve finished: advances the progress percentage.
    void AdvanceProgress();
    // Counts one more expected pass for each heuristic combination met for the first time.
    void AddHeuristicsCombination(DWORD mask, DWORD params);

    // The saved user thread count of the multithreaded start position, or 0.
    unsigned GetSavedThreadCount() const;
    bool HasMultithreadedStartPosition() const { return (m_bySolveFlags & SOLVEFLAG_MULTITHREADED_BOARD) != 0; }

    // The stored main variant under the current language's name, or null.
    TProblemVariant* FindMainVariant();

    // Adds a "REQUIRES"/"ONLYIFAVAIL" (or, with bAllSolutions, "ALLSOLUTIONSREQUIRES") word;
    // throws a narrow string for an empty word or one longer than a board can hold.
    void AddRequirement(const std::string& word, bool bAllSolutions);

    // The slot that holds the position after a move of a game (the "MOVES:" section) played
    // from a position with the given plies left: the game's positions stay here, linked by
    // their parents, for as long as the problem lives. Slots are allocated on first use;
    // null for plies left of kMaxPlies or more.
    TChessboard* GamePositionSlot(WORD parentPliesLeft);

    // The solve-only state (TProblemSolveState), made on first use; the const forms read
    // the defaults without making it. Once made it lives as long as the problem, so a
    // reference stays good.
    TProblemSolveState& SolveState() { return m_solveState.Get(); }
    const TProblemSolveState& ReadSolveState() const;
    // Black's replies marked by the defence analysis, and their marks (kept in step).
    std::vector<TMove>& MarkedMoves() { return SolveState().markedMoves; }
    std::vector<bool>& MarkBits() { return SolveState().markBits; }
    const std::vector<bool>& MarkBits() const { return ReadSolveState().markBits; }
    // The problem's own heuristics snapshot.
    THeuristicsSettings& SavedHeuristics() { return SolveState().savedHeuristics; }
    const THeuristicsSettings& SavedHeuristics() const { return ReadSolveState().savedHeuristics; }
    // Marked pieces by their squares; while the second set is empty they are
    // traced from the root, else from the position after the first move.
    std::set<BYTE>& MarkedPieces() { return SolveState().markedPieces; }
    std::set<BYTE>& SecondMarkedPieces() { return SolveState().secondMarkedPieces; }
    const std::set<BYTE>& MarkedPieces() const { return ReadSolveState().markedPieces; }
    const std::set<BYTE>& SecondMarkedPieces() const { return ReadSolveState().secondMarkedPieces; }
    // Sea snake: the first moves after which it applies (empty: every first move),
    // the white moves one move pair deeper, and the squares each white man alone
    // contests against the black figures the analysis left open.
    std::set<TMove, TMoveIdentityLess>& SeaSnakeFirstMoves() { return SolveState().seaSnakeFirstMoves; }
    const std::set<TMove, TMoveIdentityLess>& SeaSnakeFirstMoves() const { return ReadSolveState().seaSnakeFirstMoves; }
    std::set<TMove, TMoveIdentityLess>& SeaSnakeSecondMoves() { return SolveState().seaSnakeSecondMoves; }
    const std::set<TMove, TMoveIdentityLess>& SeaSnakeSecondMoves() const { return ReadSolveState().seaSnakeSecondMoves; }
    TSeaSnakeTargetSets& SeaSnakeTargetSets() { return SolveState().seaSnakeTargetSets; }
    const TSeaSnakeTargetSets& SeaSnakeTargetSets() const { return ReadSolveState().seaSnakeTargetSets; }
    // Ticks of the search proper and of each relaxation step first reached in this solve
    // (entry n for step n; the relaxation's time rule reads them).
    std::uint64_t& SearchStartTick() { return SolveState().nSearchStartTick; }
    std::array<std::uint64_t, 17>& RelaxStepTicks() { return SolveState().aRelaxStepTick; }
    std::uint64_t SearchStartTick() const { return ReadSolveState().nSearchStartTick; }
    const std::array<std::uint64_t, 17>& RelaxStepTicks() const { return ReadSolveState().aRelaxStepTick; }
    // Reply positions that the evaluations of two or more first moves listed.
    std::set<TSquares64>& SharedReplyBoards() { return SolveState().sharedReplyBoards; }
    const std::set<TSquares64>& SharedReplyBoards() const { return ReadSolveState().sharedReplyBoards; }
    // The solve-only state once made, or null; never makes it.
    const TProblemSolveState* PeekSolveState() const { return m_solveState.Peek(); }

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
    BYTE m_byType = 1;
    std::int32_t m_nNumber = 0;
    WORD m_shPlies = 3;
    TChessboard* m_pStartPosition = nullptr; // owned; a TMultithreadedChessboard when bit 2 of m_bySolveFlags
    TChessboard* m_pCurrentPosition = nullptr;
    BYTE m_byThreads = 1;
    BYTE m_byMultithreadingLevels = 1;
    // Set while a heuristic's nested sub-search runs on this problem.
    BYTE m_bNestedSearch = 0;
    std::atomic<BYTE> m_byBoardThreads{1}; // a solve may change it while the window reads it
    std::atomic<BYTE> m_byFinishedWorkers{0}; // written by the solve, read by the progress panel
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
    BYTE m_byLastSolveMode = 0;
    // Set when a solve of this problem has once returned early at a root with
    // several forcing first moves; a later solve then goes the whole way.
    BYTE m_bEarlyReturnTaken = 0;
    BYTE m_byRequestedThreads = 0;
    TOnFirstUse<std::map<DWORD, std::uint64_t>> m_moveCounts;
    WORD m_shGuiCheckCount = 0;
    TMoveList m_foundSolutions;
    std::FILE* m_pFile = nullptr;
    TOnFirstUse<std::map<std::pair<TSquares64, WORD>, BYTE>> m_knownMates;
    std::map<std::int32_t, std::string> m_heuristicOptions; // SH_ bit -> parameter words or "OFF"
    std::set<std::string> m_requires;
    std::set<std::string> m_allSolutionsRequires;
    void* m_pEngineControlSlot = nullptr;
    std::atomic<std::int16_t> m_shPendingTablebaseRequests{0};
    BYTE m_bTimeLimitOff = 0;
    TOnFirstUse<std::set<std::pair<DWORD, DWORD>>> m_heuristicCombinations;
    platform::CriticalSection m_lock;
    TVariantMap m_variants;
    BYTE m_bUserStop = 0;
    BYTE m_bOneShotPassFlag = 0;
    TSchedulerState m_schedulerState;
    // The node counters: every solving thread adds to them, so they share a
    // cache line only with members that no search reads (up to the next
    // aligned member).
    alignas(platform::kCacheLineSize) std::atomic<std::uint64_t> m_nNodes{0};
    std::atomic<std::uint64_t> m_nNodes2{0};
    std::atomic<BYTE> m_bEngineIdle{1};
    // Node counts per first move and their base, allocated when a solve first counts
    // (4.8 KB that a loaded problem does not need).
    std::unique_ptr<TNodesByMove> m_pNodesByMove;
    // Progress figures: written once per first move, read by the shell only.
    std::atomic<std::uint64_t> m_nProcessed{0};
    std::uint64_t m_nProgressPasses = 1;
    BYTE m_byProgressMoves = 1;
    std::atomic<float> m_fProgressPercent{0.0f};
    alignas(platform::kCacheLineSize) std::atomic<BYTE> m_bySolveFlags{1}; // as m_byBoardThreads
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
    TOnFirstUse<TProblemSolveState> m_solveState;
public:
    TOnFirstUse<std::set<TSquares64>> m_evaluatorPositions;
    int m_nThreadPriority = kThreadPriorityBelowNormal;
    DWORD m_dwRequiredHeuristics = 0;
    std::array<BYTE, 10> m_census{};
    std::atomic<BYTE> m_bFullSearch{0}; // searches read it while the heuristics may change it
    // While set, the first deeper tries of Black's reply ordering search at
    // most four plies. It is an option byte copied from the settings at each
    // solve, but no setting is named for it, so it stays 0 (no cap).
    BYTE m_bRestrictedMode = 0;
    // The white-move pre-evaluation found a safe route for the white king;
    // cleared at each solve's start. No white node's rules read it: the
    // black-reply ordering's king-route rule reads the position's own route
    // mark (kMarkKeyField, board/position_flags.h), which the pre-evaluation
    // sets with this one.
    std::atomic<BYTE> m_bKingRouteMark{0};
    void SetKingRouteMark() { m_bKingRouteMark.store(1, std::memory_order_relaxed); }
    void ClearKingRouteMark() { m_bKingRouteMark.store(0, std::memory_order_relaxed); }
    BYTE m_bySchedulerLevels = 0;
    BYTE m_bCustomScheduler = 0;
    // Set when the white-move pre-evaluation judges scheduler levels not worth
    // their threads for this solve; cleared when a solve starts. Written by one
    // search thread while the nodes of others read it.
    std::atomic<BYTE> m_bSchedulerOff{0};
    // The first error of a solving thread, reported when the solve ends.
    TWorkerFailure m_workerFailure;
    BYTE m_bDefenceAnalysis = 0;
    // The defence analysis stops at the first refutation (started by the plain
    // solve command, not by the all-solutions one).
    BYTE m_bFirstRefutationMode = 0;
    std::int16_t m_shDefencePlies = 0;
    // 1 while a solve runs from a later position, one reached by moves from the
    // start position; the searches then also look at the moves behind the root.
    BYTE m_bHasMoveHistory = 0;
    BYTE m_bOwnProgressCount = 0;
    WORD m_shStartPlies = 3;
    BYTE m_bQuickerMateRefinement = 1;
    BYTE m_bUseMainVariantAsSortIndications = 0;
    // The white king's field sets, keyed by the placement of the other men
    // (engine/heuristics/king_field_sets.h). Entries are immutable versions:
    // an extension or a new store replaces the pointer, and readers keep the
    // version they were given alive.
    TOnFirstUse<std::map<TSquares64, std::shared_ptr<const TKingFieldSet>>> m_kingFieldCache;
    // Pieces named by heuristic parameters, traced to their current squares.
    TOnFirstUse<std::map<BYTE, BYTE>> m_pieceMap;
    TOnFirstUse<std::set<TMove, TMoveIdentityLess>> m_rootMoveSet;
    std::set<std::wstring> m_tags;
    // Data kept by the heuristics dialog: an empty map until it is first used.
    TOnFirstUse<std::map<std::wstring, std::wstring>> m_pHeuristicsDialogData;
    TSortIndicationMap m_sortIndications;
    TOnFirstUse<TSortIndicationMap> m_effectiveSortIndications; // of the solve running
    std::uint64_t m_nSolveStartTick = 0;
    std::uint64_t m_nPassStartTick = 0;
    void* m_pTiming = nullptr;
    TProblemCallback m_pfnSolutionsSoFar = nullptr;
    TProblemCallback m_pfnRefutationsSoFar = nullptr;
    THeuristicsRequest m_pfnAskHeuristics = nullptr;
    TEngineRestartCallback m_pfnEngineRestarted = nullptr;
    TOnFirstUse<TNodeCountCache> m_nodeCountCache;

    // The node-count cache (problems/node_count_cache.cpp). A hit adds the stored count to the
    // node counter, and with the counted variant then to the measuring node counter as well.
    bool FindNodeCountInCache(const TChessboard& position, DWORD mask, DWORD params);
    bool FindNodeCountInCacheCounted(const TChessboard& position, DWORD mask, DWORD params);
    void StoreNodeCountInCache(const TChessboard& position, DWORD mask, DWORD params, std::uint64_t count);
    void ClearNodeCountCache();

    // Flags of the solve runner and the searches; zero on a new problem.
    BYTE m_bMirrorPass = 0;            // the regression test's mirror pass runs
    // The closing pass without heuristics runs after the heuristic passes; a solve
    // in quick mode clears it, the automatic choice may set it again, and the
    // relaxation of the first-move workers sets it from several threads.
    std::atomic<BYTE> m_bPassWithoutHeuristics{1};
    BYTE m_bSolveCancelled = 0; // the user cancelled the heuristics of the solve
    // Set while the heuristics dialog of a solve is open: its time limit waits for the user.
    std::atomic<BYTE> m_bHeuristicsDialogOpen{0};
    // The heuristics saved from the earlier solve were written back into that later position.
    BYTE m_bSettingsReapplied = 0;
    // Set by TChessboardRegister::SetProblemPosition when the solved-sub-problems files
    // still have to be read; the shell reads them on display and clears it.
    BYTE m_bRegisterFilesPending = 0;

    // --- Solve runner state ---
    bool TrySetSchedulerState(BYTE state, std::int16_t owner) { return m_schedulerState.TrySet(state, owner); }
    bool RestoreSchedulerState(BYTE state, std::int16_t owner) { return m_schedulerState.Restore(state, owner); }

    // Shared block of found key moves (null when the pool had none free):
    // byte 0 reserve counter, byte 1 published count, byte 2 in use, moves from byte 4.
    BYTE* m_pFoundKeyMoveBlock = nullptr;
    BYTE m_bThreadProposalMade = 0;
    // After a solve that found a key: the start position with the first key
    // played (its parent the start position, no search context of its own).
    std::unique_ptr<TChessboard> m_pPositionAfterKey;
    // The shell's solve command: 1 one key move, 2 all key moves, 0 by the threads.
    BYTE m_bySolveModeRequest = 0;
    std::atomic<BYTE> m_bRelaxationStopped{0};
    struct TPositionMapEntry {
        std::array<BYTE, sizeof(TChessboard)> position{};
        std::array<BYTE, 24> evaluation{};
    };
    TOnFirstUse<std::map<TMove, TPositionMapEntry, TMoveIdentityLess>> m_positionMap;

    // A new start position record for the thread count (the solve settings make it).
    void CreateStartPosition(BYTE threads, std::uint64_t processors);
    // A start position replaced during a solve may still be the one the window
    // shows until the solve reports: it is kept (the last few) rather than freed.
    void RetireStartPosition();

private:
    TChessboardRegister<bool>* MakeSolvedSubproblemsRegister() const;
    TAggregatedTemporaryChessboardRegister* MakeTemporaryRegister() const;
    void DeleteStartPosition();
    struct TRetiredPosition {
        TChessboard* position;
        bool bMultithreaded;
    };
    std::vector<TRetiredPosition> m_retiredStartPositions;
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
    return problem == nullptr || problem->m_positionMap.Peek() == nullptr || problem->m_positionMap.Peek()->empty();
}
