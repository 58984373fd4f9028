#include "board/move_marks.h"
#include "engine/runner/solve_entry.h"
#include "engine/runner/node_services_install.h"
#include "engine/search/nodes/root_services.h"
#include "engine/heuristics/selection/first_move_preparation.h"
#include "engine/heuristics/relaxation/relax_special_heuristics.h"
#include "engine/forcedmate/ffm_pass.h"

#include <algorithm>
#include <optional>
#include <string>

#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "engine/engine_settings.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/nodes/post_move_heuristics.h"
#include "engine/search/pinned_rook_try.h"
#include "engine/heuristics/selection/heuristics_catalogue.h"
#include "engine/search/problem_records.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "platform/critical_section.h"
#include "platform/invariant_check.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/collection_reader.h"
#include "board/special_heuristics.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/aggregated_register.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/search/node_hooks.h"
#include "engine/search/analysis_log.h"
#include "engine/search/nodes/black_node_log.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/key_square_search.h"
#include "engine/search/nodes/move_list_routines.h"
#include "engine/search/probes/register_key_search.h"
#include "registers/global/position_type.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/heuristics_settings.h"
#include "engine/search/pinned_rook_try_state.h"
#include "engine/search/solve_run_services.h"

using enum TSearchResult;

namespace {

constexpr DWORD kEdgeOrSurrounded = SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED;

platform::CriticalSection g_csHeuristicsSnapshot{4000};

} // namespace

namespace {

// ---- Small helpers. ----

bool IsMoveListed(const TMoveVector& list, const TMove& move)
{
    return std::any_of(list.begin(), list.end(), [&](const TMove& m) { return IsSameMove(m, move); });
}

void AppendUnlessPresent(TMoveVector& list, const TMove& move)
{
    if (!IsMoveListed(list, move))
        list.push_back(move);
}

// Removes from the first-move list (and its result bytes) every move of the solution list.
void RemoveListedMoves(const TMoveVector& solutions, TMove* moves, TSearchResult* results, int& count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (IsMoveListed(solutions, moves[i]))
            continue;
        moves[kept] = moves[i];
        if (results != nullptr)
            results[kept] = results[i];
        ++kept;
    }
    count = kept;
}

// First moves the pre-evaluation marked forcing (kMoveMarkedForcing) and gave an order key.
int CountForcingFirstMoves(const TMove* moves, int count)
{
    return static_cast<int>(std::count_if(moves, moves + count, [](const TMove& m) { return (m.flags & kMoveMarkedForcing) != 0 && m.key != 0; }));
}

// Is the reply position G (White to move) settled as mated by what is known
// already or by a short mate test? The logging solve also asks the register
// of a later position whatever its plies at start; the plain solve asks it
// only above 9 plies at start, as its black node does.
template <bool Log>
bool IsReplyAnswered(TChessboard& G)
{
    const TSearchContext* X = G.m_pSearchContext;
    const WORD plies = G.m_shPliesLeft;
    const TSolveRun* run = X->m_runBinding.Run();
    const bool bAnyStartPlies = Log && run != nullptr && run->Mode().m_bHasMoveHistory != 0;
    const bool bRegister = (bAnyStartPlies || G.m_shPliesAtStart > 9) &&
                           (plies >= 3 || (X->m_quickerMateState.QuickerMateExtraGainInForce())) &&
                           AgreesWithRegisterKey(G);
    if (bRegister && shortmates::ProbeMainTable(G, plies, 0xFFFF) == SEARCH_MATE)
        return true;
    TMove key;
    FindKeyMoveByRegisterLookup(G, key);
    if (key.from != 0 || key.to != 0)
        return true;
    if (IsMateInOne(G))
        return true;
    if (plies >= 2) {
        if (plies <= 3) {
            if (IsMateInTwo(G))
                return true;
        } else {
            TChessboard copy = G;
            copy.m_shPliesLeft = 3;
            if (IsMateInTwo(copy))
                return true;
        }
    }
    return plies >= 4 && IsMateInThree(G);
}

// Pass 0: the move (played on S, Black to move) is a key when every legal
// reply is answered without a search.
// The post-move cuts of a first move: the plain solve takes the white node's
// form, the logging solve the refutation and root-filter nodes' form (which
// keeps the sweeping rook inside a white-move pre-evaluation).
template <bool Log>
inline constexpr TPostMoveCaller kPreTestCaller = Log ? TPostMoveCaller::RefutationOrRootFilter : TPostMoveCaller::WhiteNode;

template <bool Log>
bool IsKeyByQuickDecision(TChessboard& S)
{
    return AreAllRepliesAnswered(S, [](TChessboard& G) { return IsReplyAnswered<Log>(G); });
}

} // namespace

bool IsSkippedByPreTests(const TChessboard& R, TChessboard& S, const TMove& move, BYTE pass, bool bSetAsideSeparatedBishop,
                         DWORD* pCutReason, TPostMoveCaller caller)
{
    // The heuristic rows are the post-move tests in the caller's form (the
    // lost-figure mark of SH_DONTLOSEANYFIGURES included).
    if (pass == 1 && (R.m_dwSpecialHeuristics & kPostMoveHeuristics) && ApplyFirstMovePreTests(S, R, pCutReason, caller))
        return true;
    if (S.m_dwSpecialHeuristics & SH_SEASNAKE) {
        ClearKeyFigureAndFFMHeuristics(S);
        if (!IsMoveInSeaSnakeSet(S, move))
            return true;
    }
    if ((S.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) && S.m_byPassMode == 1 && bSetAsideSeparatedBishop)
        blacknode::TrySetAsideSeparatedBishop(S);
    return false;
}


namespace {

// What the root's first-move loop keeps between passes.
struct TFirstMoves {
    TMove moves[kMaxMoves];
    TSearchResult results[kMaxMoves];
    int count = 0;
};

// Closes the context's analysis log on every way out of a logging solve.
template <bool Log>
struct TMovesLogScope {
    TSearchContext& X;
    ~TMovesLogScope()
    {
        if constexpr (Log)
            X.CloseMovesLog();
    }
};

// Black's search of the first move's position, and the log of a first move
// that a pre-test skipped.
template <bool Log>
TSearchResult SearchFirstMoveReplies(TChessboard& S)
{
    if constexpr (Log)
        return FindBlackDefenceWithLog(S);
    else
        return FindBlackDefence(S);
}

template <bool Log>
void LogSkippedFirstMove(TChessboard& S, DWORD cutReason)
{
    if constexpr (Log) {
        if (cutReason != 0) {
            S.m_pSearchContext->m_analysisLog.NoteDoubtfulReason(static_cast<std::int32_t>(cutReason));
            LogResultToMovesLogger(S, SEARCH_DOUBTFUL);
        }
    }
}

} // namespace

bool SwapKingOnEdgeForSurroundedKing(TChessboard& board)
{
    const TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || X->m_forcedMateState.SurroundedKingSwapKeptOff() != 0)
        return false;
    if (!(board.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) || X->m_heuristicParams.EdgeStrict() == 0)
        return false;
    if (board.m_nWhiteQueens != 1 || board.m_nWhiteBishops != 1 || board.m_nWhiteRooks != 0 || board.m_nWhiteKnights != 0)
        return false;
    board.m_dwSpecialHeuristics = (board.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_KEEPKINGONTHEEDGE)) | SH_ASSERTBLACKKINGSURROUNDED;
    board.m_dwHeurParams = ComputeHeurParams(board);
    return true;
}

void RememberSolvedRoot(TChessProblem& problem, const TChessboard& position)
{
    if (position.m_pSearchContext == nullptr)
        return;
    TCriticalSectionLock lock(g_csHeuristicsSnapshot);
    THeuristicsSettings& snapshot = problem.SavedHeuristics();
    // The levels compare as signed bytes: a record of the start position (1)
    // ranks above one of a later position (-1), which never replaces it.
    const signed char level = problem.Run().Mode().m_bHasMoveHistory ? -1 : 1;
    const signed char held = snapshot.valid;
    const bool bOtherBoard = !std::equal(snapshot.board.begin(), snapshot.board.end(), position.m_aBoard);
    if (held == 0 || held < level || (held == level && bOtherBoard))
        CaptureFromPosition(snapshot, position, problem.Run().Mode().m_bHasMoveHistory);
}

namespace {

// A solve of the root (White to move), step by step: the root and its problem
// start afresh, the first moves are listed and pre-evaluated, the guards and
// shortcuts run, then up to three passes search the first moves. The logging
// twin writes each first move and the results below it to the thread's
// analysis log.
template <bool Log>
class TRootSolve {
public:
    TRootSolve(TChessboard& root, WORD plies, TMoveVector& solutions, const TSolveOptions& options)
        : R(root), X(*root.m_pSearchContext), m_logScope{X}, Q(*root.m_pProblem), m_reg(Q.GetTemporaryRegister()),
          m_plies(plies), m_solutions(solutions), m_options(options), m_bLater(Q.Run().Mode().m_bHasMoveHistory != 0),
          m_bFresh(engine_settings::ClearRegisterOnStartSolving && options.bFreshStart),
          m_startPlies(Q.m_pStartPosition != nullptr ? Q.m_pStartPosition->m_shPliesAtStart : root.m_shPliesAtStart)
    {
    }
    TRootSolve(const TRootSolve&) = delete;
    TRootSolve& operator=(const TRootSolve&) = delete;

    // The root's move list lives in this frame: the context does not point at it afterwards.
    ~TRootSolve()
    {
        if (m_bListPublished) {
            X.m_plyMoves.ForgetMoves(m_plies);
        }
    }

    // The root and its problem start afresh; the global register's use is decided.
    void StartRootAfresh()
    {
        if (R.m_shPliesLeft == R.m_shPliesAtStart) {
            if (!m_bLater)
                X.ResetSearchState(true);
            X.m_placement.SetRoot(&R);
        }
        if (m_reg != nullptr) {
            if (m_bFresh)
                m_reg->Clear(0, false);
            m_reg->ResizeBuckets(RegisterBucketsForPlies(m_startPlies), true);
        }
        ClearFoundKeyMoves(Q);
        // The king-route mark of an earlier solve's pre-evaluation is the problem's: each solve starts it clear.
        Q.ClearKingRouteMark();
        // The relaxation marker: no swap of the unblock and key-figure heuristics is pending.
        X.m_choiceState.SetSwapFigureHeuristics(0);
        R.m_shPliesLeft = m_plies;
        R.m_byPassMode = m_options.nStartPass;
        Q.Run().StartScheduler();
        Q.Run().m_counters.ClearFinishedWorkers();
        X.m_placement.SetBranchId(0);
        X.m_levelWorker.SetThreadCap(1);
        m_bRoot = R.IsRoot();
        // The context keeps the mask the solve started with: the promoted-figure verdicts read its sweeping-rook bit.
        if (m_bRoot)
            X.m_solveFlags.NoteSolveStartMask(R.m_dwSpecialHeuristics);
        DecideGlobalRegisterPermission(R, m_plies);
    }

    // A multithreaded start with four keys listed already (the first not a
    // quiet threat) returns at once when the caller allows it.
    bool TakesMultithreadedEarlyReturn() const
    {
        return m_options.bAllowEarlyReturn && m_plies > 12 && HasStatus(R, kStatusEarlyMultithreading) &&
               m_solutions.size() >= 4 && !(m_solutions[0].flags & kFirstMoveQuietThreat);
    }

    // White's first moves: the checks alone for a mate in one.
    void ListFirstMoves()
    {
        if (m_plies == 1)
            m_first.count = R.GenerateWhiteCheckingMoves(m_first.moves);
        else
            m_first.count = GenerateAllWhiteMovesInOrder(R, m_first.moves);
    }

    // The first moves of a deep root scored and sorted; the keys the
    // pre-evaluation knows already are taken and leave the list.
    std::optional<TSolveResult> PreEvaluateFirstMoves()
    {
        if (!(m_plies > 3 && m_bRoot))
            return std::nullopt;
        TMove* const moves = m_first.moves;
        BYTE known = 0;
        BYTE n = static_cast<BYTE>(m_first.count);
        if (!m_bLater) {
            if (m_plies > 5)
                known = PrepareFirstWhiteMoves(R, n, moves);
            else
                n = PreScoreAndSortWhiteMoves(R, n, moves);
            const auto [a, b] = CountRelaxationSteps(R);
            const int steps = a + (X.m_solveFlags.AllowSecondPass() ? 1 : 0) + (R.m_dwSpecialHeuristics != 0 ? 1 : 0) - b;
            // The progress divides by the passes: a solve with no step left to count still runs one.
            Q.Run().m_counters.SetProgressPasses(static_cast<std::uint64_t>(std::max(steps, 1)));
        } else {
            // The moves the ordering proves mating stand first: they are keys.
            const TWhiteMoveOrder order = SortWhiteMoves(R, n, moves, false);
            n = static_cast<BYTE>(order.nToTry);
            known = static_cast<BYTE>(std::clamp(order.nTablebaseWins, 0, static_cast<int>(n)));
        }
        m_first.count = n;
        // Keys the pre-evaluation already knows stand first in the list.
        if (known > 0) {
            for (int i = 0; i < known && i < m_first.count; ++i)
                AppendUnlessPresent(m_solutions, moves[i]);
            if (StopsAfterKeys())
                return TSolveResult{TSolveCode::KeyFound};
            // The listed keys are recorded and told only to a solutions callback, once per key.
            if (Q.Run().Mode().m_pfnSolutionsSoFar != nullptr)
                for (const TMove& key : m_solutions)
                    ReportKey(key);
            RemoveListedMoves(m_solutions, moves, nullptr, m_first.count);
        }
        return std::nullopt;
    }

    // The guards of a deep root (required heuristics, a check-only solve) and
    // its shortcuts: the single-queen mate, the early return of several
    // forcing first moves, the mate with a diagonally pinned rook.
    std::optional<TSolveResult> RunGuardsAndShortcuts()
    {
        if (!(m_plies > 3 && m_bRoot))
            return std::nullopt;
        if (Q.Run().m_dwRequiredHeuristics & ~R.m_dwSpecialHeuristics)
            return TSolveResult{TSolveCode::RequiredHeuristicsMissing};
        if (m_options.bCheckOnly)
            return TSolveResult{TSolveCode::CheckOnly};
        if (TakesSingleQueenMate())
            return TSolveResult{TSolveCode::KeyFound};
        // Several forcing first moves: the caller may rather split the work first.
        const int forcing = CountForcingFirstMoves(m_first.moves, m_first.count);
        if (m_plies > 13 && forcing > 1 && m_options.bAllowEarlyReturn && X.m_choiceState.MaterialHeuristicsSet() == 0 &&
            !Q.m_bOneShotPassFlag) {
            Q.m_bOneShotPassFlag = 1;
            return TSolveResult{TSolveCode::ForcingFirstMoves, std::min(forcing, 127)};
        }
        Q.Run().RestartTimeRuleClock(platform::GetTickCount64());
        if (X.m_pinnedRookState.PinnedRookTryFlag() && MatchesQueenVsRookPattern(R, X.QueenVsRookPattern()))
            MoveZugzwangTriangleQueenMovesToFront(R, static_cast<BYTE>(m_first.count), m_first.moves);
        X.m_solveFlags.NotePassMask(R.m_dwSpecialHeuristics);
        ApplyPreliminaryFFMHeuristics(R);
        X.m_pinnedRookState.ClearPinnedRookKeySquares();
        if (m_plies > 20 && TakesPinnedRookMate())
            return TSolveResult{TSolveCode::KeyFound};
        return std::nullopt;
    }

    // Every first move undecided, the separated black bishop set aside, a
    // fresh register seeded with the problem's proven mates, and the list
    // handed to the context.
    void PrepareFirstMoveLoop()
    {
        std::fill(m_first.results, m_first.results + kMaxMoves, kUntried);
        m_undecided = m_first.count;
        m_savedRoot.emplace(R);
        if (R.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) {
            const BYTE before = OneColourMode(R);
            blacknode::TrySetAsideSeparatedBishop(R);
            m_bReduced = OneColourMode(R) != before;
        }
        if (m_options.bFreshStart && m_reg != nullptr) {
            m_reg->Clear(0, false);
            m_reg->ResizeBuckets(RegisterBucketsForPlies(m_startPlies), true);
            CopyKnownMatesToRegister(Q, R);
        }
        PublishFirstMoves();
        m_bListPublished = true;
        if (!m_bLater)
            Q.Run().m_counters.SetProgressMoves(static_cast<BYTE>(std::min(m_first.count, 255)));
    }

    // The passes: quick (0), under the heuristics (1), relaxed or without them
    // (2). True when a stop rule ended the solve at a key.
    bool RunPasses()
    {
        R.m_byPassMode = m_bFresh ? m_options.nStartPass : 0;
        while (R.m_byPassMode <= 2) {
            if (!OpensPass())
                break;
            if (SearchPassFirstMoves()) {
                RestoreRoot();
                return true;
            }
            // A reorder still pending here has nothing left to reorder.
            Q.Run().m_schedulerState.EndReorderAtRoot();
            ++R.m_byPassMode;
        }
        return false;
    }

    // The end notice, and the root as it was given.
    TSolveResult Finish()
    {
        if (R.m_byPassMode > 2)
            R.m_byPassMode = 2;
        // A call without text (no first move passed: none is read without text) resets the keys shown so far.
        if (m_options.bFinalNotice)
            CallSolutionsCallback(Q, TSolutionsNotice::WithoutText);
        RestoreRoot();
        // The answer tells of the keys the passes proved; the list may hold others (an earlier run's,
        // the preparation's), which the caller reads from the list itself.
        return TSolveResult{m_bKeyFound ? TSolveCode::KeyFound : TSolveCode::NoKey};
    }

private:
    // A first move the passes have not decided reads as doubtful, one
    // make-move refused as undecided: neither is ever decided.
    static constexpr TSearchResult kUntried = SEARCH_DOUBTFUL;
    static constexpr TSearchResult kIllegal = SEARCH_UNDECIDED;

    bool StopsAtFirstKey() const { return (Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY) != 0; }

    // Do the keys found so far end the solve?
    bool StopsAfterKeys() const
    {
        const std::size_t keys = m_solutions.size();
        if (StopsAtFirstKey() && keys != 0)
            return true;
        if ((Q.m_wOptions & PO_STOPONDUAL) && keys >= 2)
            return true;
        if ((Q.m_wOptions & PO_STOPON3SOL) && keys >= 3)
            return true;
        return (Q.m_wOptions & PO_STOPON4SOL) && keys >= 4;
    }

    void ReportKey(const TMove& move)
    {
        AddFoundKeyMove(Q, move);
        CallSolutionsCallback(Q, TSolutionsNotice::KeysFound);
    }

    // The single-queen mate at the root: the plain solve tries the pattern's
    // candidate squares, the logging solve the key-square search the
    // first-move workers run. Its keys are listed once each (they stay among
    // the first moves); true when the solve stops at its first key. A search
    // that answers a mate without listing a key ends nothing: no key would be
    // answered.
    bool TakesSingleQueenMate()
    {
        std::vector<TMove> keys;
        if constexpr (Log) {
            // A list of its own shows whether this search listed a key; the solution list takes each once.
            TMoveVector found;
            if (!FindSingleQueenMateByKeySquares(R, found))
                return false;
            keys.assign(found.begin(), found.end());
        } else {
            TMoveList found;
            if (!TrySingleQueenMateCandidates(R, found))
                return false;
            keys = found.moves;
        }
        for (const TMove& key : keys)
            AppendUnlessPresent(m_solutions, key);
        return !keys.empty() && StopsAtFirstKey();
    }

    // The mate with a diagonally pinned rook: its key is listed and reported
    // and leaves the first moves. True when a stop rule ends the solve.
    bool TakesPinnedRookMate()
    {
        TMove taken{};
        if (!FindPinnedRookKey(R, taken))
            return false;
        AppendUnlessPresent(m_solutions, taken);
        if (StopsAtFirstKey())
            return true;
        ReportKey(taken);
        if (StopsAfterKeys())
            return true;
        RemoveListedMoves(m_solutions, m_first.moves, nullptr, m_first.count);
        return false;
    }

    void PublishFirstMoves()
    {
        X.m_plyMoves.ListMoves(m_plies, m_first.moves, static_cast<BYTE>(m_first.count));
    }

    // Puts the set-aside bishop back; the pass, mask and parameters stay.
    void RestoreRoot()
    {
        if (!m_bReduced)
            return;
        const BYTE pass = R.m_byPassMode;
        const DWORD mask = R.m_dwSpecialHeuristics;
        const DWORD params = R.m_dwHeurParams;
        R = *m_savedRoot;
        R.m_shPliesLeft = m_plies;
        R.m_byPassMode = pass;
        R.m_dwSpecialHeuristics = mask;
        R.m_dwHeurParams = params;
        m_bReduced = false;
    }

    // A key for first move m. True: a stop rule fired, the solve ends.
    bool TakeKey(int m)
    {
        m_first.results[m] = SEARCH_MATE;
        m_bKeyFound = true;
        if (R.m_byPassMode >= 1 && m_bRoot)
            RememberSolvedRoot(Q, R);
        TMove key = m_first.moves[m];
        // The list holds the move, not this pass's sort score: the key byte of a move played or sent as a 32-bit value is its en passant flag.
        key.key = 0;
        AppendUnlessPresent(m_solutions, key);
        if (StopsAtFirstKey())
            return true;
        // No shown-solution flag is marked: the shell has no reader for one, it learns of keys through the callback.
        // A key listed before (the single-queen mate's, an earlier pass's) is recorded once: the found keys keep no
        // duplicate, and the callback shows what they hold, so the key is not shown or counted twice.
        ReportKey(key);
        return StopsAfterKeys();
    }

    // The pass R.m_byPassMode is about to run: the closing pass is opened,
    // the register told of the heuristics in use. False when the passes end.
    bool OpensPass()
    {
        if (m_options.nStartPass == 2 && R.m_byPassMode == 1)
            R.m_byPassMode = 2;
        if (R.m_byPassMode == 2 && !OpensClosingPass())
            return false;
        if (R.m_byPassMode == 2 && !X.m_solveFlags.AllowSecondPass())
            return false;
        if (R.m_dwSpecialHeuristics != 0 && m_reg != nullptr)
            m_reg->AddDoubtfulUse(R.m_dwSpecialHeuristics, R.m_dwHeurParams);
        if (m_undecided == 0)
            return false;
        if (R.m_byPassMode >= 1)
            m_undecided = 0;
        return true;
    }

    // The closing pass after the heuristic passes: the root put back, the
    // doubtful register entries removed, the heuristics relaxed (a pass under
    // them again) or dropped. False when the closing pass does not run.
    bool OpensClosingPass()
    {
        if (m_options.bLimitSecondPass && !(R.m_dwSpecialHeuristics & kEdgeOrSurrounded))
            return false;
        RestoreRoot();
        const bool bHeuristicPassesRan = R.m_dwSpecialHeuristics != 0;
        if (bHeuristicPassesRan) {
            if (m_reg != nullptr)
                m_reg->RemoveDoubtful(R.m_dwSpecialHeuristics, R.m_dwHeurParams);
            if (m_plies > 1 && ((Q.m_byLastSolveMode & SOLVEMODE_ALL_KEYS) || m_solutions.empty())) {
                const DWORD relaxed = TryRelaxSpecialHeuristics(R);
                if (relaxed != 0) {
                    if (relaxed & 0x80)
                        Q.Run().m_counters.AddProgressPass();
                    X.m_solveFlags.NotePassMask(R.m_dwSpecialHeuristics);
                    R.m_byPassMode = 1;
                }
            } else {
                R.m_dwSpecialHeuristics = 0;
                R.m_dwHeurParams = 0;
            }
        }
        // Quick mode (the problem's closing-pass byte clear) solves with the heuristics alone: once no
        // relaxation step is left, the pass without heuristics is skipped unless the heuristics asked for it.
        return !(bHeuristicPassesRan && R.m_byPassMode == 2 && !Q.Run().m_bPassWithoutHeuristics);
    }

    // One pass over the first moves, with one more poll of the scheduler after
    // the last move for a reorder that cut it short. True when a stop rule
    // ended the solve at a key.
    bool SearchPassFirstMoves()
    {
        for (int m = 0; m <= m_first.count; ++m) {
            if (!PollSchedulerAtRoot(m) || m == m_first.count)
                break;
            if (SearchFirstMove(m))
                return true;
            // Every index of the heuristic and closing passes counts toward the
            // progress, whatever became of its move (searched, decided before,
            // refused, left for later), so that a pass ends at its full share.
            if (R.m_byPassMode >= 1)
                Q.AdvanceProgress();
        }
        return false;
    }

    // The scheduler before first move m: reorder, pause or stop. A reorder is
    // served here whatever its level and moves m back to search the move it
    // cut short again; a skip of a move whose search it cut short moves that
    // move to the end of the list, to be searched again in this pass, and so
    // does a move whose search ended without a verdict for a request served
    // below the root. False when the pass stops.
    bool PollSchedulerAtRoot(int& m)
    {
        TMove* const moves = m_first.moves;
        TSearchResult* const results = m_first.results;
        const int count = m_first.count;
        // The search of the move before m gave up for a reorder: the thread keeps it until served here.
        const bool bCutShort = X.m_abandonedReorder.IsSet();
        const auto serveReorder = [&](const TSchedulerRequest& request) {
            if (m <= 0)
                return;
            if (request.action == 0) {
                // A skipped move is postponed rather than left open: the last
                // pass has no later pass to decide it, and its key would be lost
                // from a solve that reports its keys complete.
                if (!IsDecidedResult(results[m - 1]) && (bCutShort || IsInterruptedResult(results[m - 1])))
                    PostponeCutShortMove(m);
                return;
            }
            // The move before m was cut short by the request: its
            // verdict is void and it is searched again.
            if (results[m - 1] == SEARCH_NO_MATE)
                results[m - 1] = kUntried;
            if (m == count) {
                --m;
                return;
            }
            if (request.action == 1) {
                std::swap(moves[m - 1], moves[m]);
                std::swap(results[m - 1], results[m]);
            } else {
                std::rotate(moves + m - 1, moves + m, moves + count);
                std::rotate(results + m - 1, results + m, results + count);
            }
            PublishFirstMoves();
            --m;
        };
        const TPollSubject root{X.m_placement.BranchId(), m_plies, X.m_pause.PollByte(), &X.m_abandonedReorder};
        const TPollOutcome outcome = PollSchedulerState(
            Q.Run().m_schedulerState, root, {.bAnyLevel = true, .bRestoreSaved = false, .bHoldOnPauseByte = false}, serveReorder);
        if (outcome.verdict != TPollVerdict::Go)
            return false;
        // The search of the move before m gave up for a request that a node
        // below served (a skip there leaves that node, and so the first move,
        // without a verdict): nothing is left for the root to serve, and the
        // move is postponed all the same, or its key would be lost in the last pass.
        // Bounded by the requests: each reorder that made a search below give up was consumed there, or this poll serves it (at any level), before the move is searched again.
        if (!outcome.bServed && m > 0 && IsInterruptedResult(results[m - 1]))
            PostponeCutShortMove(m);
        return true;
    }

    // Moves first move m - 1 behind the others (those behind it move up one
    // place, each with its result) and steps m back so that the move now at
    // m - 1 comes next; the last move is simply searched again. The heuristic
    // and closing passes counted the move undecided: it is counted again by
    // the search that decides it or leaves it open.
    void PostponeCutShortMove(int& m)
    {
        TMove* const moves = m_first.moves;
        TSearchResult* const results = m_first.results;
        const int count = m_first.count;
        if (R.m_byPassMode >= 1 && m_undecided > 0)
            --m_undecided;
        if (m < count) {
            std::rotate(moves + m - 1, moves + m, moves + count);
            std::rotate(results + m - 1, results + m, results + count);
            PublishFirstMoves();
        }
        --m;
    }

    void MarkCurrentFirstMove(int m)
    {
        X.m_plyMoves.NoteCurrentMove(m_plies, static_cast<BYTE>(m));
    }

    // First move m in the current pass: skipped when decided, searched by the
    // forced-mate search, left for later by the zugzwang rule, or played and
    // judged. True when a stop rule ended the solve at a key.
    bool SearchFirstMove(int m)
    {
        const TMove move = m_first.moves[m];
        // The forced-mate search and the zugzwang rule take every move of a heuristic or closing pass, one decided
        // before too: a key proved again is listed and recorded once (the solution list's and the found keys'
        // duplicate checks), so it counts once for the stop after 2, 3 or 4 keys.
        const DWORD mask = R.m_dwSpecialHeuristics;
        if (R.m_byPassMode >= 1 && (mask & SH_FINDFORCEDMATE) && m_plies > 3)
            return SearchFirstMoveByForcedMate(m);
        // The zugzwang moves are the position map's (the pass among them lets every move through).
        if (R.m_byPassMode >= 1 && (mask & SH_ZUGZWANG) && !IsMoveInPositionMap(Q, move) &&
            !HasPositionMapEntryWithEqualCounts(Q)) {
            ++m_undecided;
            return false;
        }
        if (IsDecidedResult(m_first.results[m]))
            return false;

        TChessboard* S = PrepareChildSlot(R);
        TMove played = move;
        if (!MakeWhiteMove(*S, played)) {
            m_first.results[m] = kIllegal;
            return false;
        }
        X.m_notedMoves.SetCurrentFirstMove(move);
        MarkCurrentFirstMove(m);
        if constexpr (Log)
            LogMoveToMovesLogger(*S, &played, true);

        // A move the quick test or a pre-test leaves for a later pass is not
        // reported: the progress follows the moves searched or proved.
        bool bKey = false;
        DWORD cutReason = 0;
        if (R.m_byPassMode == 0 && m_plies >= 2) {
            if (!IsKeyByQuickDecision<Log>(*S))
                return false;
            bKey = true;
        } else if (IsSkippedByPreTests(R, *S, move, R.m_byPassMode, /*bSetAsideSeparatedBishop=*/m_bLater, Log ? &cutReason : nullptr,
                                       kPreTestCaller<Log>)) {
            LogSkippedFirstMove<Log>(*S, cutReason);
            ++m_undecided;
            return false;
        } else {
            const TSearchResult r = SearchFirstMoveReplies<Log>(*S);
            m_first.results[m] = r;
            bKey = r == SEARCH_MATE;
            if (!IsDecidedResult(r))
                ++m_undecided;
        }
        if (bKey && TakeKey(m))
            return true;
        ReportProgress();
        return false;
    }

    // First move m by the forced-mate search of the pass, with the edge
    // heuristic swapped for the surrounded king where that applies.
    bool SearchFirstMoveByForcedMate(int m)
    {
        X.m_notedMoves.SetCurrentFirstMove(m_first.moves[m]);
        X.m_forcedMateState.RecordForcedMateFirstMove(m_first.moves[m]);
        MarkCurrentFirstMove(m);
        const DWORD savedMask = R.m_dwSpecialHeuristics;
        const DWORD savedParams = R.m_dwHeurParams;
        SwapKingOnEdgeForSurroundedKing(R);
        const TSearchResult r = Log ? FindMateFFMPassWithLog(R) : FindMateFFMPass(R);
        R.m_dwSpecialHeuristics = savedMask;
        R.m_dwHeurParams = savedParams;
        if (IsMateResult(r)) {
            if (TakeKey(m))
                return true;
            ReportProgress();
            return false;
        }
        ++m_undecided;
        return false;
    }

    void ReportProgress()
    {
        if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
            progress(&R, nullptr);
            X.m_progressReport.NoteProgressReported(platform::GetTickCount64());
        }
    }

    TChessboard& R;
    TSearchContext& X;
    const TMovesLogScope<Log> m_logScope;
    TChessProblem& Q;
    TAggregatedTemporaryChessboardRegister* const m_reg;
    const WORD m_plies;
    TMoveVector& m_solutions;
    const TSolveOptions& m_options;
    const bool m_bLater;
    const bool m_bFresh;
    const WORD m_startPlies;
    bool m_bRoot = false;
    TFirstMoves m_first;
    int m_undecided = 0;
    // A pass proved a key.
    bool m_bKeyFound = false;
    // The root before the separated bishop was set aside.
    std::optional<TChessboard> m_savedRoot;
    bool m_bReduced = false;
    bool m_bListPublished = false;
};

template <bool Log>
TSolveResult SolveProblemRun(TChessboard* root, WORD plies, TMoveVector& solutions, const TSolveOptions& options)
{
    InstallNodeServicesOnce();
    // A root without its context or problem is a caller's fault; it is refused in every build, as a search would crash on it.
    TQ_CHECK(root != nullptr && root->m_pSearchContext != nullptr && root->m_pProblem != nullptr);
    if (root == nullptr || root->m_pSearchContext == nullptr || root->m_pProblem == nullptr)
        throw ChessException("The solve has no position, search context or problem.");
    // The plies come from the problem's stipulation: 0 (a first move would leave the plies below 0) or more than the
    // context's per-ply arrays hold is reported, never answered as "no key", with the reader's refusal of such a
    // stipulation: a mate in n has 2n - 1 plies, so 0 plies read as #0, too many as the first n past them.
    if (plies == 0 || plies >= TSearchContext::kPlies)
        throw ChessException(ImproperStipulationText(false, std::to_string(plies == 0 ? 0 : plies / 2 + 1)));
    TRootSolve<Log> solve(*root, plies, solutions, options);
    solve.StartRootAfresh();
    if (solve.TakesMultithreadedEarlyReturn())
        return TSolveResult{TSolveCode::EarlyReturn};
    solve.ListFirstMoves();
    if (const std::optional<TSolveResult> early = solve.PreEvaluateFirstMoves())
        return *early;
    if (const std::optional<TSolveResult> early = solve.RunGuardsAndShortcuts())
        return *early;
    solve.PrepareFirstMoveLoop();
    if (solve.RunPasses())
        return TSolveResult{TSolveCode::KeyFound};
    return solve.Finish();
}

} // namespace

TSolveResult SolveProblem(TChessboard* root, WORD plies, TMoveVector& solutions, const TSolveOptions& options)
{
    return SolveProblemRun<false>(root, plies, solutions, options);
}

TSolveResult SolveProblemWithLog(TChessboard* root, WORD plies, TMoveVector& solutions, const TSolveOptions& options)
{
    return SolveProblemRun<true>(root, plies, solutions, options);
}
