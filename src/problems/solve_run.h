// The record of one solve of a problem: what the runner, the searches and the
// shell's progress and callbacks share while a solve runs, apart from the
// problem itself (its positions, stipulation, options and results) and what
// the problem keeps of its analysis between solves (problems/problem_analysis.h).
// Every solve of the problem (the whole problem, a later position, a defence
// analysis) starts with a fresh one that the runner fills with what the solve
// asks for (engine/runner/solve_run_start.h) and hands to the problem
// (TChessProblem::StartSolveRun); the problem holds its current one behind one
// pointer, made on first use otherwise: a loaded problem that is never solved
// does without it. The last record stays the problem's after its solve, for
// the shell to read the solve's figures.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>
#include <vector>

#include "board/chessboard.h"
#include "board/square_lists.h"
#include "platform/program_settings.h"
#include "platform/system_info.h"
#include "problems/found_key_move_block.h"
#include "problems/node_count_cache.h"
#include "problems/on_first_use.h"
#include "problems/problem_analysis.h"
#include "problems/scheduler_state.h"
#include "problems/solve_counters.h"
#include "problems/sort_indications.h"
#include "problems/user_commands.h"
#include "problems/worker_failure.h"

class TChessProblem;
struct TKingFieldSet;
struct TSolveRun;

// What a call of the solutions callback tells: keys found (the problem's list
// of found keys holds them all), or, a call without text, that the display of
// the keys found so far is to be reset (sent when a solve ends).
enum class TSolutionsNotice : BYTE { KeysFound, WithoutText };
using TProblemCallback = void (*)(TChessProblem* problem, TSolutionsNotice notice);
// A refutation the defence analysis found: the reply and its move text, written
// against the node the reply was found at (the moving man and the capture as the
// node has them, no check or mate mark).
using TRefutationCallback = void (*)(TChessProblem* problem, const TMove& reply, const char* text);
// The heuristics request of a solve: the root position with White's first moves; 1 when the
// settings were accepted, anything else cancels the solve.
using THeuristicsRequest = std::int64_t (*)(TChessboard* position, BYTE count, const TMove* moves);

// The men of the start position as a solve counts them when it starts:
// pieces (men other than pawns, kings included) and pawns, of both sides, of
// White and of Black, all men by side, and Black's queens on the position
// solved (which may be a later one than the position counted).
struct TStartCensus {
    BYTE pieces = 0;
    BYTE pawns = 0;
    BYTE whitePieces = 0;
    BYTE whitePawns = 0;
    BYTE blackPieces = 0;
    BYTE blackPawns = 0;
    BYTE men = 0;
    BYTE whiteMen = 0;
    BYTE blackMen = 0;
    BYTE blackQueens = 0;
};

// The settings of "options.ini" that the searches read, as they stood when the
// solve's record started: a change made while a solve runs reaches the next one.
struct TSolveSettings {
    // Percent of physical memory; 0 keeps the precalculated data out of the search.
    std::uint8_t maxMemRatioForPrecalculatedData = engine_settings::defaults::MaxMemRatioForPrecalculatedData;
    // Negative: the online tablebase is not asked (unless the problem asks for it).
    std::int16_t lichessLevels = engine_settings::defaults::LichessLevels;
    bool letAnalyzeTheSameMoveInTwoThreads = engine_settings::defaults::LetAnalyzeTheSameMoveInTwoThreads;
    bool tryRelaxSpecialHeuristicsLog = engine_settings::defaults::TryRelaxSpecialHeuristicsLog;
    // The solve and each of its first-move workers write their analysis logs.
    bool logMoves = engine_settings::defaults::LogMoves;

    // The settings as they stand now.
    static TSolveSettings Current()
    {
        return {engine_settings::MaxMemRatioForPrecalculatedData.load(), engine_settings::LichessLevels.load(),
                engine_settings::LetAnalyzeTheSameMoveInTwoThreads.load(),
                engine_settings::TryRelaxSpecialHeuristicsLog.load(), engine_settings::LogMoves.load()};
    }
};

// The solve's mode: the shell's callbacks and what kind of solve runs, as the
// solve's request asked for them (engine/runner/solve_run_start.h). The record
// takes it when it is made and holds it read-only while the solve runs; only
// the scoped overrides below change a field, for their length on the thread
// that searches the problem.
struct TSolveMode {
    TProblemCallback m_pfnSolutionsSoFar = nullptr;
    TRefutationCallback m_pfnRefutationsSoFar = nullptr;
    THeuristicsRequest m_pfnAskHeuristics = nullptr;
    BYTE m_bDefenceAnalysis = 0;
    // The defence analysis stops at the first refutation (started by the plain
    // solve command, not by the all-solutions one).
    BYTE m_bFirstRefutationMode = 0;
    std::int16_t m_shDefencePlies = 0;
    // 1 while a solve runs from a later position, one reached by moves from the
    // start position; the searches then also look at the moves behind the root.
    BYTE m_bHasMoveHistory = 0;
    BYTE m_bMirrorPass = 0; // the regression test's mirror pass runs
};

// For its length, one field of the mode of the problem's current record
// stands at the value given; what stood before is put back into that record
// at the end, while it is still the current one. A record started meanwhile
// (on any thread) keeps the mode its own request gave: one solve's value never
// reaches the next. The record it replaced keeps the value of the scope: it is
// read only by a reader that found it before the start, which a write at the
// end would race with. Made and ended on the thread that searches the
// problem: the solve's own, or the window's between solves.
template <auto Field>
class TSolveModeOverride {
public:
    using TValue = std::remove_reference_t<decltype(std::declval<TSolveMode&>().*Field)>;
    TSolveModeOverride(TChessProblem& problem, TValue value);
    ~TSolveModeOverride();
    TSolveModeOverride(const TSolveModeOverride&) = delete;
    TSolveModeOverride& operator=(const TSolveModeOverride&) = delete;

private:
    TChessProblem& m_problem;
    // The record whose field stands at the value, by the problem's count of
    // records started; only it gets the saved value back.
    std::uint64_t m_nRecordStart = 0;
    TValue m_saved{};
};
// The searches of a defence analysis run in the analysis' mode.
using TDefenceAnalysisOverride = TSolveModeOverride<&TSolveMode::m_bDefenceAnalysis>;
// Keys found are told to no one (null) or to another callback.
using TSolutionsCallbackOverride = TSolveModeOverride<&TSolveMode::m_pfnSolutionsSoFar>;
// The heuristics request is not asked (null) or asked through another callback.
using THeuristicsRequestOverride = TSolveModeOverride<&TSolveMode::m_pfnAskHeuristics>;
extern template class TSolveModeOverride<&TSolveMode::m_bDefenceAnalysis>;
extern template class TSolveModeOverride<&TSolveMode::m_pfnSolutionsSoFar>;
extern template class TSolveModeOverride<&TSolveMode::m_pfnAskHeuristics>;

// The boards that the evaluations of two or more different first moves
// listed: the first-move preparation adds them at the root of the solve,
// on the solve's own thread before any worker of it exists; from then on
// the evaluators below the root only look boards up. Most problems never
// get one: the set is made on the first addition.
class TSharedReplyBoards {
public:
    void Add(const TSquares64& board) { m_boards->insert(board); }
    bool IsEmpty() const
    {
        const std::set<TSquares64>* boards = m_boards.Peek();
        return boards == nullptr || boards->empty();
    }
    bool Contains(const TSquares64& board) const
    {
        const std::set<TSquares64>* boards = m_boards.Peek();
        return boards != nullptr && boards->count(board) != 0;
    }
    // The set, or null before the first addition; never makes it.
    const std::set<TSquares64>* Peek() const { return m_boards.Peek(); }

private:
    TOnFirstUse<std::set<TSquares64>> m_boards;
};

struct TSolveRun {
    // --- The settings the solve reads, taken when the record is made (a copy for
    // solving takes its source's); read only once the solve has started ---
    const TSolveSettings& Settings() const { return m_settings; }

    // --- The clocks the relaxation's time rule reads (milliseconds) ---
    // The solve's start: a step stamp older than it is an earlier solve's.
    std::uint64_t m_nSolveStartTick = 0;
    // The start of the search proper, of the current pass: the time rule measures from it.
    std::uint64_t nSearchStartTick = 0;
    // Entry n: when relaxation step n was first reached in this solve.
    std::array<std::uint64_t, 17> aRelaxStepTick{};
    // Both stamps the time rule measures from at the tick: the engine entry and
    // the solve entries at their starts, the heuristics dialog and the Find
    // walk's heuristic test before they relax (time spent before is not counted).
    void RestartTimeRuleClock(std::uint64_t tick) { m_nSolveStartTick = nSearchStartTick = tick; }

    // The engine entry caller's pause total (milliseconds the solve waited on
    // the user), or null; the entry adds to it through its own pointer. Nothing
    // reads it here: the heuristics dialog adds to the total the caller passed.
    std::atomic<std::uint64_t>* m_pTiming = nullptr;

    // --- The solve's mode (the callbacks among it), as its request asked ---
    const TSolveMode& Mode() const { return m_mode; }
    // A solve the shell drives ends its later-position and defence-analysis
    // modes when it ends, so that the window reads a record without them.
    void EndDrivenModes()
    {
        m_mode.m_bHasMoveHistory = 0;
        m_mode.m_bDefenceAnalysis = 0;
    }

    // --- The runner's marks of the solve ---
    // Set by a solve from a later position that counts the progress itself, so
    // that AdvanceProgress leaves the count to it. That solve counts none of its
    // own (its passes advance the problem's count), so nothing sets it: 0.
    BYTE m_bOwnProgressCount = 0;
    // Set while a heuristic's nested sub-search runs on this problem; the
    // first-move drivers' lone-queen rule reads it. Nothing sets it, so it stays
    // 0: those drivers run only from the engine entry, never inside a
    // heuristic's sub-search.
    BYTE m_bNestedSearch = 0;
    // While set, the first deeper tries of Black's reply ordering search at
    // most four plies. Nothing sets it, so it stays 0 (no cap).
    BYTE m_bRestrictedMode = 0;
    // SH_ bits the prepared start position of the pass must keep.
    DWORD m_dwRequiredHeuristics = 0;
    // Men of the start position as the solve counted them.
    TStartCensus m_census{};
    TOnFirstUse<TSortIndicationMap> m_effectiveSortIndications; // of the solve running

    // --- The user's commands: the stop, the heuristics declined, the heuristics dialog ---
    // The stop is the one thing a record takes from the record before it (a
    // stop pressed between the request and the start stands).
    TUserCommands m_userCommands;

    // --- The runner's flags ---
    // The closing pass without heuristics runs after the heuristic passes; a solve
    // in quick mode clears it, the automatic choice may set it again, and the
    // relaxation of the first-move workers sets it from several threads.
    std::atomic<BYTE> m_bPassWithoutHeuristics{1};
    // The heuristics saved from the earlier solve were written back into that later position.
    BYTE m_bSettingsReapplied = 0;
    BYTE m_bThreadProposalMade = 0;
    std::atomic<BYTE> m_bRelaxationStopped{0};
    // Set when the white-move pre-evaluation judges scheduler levels not worth
    // their threads for this solve; cleared when a solve starts. Written by one
    // search thread while the nodes of others read it.
    std::atomic<BYTE> m_bSchedulerOff{0};
    // The first error of a solving thread, reported when the solve ends.
    TWorkerFailure m_workerFailure;
    std::atomic<std::int16_t> m_shPendingTablebaseRequests{0};
    // The shared block of found key moves of an all-solutions pass, lent by
    // the engine entry's pool (null otherwise, or when the pool had none
    // free). Set and cleared on the solve's thread while no worker runs.
    TFoundKeyMoveBlock* m_pFoundKeyMoveBlock = nullptr;

    // --- The solve's caches ---
    TOnFirstUse<std::map<DWORD, std::uint64_t>> m_moveCounts;
    TOnFirstUse<std::set<std::pair<DWORD, DWORD>>> m_heuristicCombinations;
    TSharedReplyBoards m_sharedReplyBoards;
    // The white king's field sets, keyed by the placement of the other men
    // (engine/heuristics/sea_snake/king_field_sets.h). Entries are immutable versions:
    // an extension or a new store replaces the pointer, and readers keep the
    // version they were given alive.
    TOnFirstUse<std::map<TSquares64, std::shared_ptr<const TKingFieldSet>>> m_kingFieldCache;
    TOnFirstUse<TNodeCountCache> m_nodeCountCache;

    // The control block every node polls.
    TSchedulerState m_schedulerState;
    // The engine's counters: nodes, the engine's idle state, the finished
    // first-move workers, the nodes per first move and the progress figures.
    TSolveCounters m_counters;

    TSolveRun() = default;
    // A record for a solve that runs in the mode given.
    explicit TSolveRun(const TSolveMode& mode) : m_mode(mode) {}
    TSolveRun(const TSolveRun&) = delete;

    // The scheduler's state as a solve's root starts: normal, a stop for all
    // while the user's stop stands, or else a pause for all while the user's
    // pause of the whole solve stands (pressed once the solve was asked for,
    // neither is lost to the engine's start). The window writes a command
    // before the state it asks for, so the state is set again until the
    // commands read before and after setting it agree: a command written
    // meanwhile is never overwritten by the state of the one before.
    void StartScheduler()
    {
        bool bStop = m_userCommands.IsStopRequested();
        bool bPause = m_userCommands.IsPauseRequested();
        for (;;) {
            if (bStop)
                m_schedulerState.StopAll();
            else if (bPause)
                m_schedulerState.Set(SCHEDULER_PAUSE, kAllBranches);
            else
                m_schedulerState.SetNormal();
            const bool bStopNow = m_userCommands.IsStopRequested();
            const bool bPauseNow = m_userCommands.IsPauseRequested();
            if (bStopNow == bStop && bPauseNow == bPause)
                return;
            bStop = bStopNow;
            bPause = bPauseNow;
        }
    }
    TSolveRun& operator=(const TSolveRun&) = delete;

    // What a copy of the problem for solving takes from the source's run: the solutions
    // and heuristics callbacks and the clocks, the mode of a solve from a later position, the scheduler's state, the
    // progress figures and the caches that carry over; every other field keeps its default
    // (the engine idle).
    void CopyForSolving(const TSolveRun& source);

private:
    template <auto Field>
    friend class TSolveModeOverride;

    TSolveSettings m_settings = TSolveSettings::Current();
    TSolveMode m_mode;
};
