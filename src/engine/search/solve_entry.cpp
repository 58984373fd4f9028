/*
 * Runs the root of a mate search: it generates White's first moves, tries each against Black's
 * replies in repeated passes, and gathers the keys in the caller's solutions vector. Pass 0 looks
 * for quick answers without a search, pass 1 searches under the position's heuristic mask, and
 * pass 2 either relaxes that mask and turns back into pass 1 or closes the solve. Verdict bytes
 * lie parallel to the move list and outlive a pass, so decided moves are not searched again. The
 * search context and the problem's run state are shared with the searches below, so depth,
 * scheduler state and move list are set there before the passes begin.
 */
#include "board/move_marks.h"
#include "engine/search/solve_entry.h"
#include "engine/search/root_services.h"

#include <algorithm>

#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "engine/engine_settings.h"
#include "engine/search/black_node.h"
#include "engine/search/post_move_heuristics.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/short_mates.h"
#include "engine/search/white_child_predicates.h"
#include "platform/critical_section.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/aggregated_register.h"
#include "board/locked_positions.h"
#include "board/material_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/search/node_hooks.h"
#include "engine/search/analysis_log.h"
#include "engine/search/black_node_log.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_one_probes.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/move_list_routines.h"
#include "engine/search/register_key_search.h"
#include "registers/global/position_type.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/black_reply_walk.h"
#include "engine/search/heuristics_settings.h"

namespace {

// Verdict bytes stored beside the search's own SEARCH_ results: 0xFF is the start value and what a
// voided verdict returns to, 254 marks a move that MakeWhiteMove refused.
constexpr BYTE kUndecided = 0xFF;
constexpr BYTE kIllegal = 254;
constexpr DWORD kEdgeOrSurrounded = SH_KEEPKINGONTHEEDGE | SH_ASSERTBLACKKINGSURROUNDED;

// Held by RememberSolvedRoot across both its comparison and its capture, so two threads cannot
// judge the same old snapshot and then overwrite each other.
platform::CriticalSection g_csHeuristicsSnapshot{4000};

} // namespace

// ---- Services of other parts of the engine that are not built yet. ----

bool AskForSolveHeuristics(TChessboard& root, BYTE count, const TMove* moves)
{
    // The one-time request is lowered whether or not it is the reason to ask.
    const bool bOnce = engine_settings::AskHeuristicsAtStart.exchange(false);
    // True means the solve may go on, which is also the answer when nobody is to be asked or no
    // callback is installed.
    if (!engine_settings::PromptHeuristics && !bOnce)
        return true;
    TChessProblem* problem = root.m_pProblem;
    if (problem == nullptr || problem->Run().m_pfnAskHeuristics == nullptr)
        return true;
    if (problem->Run().m_pfnAskHeuristics(&root, count, moves) == 1)
        return true;
    // Any answer but 1 cancels: the flag records it in the run state and StopAll goes to the
    // scheduler state that the searches poll.
    problem->Run().m_bSolveCancelled = 1;
    problem->Run().m_schedulerState.StopAll();
    return false;
}

namespace {

// ---- Small helpers. ----

bool IsMoveListed(const TMoveVector& list, const TMove& move)
{
    return std::any_of(list.begin(), list.end(), [&](const TMove& m) { return IsSameMove(m, move); });
}

// Keys reach the solution list from the pre-evaluation, the single-queen and pinned-rook shortcuts
// and the passes. Duplicates must stay out because the stop rules count the list's size.
void AppendUnlessPresent(TMoveVector& list, const TMove& move)
{
    if (!IsMoveListed(list, move))
        list.push_back(move);
}

// Removes from the first-move list (and its result bytes) every move of the solution list.
void RemoveListedMoves(const TMoveVector& solutions, TMove* moves, BYTE* results, int& count)
{
    // Compacts in place and keeps the order; kept never runs ahead of i, so no unread move is
    // overwritten. With moves A B C and B listed, A stays, C moves to index 1 and count becomes 2.
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (IsMoveListed(solutions, moves[i]))
            continue;
        moves[kept] = moves[i];
        // The solve calls this before the verdict bytes are filled and passes null for them.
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

// Two bare kings give 0, which DecideGlobalRegisterPermission takes as a final no.
int CountMenBesideKings(const TChessboard& p)
{
    int men = 0;
    for (BYTE square : p.m_aBoard)
        men += square != PIECE_EMPTY && PieceType(square) != TYPE_KING;
    return men;
}

// Is the reply position G (White to move) settled as mated by what is known
// already or by a short mate test?
bool IsReplyAnswered(TChessboard& G)
{
    const TSearchContext* X = G.m_pSearchContext;
    const WORD plies = G.m_shPliesLeft;
    // The main table is probed only in solves that start deeper than 9 plies, and with 3 or more
    // plies left unless a nested quicker-mate search has a positive extra gain. The key comparison
    // stands last, so it runs only when the depth tests have passed.
    const bool bRegister = G.m_shPliesAtStart > 9 &&
                           (plies >= 3 || (X->m_quickerMateState.m_nQuickerMateNesting != 0 && X->m_quickerMateState.m_shQuickerMateExtraGain > 0)) &&
                           AgreesWithRegisterKey(G);
    if (bRegister && shortmates::ProbeMainTable(G, plies, 0xFFFF) == SEARCH_MATE)
        return true;
    TMove key;
    FindKeyMoveByRegisterLookup(G, key);
    // From and to both 0 stand for no move; a move that merely starts or ends on square 0 still
    // counts as found.
    if (key.from != 0 || key.to != 0)
        return true;
    if (IsMateInOne(G))
        return true;
    if (plies >= 2) {
        if (plies <= 3) {
            if (IsMateInTwo(G))
                return true;
        } else {
            // The depth is lowered on a copy because G must keep its own for the mate-in-three
            // test below. With 6 plies left, the copy is tested at 3 and IsMateInThree still sees
            // 6.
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
bool IsKeyByQuickDecision(TChessboard& S)
{
    // False is no refutation: the caller leaves the verdict undecided and a later pass searches
    // the move.
    return AreAllRepliesAnswered(S, [](TChessboard& G) { return IsReplyAnswered(G); });
}

} // namespace

// True means the move is not searched in this pass; the caller counts it as undecided, never as
// refuted. S may be changed even when the answer is false, since heuristics can be cleared and a
// bishop set aside, so the search must go on with S as it leaves here. pCutReason is null unless
// the solve is logged.
bool IsSkippedByPreTests(const TChessboard& R, TChessboard& S, const TMove& move, BYTE pass, bool bLaterPosition,
                         DWORD* pCutReason)
{
    // The heuristic rows are the white node's post-move tests (the lost-figure
    // mark of SH_DONTLOSEANYFIGURES included).
    if (pass == 1 && (R.m_dwSpecialHeuristics & kPostMoveHeuristics) && ApplyPostMoveHeuristics(S, R, pCutReason))
        return true;
    if (S.m_dwSpecialHeuristics & SH_SEASNAKE) {
        ClearKeyFigureAndFFMHeuristics(S);
        if (!IsMoveInSeaSnakeSet(R, move))
            return true;
    }
    if ((S.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) && S.m_byPassMode == 1 && bLaterPosition)
        blacknode::TrySetAsideSeparatedBishop(S);
    return false;
}

// May the global register serve this search?
TManyMenRegisterRule JudgeRegisterUseWithManyMen(TChessboard& R)
{
    // Without the single-queen mate, only a root or a position just changed
    // by a capture or a promotion, blockaded by the queen alone, may ask.
    const bool bCapture = R.m_pParent != nullptr && R.m_pParent->m_aBoard[R.m_LastMove.to] != PIECE_EMPTY;
    // NotDecided is not a refusal: it leaves the question to the check for a plainly loaded
    // register at the end of DecideGlobalRegisterPermission.
    if ((R.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) == 0 &&
        !((R.IsRoot() || R.m_LastMove.Promotion() != 0 || bCapture) &&
          (IsQueenOnlyBlockadePosition(R, false) || IsQueenOnlyBlockadePosition(R, true))))
        return TManyMenRegisterRule::NotDecided;
    // Stands before the queen count, so a root that passed the test above may ask even without a
    // white queen.
    if (R.IsRoot())
        return TManyMenRegisterRule::AskRegister;
    if (R.m_nWhiteQueens == 0)
        return TManyMenRegisterRule::Forbidden;
    const TSearchContext* X = R.m_pSearchContext;
    // After a capture, a square that is in the stay list but not in the second list bars the
    // register.
    if (bCapture && X != nullptr && X->m_singleQueenState.m_aSingleQueenStayList.Contains(R.m_LastMove.to) &&
        !X->m_singleQueenState.m_aSingleQueenSecondList.Contains(R.m_LastMove.to))
        return TManyMenRegisterRule::Forbidden;
    return TManyMenRegisterRule::AskRegister;
}

// Settles once per call whether the position may use the global register and stores the answer as
// a status bit. From 11 plies on, with precalculated data enabled, the number of men besides the
// kings picks the way: none forbids, 1 to 5 try the gated register, more ask
// JudgeRegisterUseWithManyMen.
void DecideGlobalRegisterPermission(TChessboard& R, WORD plies)
{
    // bAllowed is the answer, bDecided closes the question, and bTryGated asks for the gated
    // register first. Decided with bAllowed still false therefore forbids, while an undecided
    // position can still pass the last check.
    bool bAllowed = false;
    bool bTryGated = false;
    bool bDecided = false;
    if (plies >= 11 && engine_settings::MaxMemRatioForPrecalculatedData != 0) {
        const int m = CountMenBesideKings(R);
        if (m == 0) {
            bDecided = true;
        } else if (m <= 5) {
            bTryGated = true;
        } else {
            const TManyMenRegisterRule rule = JudgeRegisterUseWithManyMen(R);
            bDecided = rule == TManyMenRegisterRule::Forbidden;
            bTryGated = rule == TManyMenRegisterRule::AskRegister;
        }
    }
    if (bTryGated) {
        if (TGlobalRegister* reg = GetGlobalRegisterGated(R)) {
            // A register that is reading from disk is refused at 11 and 12 plies and accepted from
            // 13. Either way it is marked as used and the question is closed, so the plain check
            // does not run after it.
            bAllowed = !(IsGlobalRegisterReadingDisk(reg) && plies < 13);
            MarkGlobalRegisterUsed(reg, false);
            bDecided = true;
        }
    }
    // The fallback needs 3 plies, and at 3 or 4 plies also a white queen.
    if (!bDecided && plies >= 3 && (plies >= 5 || R.m_nWhiteQueens != 0))
        bAllowed = HasPlainLoadedGlobalRegister(GetMaterialSignature(R));
    // Written for both answers, so a permission from an earlier call cannot linger.
    SetStatus(R, kStatusGlobalRegister, bAllowed);
}

namespace {

// What the root's first-move loop keeps between passes.
struct TFirstMoves {
    TMove moves[kMaxMoves];
    BYTE results[kMaxMoves];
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
BYTE SearchFirstMoveReplies(TChessboard& S)
{
    if constexpr (Log)
        return FindBlackDefenceWithLog(S);
    else
        return FindBlackDefence(S);
}

// The sea-snake test gives no reason of its own, and a reason of 0 writes nothing.
template <bool Log>
void LogSkippedFirstMove(TChessboard& S, DWORD cutReason)
{
    if constexpr (Log) {
        if (cutReason != 0) {
            S.m_pSearchContext->m_nDoubtfulReason = static_cast<std::int32_t>(cutReason);
            LogResultToMovesLogger(S, SEARCH_DOUBTFUL);
        }
    }
}

} // namespace

// Changes the board only when it returns true, and then replaces both the mask and the parameters;
// a caller that needs the old ones must save them first, as the forced-mate branch of the solve
// does. It applies to exactly one white queen and one bishop, with no rook or knight.
bool SwapKingOnEdgeForSurroundedKing(TChessboard& board)
{
    const TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || X->m_forcedMateState.m_bFFMFlag2 != 0)
        return false;
    if (!(board.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) || X->m_heuristicParams.m_bEdgeStrict == 0)
        return false;
    if (board.m_nWhiteQueens != 1 || board.m_nWhiteBishops != 1 || board.m_nWhiteRooks != 0 || board.m_nWhiteKnights != 0)
        return false;
    board.m_dwSpecialHeuristics = (board.m_dwSpecialHeuristics & ~static_cast<DWORD>(SH_KEEPKINGONTHEEDGE)) | SH_ASSERTBLACKKINGSURROUNDED;
    // Must follow the change of the mask, so that the parameters are computed from the board with
    // its new heuristic.
    board.m_dwHeurParams = ComputeHeurParams(board);
    return true;
}

// Keeps the heuristics under which a key was found. On the same board and rank the first capture
// stays, so further keys of one solve do not replace it.
void RememberSolvedRoot(TChessProblem& problem, const TChessboard& position)
{
    if (position.m_pSearchContext == nullptr)
        return;
    TCriticalSectionLock lock(g_csHeuristicsSnapshot);
    THeuristicsSettings& snapshot = problem.SavedHeuristics();
    // A record of a later position (-1) ranks above one of the start position (1).
    const BYTE level = problem.Run().m_bHasMoveHistory ? 255 : 1;
    // The cast turns -1 into 255, so a plain comparison ranks the records. An empty snapshot (0)
    // is filled, a held 1 gives way to 255, a held 255 is kept against 1, and equal ranks are
    // replaced only when the board differs.
    const BYTE held = static_cast<BYTE>(snapshot.valid);
    const bool bOtherBoard = !std::equal(snapshot.board.begin(), snapshot.board.end(), position.m_aBoard);
    if (held == 0 || held < level || (held == level && bOtherBoard))
        CaptureFromPosition(snapshot, position, problem.Run().m_bHasMoveHistory);
}

// The solve entry and its logging twin: the same passes; the twin writes each
// first move and the results below it to the thread's analysis log.
template <bool Log>
BYTE SolveProblemRun(TChessboard* root, WORD plies, TMoveVector& solutions, bool bLimitSecondPass, bool bAllowEarlyReturn,
                     bool bFreshStart, bool bCheckOnly, bool bFinalNotice, BYTE nStartPass)
{
    // The depth is also an index into the context's per-ply arrays, so it must lie between 1 and
    // kPlies - 1.
    if (root == nullptr || root->m_pSearchContext == nullptr || root->m_pProblem == nullptr || plies == 0 ||
        plies >= TSearchContext::kPlies)
        return SOLVE_NO_KEY;
    TChessboard& R = *root;
    TSearchContext& X = *R.m_pSearchContext;
    const TMovesLogScope<Log> logScope{X};
    TChessProblem& Q = *R.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = Q.GetTemporaryRegister();
    const bool bLater = Q.Run().m_bHasMoveHistory != 0;
    const bool bFresh = engine_settings::ClearRegisterOnStartSolving && bFreshStart;
    // The register is sized by the start position's depth where there is one, so solving a later
    // position of the same problem asks for the same number of buckets.
    const WORD startPlies = Q.m_pStartPosition != nullptr ? Q.m_pStartPosition->m_shPliesAtStart : R.m_shPliesAtStart;

    // The root and its problem start afresh.
    if (R.m_shPliesLeft == R.m_shPliesAtStart) {
        // A root reached by played moves keeps the context's search state. The depth comparison
        // around this has to come before m_shPliesLeft is overwritten with plies below.
        if (!bLater)
            X.ResetSearchState(true);
        X.m_pRootBoard = &R;
    }
    if (reg != nullptr) {
        if (bFresh)
            reg->Clear(0, true);
        reg->ResizeBuckets(RegisterBucketsForPlies(startPlies), true);
    }
    ClearFoundKeyMoves(Q);
    X.m_choiceState.m_bSwapFigureHeuristics = 0;
    R.m_shPliesLeft = plies;
    R.m_byPassMode = nStartPass;
    Q.Run().m_schedulerState.SetNormal();
    Q.Run().m_byFinishedWorkers = 0;
    X.m_shBranchId = 0;
    X.m_nLevelThreadCap = 1;
    const bool bRoot = R.IsRoot();
    if (bRoot)
        X.m_uSolveStartMask = R.m_dwSpecialHeuristics;

    // The global register, and the early return of a multithreaded start.
    DecideGlobalRegisterPermission(R, plies);
    // The caller's vector may arrive filled; the size test also makes reading its first element
    // valid.
    if (bAllowEarlyReturn && plies > 12 && HasStatus(R, kStatusEarlyMultithreading) && solutions.size() >= 4 &&
        !(solutions[0].flags & kFirstMoveQuietThreat))
        return SOLVE_EARLY_RETURN;

    // The first moves.
    TFirstMoves first;
    TMove* const moves = first.moves;
    BYTE* const results = first.results;
    int& count = first.count;
    // With one ply left only a check can mate, so quiet moves are not generated.
    if (plies == 1)
        count = R.GenerateWhiteCheckingMoves(moves);
    else
        count = GenerateAllWhiteMovesInOrder(R, moves);

    // The limits are compared with >= because the list can grow by several keys between two calls:
    // three keys from the pre-evaluation must still trip the limit of two.
    auto stopsAfter = [&]() -> bool {
        if ((Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY) && !solutions.empty())
            return true;
        if ((Q.m_wOptions & PO_STOPONDUAL) && solutions.size() >= 2)
            return true;
        if ((Q.m_wOptions & PO_STOPON3SOL) && solutions.size() >= 3)
            return true;
        return (Q.m_wOptions & PO_STOPON4SOL) && solutions.size() >= 4;
    };
    // The key is stored in the problem before the callback runs, so the callback can already find
    // it there.
    auto report = [&](const TMove& move) {
        AddFoundKeyMove(Q, move);
        if (Q.Run().m_pfnSolutionsSoFar != nullptr)
            Q.Run().m_pfnSolutionsSoFar(&Q);
    };

    if (plies > 3 && bRoot) {
        // Pre-evaluation of the first moves.
        BYTE known = 0;
        BYTE n = static_cast<BYTE>(count);
        if (!bLater) {
            if (plies > 5)
                known = PrepareFirstWhiteMoves(R, n, moves);
            else
                n = PreScoreAndSortWhiteMoves(R, n, moves);
            const auto [a, b] = CountRelaxationSteps(R);
            // Example: a = 2, b = 1, second pass allowed and a non-empty mask give 2 + 1 + 1 - 1 =
            // 3 passes. The lower limit of 1 also keeps a negative sum from turning into a huge
            // unsigned number.
            const int steps = a + (X.m_bAllowSecondPass ? 1 : 0) + (R.m_dwSpecialHeuristics != 0 ? 1 : 0) - b;
            Q.Run().m_nProgressPasses = static_cast<std::uint64_t>(std::max(steps, 1));
        } else {
            int tablebaseWins = 0;
            BYTE preferred = 0;
            n = static_cast<BYTE>(SortWhiteMoves(R, n, moves, &tablebaseWins, &preferred, false, nullptr));
        }
        count = n;
        // Keys the pre-evaluation already knows stand first in the list.
        if (known > 0) {
            for (int i = 0; i < known && i < count; ++i)
                AppendUnlessPresent(solutions, moves[i]);
            if (stopsAfter())
                return SOLVE_KEY_FOUND;
            for (const TMove& key : solutions)
                report(key);
            // Known keys leave the list so that the passes do not search them again.
            RemoveListedMoves(solutions, moves, nullptr, count);
        }
    }
    if (plies > 3 && bRoot) {
        // Guards and shortcuts.
        if (Q.Run().m_dwRequiredHeuristics & ~R.m_dwSpecialHeuristics)
            return SOLVE_REQUIRED_HEURISTICS_MISSING;
        // Ends after the pre-evaluation and the test for required heuristics, before any pass has
        // run.
        if (bCheckOnly)
            return SOLVE_CHECK_ONLY;
        TMoveList found;
        if (TrySingleQueenMateCandidates(R, found)) {
            for (const TMove& key : found.moves)
                AppendUnlessPresent(solutions, key);
            if (!found.moves.empty() && (Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY))
                return SOLVE_KEY_FOUND;
        }
        // Several forcing first moves: the caller may rather split the work first.
        const int forcing = CountForcingFirstMoves(moves, count);
        // m_bEarlyReturnTaken lets this happen once, so a repeated call with the same problem goes
        // on to the passes.
        if (plies > 13 && forcing > 1 && bAllowEarlyReturn && X.m_choiceState.m_bMaterialHeuristicsSet == 0 && !Q.m_bEarlyReturnTaken) {
            Q.m_bEarlyReturnTaken = 1;
            // Packs the number of forcing moves into the return byte: 2 gives 254, 3 gives 253,
            // and the cap of 127 keeps the result at 129 or above.
            return static_cast<BYTE>(256 - std::min(forcing, 127));
        }
        // The clock starts after the pre-evaluation and the early exits, so their time is not
        // counted.
        Q.Run().m_nSolveStartTick = platform::GetTickCount64();
        Q.SearchStartTick() = Q.Run().m_nSolveStartTick;
        if (X.m_pinnedRookState.m_bPinnedRookTryFlag && MatchesQueenVsRookPattern(R, X.QueenVsRookPattern()))
            MoveZugzwangTriangleQueenMovesToFront(R, static_cast<BYTE>(count), moves);
        X.m_nPassMask = R.m_dwSpecialHeuristics;
        ApplyPreliminaryFFMHeuristics(R);
        // Cleared first, because a recorded key takes precedence over the returned one below, and
        // one left from an earlier solve would otherwise be taken.
        X.m_pinnedRookState.m_movePinnedRookKey.from = X.m_pinnedRookState.m_movePinnedRookKey.to = 0;
        if (plies > 20) {
            TMove key{};
            if (TryMateWithDiagonallyPinnedRook(R, key)) {
                const TMove taken = X.m_pinnedRookState.m_movePinnedRookKey.from != 0 ? X.m_pinnedRookState.m_movePinnedRookKey : key;
                AppendUnlessPresent(solutions, taken);
                if (Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY)
                    return SOLVE_KEY_FOUND;
                report(taken);
                if (stopsAfter())
                    return SOLVE_KEY_FOUND;
                RemoveListedMoves(solutions, moves, nullptr, count);
            }
        }
    }

    // Every first move starts undecided.
    std::fill(results, results + kMaxMoves, kUndecided);
    // Starts at count so that the zero test does not end the solve before a pass has counted
    // anything; with no first moves it is 0 and the solve ends at once. Passes from 1 on reset it
    // and count afresh.
    int undecided = count;

    // The separated black bishop at the root.
    const TChessboard savedRoot = R;
    bool bReduced = false;
    if (R.m_dwSpecialHeuristics & SH_ONECOLORPLAYPOSSIBLE) {
        const BYTE before = OneColourMode(R);
        blacknode::TrySetAsideSeparatedBishop(R);
        // Whether a bishop was really set aside is read from the change of mode; without one,
        // restoreRoot has nothing to do.
        bReduced = OneColourMode(R) != before;
    }
    // Puts the set-aside bishop back; the pass, mask and parameters stay.
    auto restoreRoot = [&]() {
        if (!bReduced)
            return;
        // The saved board dates from before the passes, so copying it back alone would undo a
        // relaxed mask and the current pass number.
        const BYTE pass = R.m_byPassMode;
        const DWORD mask = R.m_dwSpecialHeuristics;
        const DWORD params = R.m_dwHeurParams;
        R = savedRoot;
        R.m_shPliesLeft = plies;
        R.m_byPassMode = pass;
        R.m_dwSpecialHeuristics = mask;
        R.m_dwHeurParams = params;
        // Makes further calls do nothing; pass 2 and the exits after the passes all call this.
        bReduced = false;
    };

    // A fresh register that knows the problem's proven mates.
    if (bFreshStart && reg != nullptr) {
        // This clear depends on bFreshStart alone, not on the setting tested at the start. The
        // known mates must be copied after it, or it would wipe them.
        reg->Clear(0, true);
        reg->ResizeBuckets(RegisterBucketsForPlies(startPlies), true);
        CopyKnownMatesToRegister(Q, R);
    }
    X.m_abMoveCount[plies] = static_cast<BYTE>(count);
    X.m_apMoveList[plies] = moves;
    // The list lives in this frame: the context must not point at it afterwards.
    struct TRootListRelease {
        TSearchContext& X;
        WORD plies;
        ~TRootListRelease()
        {
            X.m_apMoveList[plies] = nullptr;
            X.m_abMoveCount[plies] = 0;
        }
    } rootListRelease{X, plies};
    if (!bLater)
        Q.Run().m_byProgressMoves = static_cast<BYTE>(std::min(count, 255));

    // A key for move m. True: a stop rule fired, return at once.
    auto keyFound = [&](int m) -> bool {
        // Needed for pass 0, which stores no verdict itself; without it a later pass would search
        // a proven key again.
        results[m] = SEARCH_MATE;
        // Pass 0 proves its keys without the heuristic passes, so only later passes leave a
        // snapshot.
        if (R.m_byPassMode >= 1 && bRoot)
            RememberSolvedRoot(Q, R);
        // Works on a copy: the solution carries no order key, while the entry in the move list
        // keeps its own.
        TMove key = moves[m];
        key.key = 0;
        AppendUnlessPresent(solutions, key);
        if (Q.m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY)
            return true;
        report(key);
        return stopsAfter();
    };

    // The passes: quick (0), under the heuristics (1), relaxed or without them (2).
    R.m_byPassMode = bFresh ? nStartPass : 0;
    // Pass 2 may set the mode back to 1 after relaxing the mask, and the increment at the bottom
    // then leads to 2 again. The sequence can thus be 0, 1, 2 turned into 1, 2, until nothing is
    // undecided or a break below ends it.
    while (R.m_byPassMode <= 2) {
        // A start pass of 2 skips the first heuristic pass. A relaxed pass still runs, because the
        // mode goes back to 1 only after this test.
        if (nStartPass == 2 && R.m_byPassMode == 1)
            R.m_byPassMode = 2;
        const BYTE pass = R.m_byPassMode;
        if (pass == 2) {
            // A limited solve goes on to relaxation only if the mask holds one of the two
            // black-king bits.
            if (bLimitSecondPass && !(R.m_dwSpecialHeuristics & kEdgeOrSurrounded))
                break;
            // The bishop is not set aside again, so relaxed passes search the full board.
            restoreRoot();
            const bool bHeuristicPassesRan = R.m_dwSpecialHeuristics != 0;
            if (bHeuristicPassesRan) {
                // Must precede the relaxation: the doubtful entries are dropped under the mask and
                // parameters they were stored with.
                if (reg != nullptr)
                    reg->RemoveDoubtful(R.m_dwSpecialHeuristics, R.m_dwHeurParams);
                const bool bAllKeys = (Q.m_byLastSolveMode & SOLVEMODE_ALL_KEYS) || (Q.m_wOptions & PO_ALLSOLUTIONS);
                // Relaxing pays only while keys are still wanted, that is, when all are asked for
                // or none is found yet. Otherwise the mask is cleared.
                if (plies > 1 && (bAllKeys || solutions.empty())) {
                    const DWORD relaxed = TryRelaxSpecialHeuristics(R);
                    if (relaxed != 0) {
                        if (relaxed & 0x80)
                            ++Q.Run().m_nProgressPasses;
                        X.m_nPassMask = R.m_dwSpecialHeuristics;
                        R.m_byPassMode = 1;
                    }
                } else {
                    R.m_dwSpecialHeuristics = 0;
                    R.m_dwHeurParams = 0;
                }
            }
            // Quick mode: the heuristic passes decide unless the closing pass is asked for.
            if (bHeuristicPassesRan && R.m_byPassMode == 2 && !Q.Run().m_bPassWithoutHeuristics)
                break;
        }
        // Tested after the relaxation, so a pass turned back into 1 runs even when the second pass
        // is not allowed.
        if (R.m_byPassMode == 2 && !X.m_bAllowSecondPass)
            break;
        if (R.m_dwSpecialHeuristics != 0 && reg != nullptr)
            reg->AddDoubtfulUse(R.m_dwSpecialHeuristics, R.m_dwHeurParams);
        if (undecided == 0)
            break;
        if (R.m_byPassMode >= 1)
            undecided = 0;

        // One more poll after the last move, for a reorder that cut it short.
        for (int m = 0; m <= count; ++m) {
            // The scheduler: reorder, pause or stop. A reorder is served here whatever its level.
            const auto serveReorder = [&](const TSchedulerRequest& request) {
                if (request.action == 0 || m <= 0)
                    return;
                // The move before m was cut short by the request: its
                // verdict is void and it is searched again.
                if (results[m - 1] == SEARCH_NO_MATE)
                    results[m - 1] = kUndecided;
                // After the last move there is no successor to exchange with, so stepping back is
                // enough.
                if (m == count) {
                    --m;
                    return;
                }
                // With moves A B C and A cut short at m = 1, action 1 gives B A C and any other
                // action gives B C A. The verdict bytes move the same way, or they would describe
                // the wrong moves.
                if (request.action == 1) {
                    std::swap(moves[m - 1], moves[m]);
                    std::swap(results[m - 1], results[m]);
                } else {
                    std::rotate(moves + m - 1, moves + m, moves + count);
                    std::rotate(results + m - 1, results + m, results + count);
                }
                X.m_abMoveCount[plies] = static_cast<BYTE>(count);
                X.m_apMoveList[plies] = moves;
                // The same iteration goes on with the new m, so in the example B is searched next
                // and A gets its turn later.
                --m;
            };
            const TPollSubject root{X.m_shBranchId, plies, &X.m_nPause, &X.m_abandonedReorder};
            if (PollSchedulerState(Q.Run().m_schedulerState, root, {.bAnyLevel = true, .bRestoreSaved = false, .bHoldOnPauseByte = false}, serveReorder).verdict !=
                TPollVerdict::Go)
                break;
            if (m == count)
                break;

            const TMove move = moves[m];
            // A decided move is skipped before anything else, so it is never counted again.
            if (IsDecidedResult(results[m]))
                continue;
            const DWORD mask = R.m_dwSpecialHeuristics;
            // The forced-mate heuristic searches from R itself, with the first move passed through
            // the context, so no child position is made here.
            if (R.m_byPassMode >= 1 && (mask & SH_FINDFORCEDMATE) && plies > 3) {
                X.m_forcedMateState.m_moveFFMFirst = X.m_moveCurrentFirst = move;
                X.m_abCurrentMoveIndex[plies] = X.m_abCurrentMoveIndex2[plies] = static_cast<BYTE>(m);
                const DWORD savedMask = R.m_dwSpecialHeuristics;
                const DWORD savedParams = R.m_dwHeurParams;
                SwapKingOnEdgeForSurroundedKing(R);
                const BYTE r = Log ? FindMateFFMPassWithLog(R) : FindMateFFMPass(R);
                // The swap above may have changed both values; without this the next first move
                // would start under the wrong heuristic.
                R.m_dwSpecialHeuristics = savedMask;
                R.m_dwHeurParams = savedParams;
                if (IsMateResult(r)) {
                    if (keyFound(m)) {
                        restoreRoot();
                        return SOLVE_KEY_FOUND;
                    }
                } else {
                    // The failed result is not stored, so the move stays open for a later pass.
                    ++undecided;
                }
                continue;
            }
            if (R.m_byPassMode >= 1 && (mask & SH_ZUGZWANG) && !SeaSnakeSetContains(Q, move) &&
                !HasPositionMapEntryWithEqualCounts(Q)) {
                // A first move outside the sea-snake set is put off rather than refuted, and
                // counting it keeps the next pass alive.
                ++undecided;
                continue;
            }

            TChessboard* S = PrepareChildSlot(R);
            TMove played = move;
            if (!MakeWhiteMove(*S, played)) {
                // Not counted as undecided, so refused moves alone cannot call for another pass.
                results[m] = kIllegal;
                continue;
            }
            X.m_moveCurrentFirst = move;
            X.m_abCurrentMoveIndex[plies] = X.m_abCurrentMoveIndex2[plies] = static_cast<BYTE>(m);
            if constexpr (Log)
                LogMoveToMovesLogger(*S, &played, true);

            bool bKey = false;
            DWORD cutReason = 0;
            // A one-ply solve skips the quick decision and searches the replies already in pass 0.
            if (R.m_byPassMode == 0 && plies >= 2) {
                bKey = IsKeyByQuickDecision(*S);
            } else if (IsSkippedByPreTests(R, *S, move, R.m_byPassMode, bLater, Log ? &cutReason : nullptr)) {
                LogSkippedFirstMove<Log>(*S, cutReason);
                ++undecided;
            } else {
                const BYTE r = SearchFirstMoveReplies<Log>(*S);
                results[m] = r;
                bKey = r == SEARCH_MATE;
                if (!IsDecidedResult(r))
                    ++undecided;
            }
            if (bKey && keyFound(m)) {
                restoreRoot();
                return SOLVE_KEY_FOUND;
            }
            // Progress.
            if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
                // The pointer is loaded once into a local, so it cannot become null between the
                // test and the call.
                progress(&R, nullptr);
                X.m_tLastProgress = platform::GetTickCount64();
            }
            // Pass 0 is not part of the progress estimate.
            if (R.m_byPassMode >= 1)
                Q.AdvanceProgress();
        }
        // A reorder still pending here has nothing left to reorder.
        Q.Run().m_schedulerState.EndReorderAtRoot();
        ++R.m_byPassMode;
    }

    // The end notice, and the root as it was given.
    if (R.m_byPassMode > 2)
        R.m_byPassMode = 2;
    if (bFinalNotice && Q.Run().m_pfnSolutionsSoFar != nullptr)
        Q.Run().m_pfnSolutionsSoFar(&Q);
    restoreRoot();
    // Rests on the whole list, so keys the caller passed in count too.
    return solutions.empty() ? SOLVE_NO_KEY : SOLVE_KEY_FOUND;
}

BYTE SolveProblem(TChessboard* root, WORD plies, TMoveVector& solutions, bool bLimitSecondPass, bool bAllowEarlyReturn,
                  bool bFreshStart, bool bCheckOnly, bool bFinalNotice, BYTE nStartPass)
{
    return SolveProblemRun<false>(root, plies, solutions, bLimitSecondPass, bAllowEarlyReturn, bFreshStart, bCheckOnly,
                                  bFinalNotice, nStartPass);
}

BYTE SolveProblemWithLog(TChessboard* root, WORD plies, TMoveVector& solutions, bool bLimitSecondPass, bool bAllowEarlyReturn,
                         bool bFreshStart, bool bCheckOnly, bool bFinalNotice, BYTE nStartPass)
{
    return SolveProblemRun<true>(root, plies, solutions, bLimitSecondPass, bAllowEarlyReturn, bFreshStart, bCheckOnly,
                                 bFinalNotice, nStartPass);
}
