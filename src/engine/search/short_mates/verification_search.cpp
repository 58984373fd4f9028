// The depth-limited verification search: a cheaper relative of the main
// search that the move ordering's increasing-depth search runs to learn
// whether Black, within a few plies, reaches a reply that escapes or that the
// heuristic verdict calls doubtful. Its codes are its own:
// 0 no escape, 1 an escape of doubtful standing, 2 Black escapes, 3 a
// repetition or a scheduler request reaching above the node.
#include "board/black_king_zone.h"
#include "board/position_flags.h"
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/reply_ordering_hook.h"
#include "engine/search/node_hooks.h"
#include "engine/search/search_results.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/reply_verdict_hook.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "board/special_heuristics.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "board/material_patterns.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/white_move_prescore.h"
#include "engine/search/nodes/post_move_heuristics.h"
#include "engine/search/short_mates/verification_search.h"
#include "engine/search/global_register_entries.h"
#include "board/piece_history.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/probes/key_white_figure.h"
#include "engine/search/node_services.h"

using enum TSearchResult;

namespace {

// The nearest repetition starts here: above every plies-left value.
constexpr WORD kNoRepetition = 599;

// ---- Steps. ----

bool IsForThisThread(const TChessboard& P)
{
    const TSolveRun* run = SearchRunOf(P);
    return run != nullptr && IsAddressedToBranch(run->m_schedulerState, P.m_pSearchContext);
}

BYTE SchedulerState(const TChessboard& P)
{
    const TSolveRun* run = SearchRunOf(P);
    return run != nullptr ? run->m_schedulerState.State() : 0;
}

// The thread gave up for a stop and has not unwound yet: whatever a node
// finds now is no verdict, though the stop may be lifted by now.
bool IsUnwindingFromStop(const TChessboard& P) { return P.m_pSearchContext->m_stopUnwinding.IsSet(); }

// The storing conditions of the white node, without the fill check (the
// inserts make their own); nothing is stored while the thread unwinds from a stop.
bool MayStoreForVerification(const TChessboard& P)
{
    const TSearchContext* X = P.m_pSearchContext;
    if (P.m_pProblem == nullptr || P.m_shPliesAtStart <= 9 || P.m_shPliesLeft <= 2 || IsUnwindingFromStop(P))
        return false;
    if (SchedulerState(P) >= 2 && IsForThisThread(P))
        return false;
    return !X->m_pause.IsAborted() && !X->m_nesting.StoresRefused() && AgreesWithRegisterKey(P);
}

// What an earlier search of the position at this depth or deeper found.
void StoreDepthVerdict(TChessboard& P, WORD plies, bool bDoubtful)
{
    TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(P);
    if (reg == nullptr || !MayStoreForVerification(P))
        return;
    TOneColourMarkerGuard marker(P);
    reg->InsertDoubtfulEx(plies, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams, bDoubtful);
}

void StoreDoubtfulChild(TChessboard& Y)
{
    TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(Y);
    if (reg == nullptr || !MayStoreForVerification(Y))
        return;
    TOneColourMarkerGuard marker(Y);
    reg->InsertDoubtful(Y.m_shPliesLeft, Y, Y.m_dwSpecialHeuristics, Y.m_dwHeurParams);
}

// The white routine's global-register probe. 254 when it decides nothing.
BYTE ProbeGlobalRegisterForVerification(const TChessboard& P)
{
    if (!HasStatus(P, kStatusGlobalRegister) || (P.m_pProblem != nullptr && SearchRunOf(P)->Mode().m_bDefenceAnalysis) || !HasNoCastlingOrEnPassant(P))
        return 254;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(P);
    if (reg == nullptr)
        return 254;
    const WORD v = reg->IsMateByIndex(P);
    MarkGlobalRegisterUsed(reg, false);
    if (v == 0xFFFF)
        return 254;
    return v == 0 || v > P.m_shPliesLeft ? VERIFY_ESCAPE : VERIFY_NO_ESCAPE;
}

// The white routine's temporary-register probe. 254 when the position is to be searched.
BYTE ProbeTemporaryRegisterForVerification(TChessboard& P, WORD d)
{
    const TSearchContext* X = P.m_pSearchContext;
    TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(P);
    const WORD p = P.m_shPliesLeft;
    const bool bDeepEnough = p > 2 || (X->m_quickerMateState.QuickerMateExtraGainInForce());
    if (reg == nullptr || P.m_shPliesAtStart <= 9 || !bDeepEnough || !AgreesWithRegisterKey(P))
        return 254;
    TOneColourMarkerGuard marker(P);
    const BYTE r = reg->Find(p, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
    if (r == REGISTER_MATE)
        return VERIFY_NO_ESCAPE;
    if (r == REGISTER_NO_MATE || r == REGISTER_DOUBTFUL)
        return VERIFY_DOUBTFUL;
    if (reg->FindInSubregisterRange(p, static_cast<WORD>(d + 1), P, P.m_dwSpecialHeuristics, P.m_dwHeurParams) != 1)
        return 254;
    // A king that must stay on the edge but left it is searched all the same.
    const bool bKingOffEdge = (P.m_dwSpecialHeuristics & SH_KEEPKINGONTHEEDGE) && X->m_heuristicParams.EdgeStrict() == 0 &&
                              BlackKingEdgeDistance(P) != 0;
    return bKingOffEdge ? 254 : VERIFY_NO_ESCAPE;
}

// White's candidates: forcing ones only near the end of a FindForcedMate
// line (bRestricted set), else every move, pre-scored when deep.
BYTE CollectWhiteCandidates(TChessboard& P, WORD d, TMove* moves, bool& bRestricted)
{
    const TSearchContext* X = P.m_pSearchContext;
    BYTE count;
    bRestricted = (P.m_dwSpecialHeuristics & SH_FINDFORCEDMATE) && d + 2 >= X->m_forcedMateState.ForcedMateLevel() &&
                  X->m_forcedMateState.PreliminaryForcedMate() == 0;
    if (bRestricted)
        count = services::NodeServices().generateFFMLevelCandidates(P, moves, IsKnightCheckCycle(P, 8));
    else
        count = GenerateAllWhiteMovesInOrder(P, moves);
    if (d > 3)
        count = PreScoreAndSortWhiteMoves(P, count, moves);
    return count;
}

// The scheduler before a white move: false ends the node (a stop or reorder for this thread).
bool PollBeforeWhiteMove(const TChessboard& P)
{
    return PollWithoutList(P, {.reorder = TReorderService::Abandon, .bHoldOnPauseByte = false}).verdict == TPollVerdict::Go;
}

// The key figure keeps its line to the black king, or a second slider of its
// kind stays on that line. False skips the move.
bool KeepsKeyFigureLine(TChessboard& P, const TMove& move, int kf)
{
    TSearchContext* X = P.m_pSearchContext;
    if (kf == NO_SQUARE || move.from != kf) {
        X->m_heuristicParams.SetKeyFigureCurrentSquare(static_cast<BYTE>(kf));
        return true;
    }
    const int king = P.BlackKingSquare();
    const int df = SquareFile(kf) - SquareFile(king);
    const int dr = SquareRank(kf) - SquareRank(king);
    const bool bDiagonal = df != 0 && (df == dr || df == -dr);
    const bool bStraight = (df == 0) != (dr == 0);
    if (bDiagonal || (bStraight && X->m_heuristicParams.KeyFigureIsRook())) {
        // On the ray from the king through the key figure: a positive multiple of its unit step.
        const int tf = SquareFile(move.to) - SquareFile(king);
        const int tr = SquareRank(move.to) - SquareRank(king);
        const int uf = (df > 0) - (df < 0);
        const int ur = (dr > 0) - (dr < 0);
        const bool bOnLine = (uf == 0 ? tf == 0 : tf * uf > 0) && (ur == 0 ? tr == 0 : tr * ur > 0) &&
                             (uf == 0 || ur == 0 || std::abs(tf) == std::abs(tr));
        if (!bOnLine && !HasTwoWhiteSlidersOnKingLine(P, uf, ur))
            return false;
    }
    // Where the key figure stands now, for the verdict at the horizon, whether or not the key figure's square was set.
    X->m_heuristicParams.SetKeyFigureCurrentSquare(move.to);
    return true;
}

// What the white routine keeps over its candidates.
struct TWhiteTally {
    bool bDoubtful = false;
    bool bLegal = false;
    bool bRepetition = false;
    WORD nearest = kNoRepetition;
};

// The white routine's answer once every candidate failed.
BYTE ConcludeWhite(TChessboard& P, const TWhiteTally& tally)
{
    const WORD p = P.m_shPliesLeft;
    // A candidate gave up for a stop: no verdict, and none is stored.
    if (IsUnwindingFromStop(P))
        return VERIFY_ABOVE;
    if (!tally.bLegal)
        return VERIFY_ESCAPE;
    if (tally.bRepetition && tally.nearest > p && tally.nearest != kNoRepetition) {
        P.m_pSearchContext->m_plyMoves.SetRepetitionWord(p, tally.nearest);
        return VERIFY_ABOVE;
    }
    StoreDepthVerdict(P, p, true);
    return tally.bDoubtful || tally.bRepetition ? VERIFY_DOUBTFUL : VERIFY_ESCAPE;
}

// A reorder for this thread above the outermost increasing-depth position.
bool IsReorderAboveDeepeningForVerification(const TChessboard& P)
{
    const TSearchContext* X = P.m_pSearchContext;
    return SchedulerState(P) == 2 && IsForThisThread(P) && X->m_nesting.DeepeningBoard() != nullptr &&
           X->m_nesting.DeepeningBoard()->m_shPliesLeft < NodeRun(P)->m_schedulerState.ReorderLevel();
}

// White's candidate i: its child searched by the black routine. A value when
// the white routine answers with it; none when the next candidate follows.
std::optional<BYTE> TryWhiteCandidate(TChessboard& P, TMove move, WORD d, int kf, TWhiteTally& tally)
{
    TSearchContext* X = P.m_pSearchContext;
    const WORD p = P.m_shPliesLeft;
    TChessboard* Y = PrepareChildSlot(P);
    if (!MakeWhiteMove(*Y, move))
        return std::nullopt;
    tally.bLegal = true;
    const WORD startPlies = P.m_pProblem != nullptr ? P.m_pProblem->m_shStartPlies : P.m_shPliesAtStart;
    if (const WORD k = FirstEarlierRepetitionPlies(*Y, startPlies); k != 0) {
        tally.bRepetition = true;
        tally.nearest = std::min(tally.nearest, k);
        return std::nullopt;
    }
    DWORD reason = 0;
    if (ApplyPostMoveHeuristics(*Y, P, &reason)) {
        tally.bDoubtful = true;
        return std::nullopt;
    }
    if ((P.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE) && !KeepsKeyFigureLine(P, move, kf)) {
        tally.bDoubtful = true;
        return std::nullopt;
    }
    const BYTE r = FindBlackDefenceWithinDepth(*Y, static_cast<WORD>(d - 1));
    if (r == VERIFY_NO_ESCAPE) {
        StoreDepthVerdict(P, static_cast<WORD>(d + 1), false);
        return VERIFY_NO_ESCAPE;
    }
    if (r == VERIFY_DOUBTFUL) {
        tally.bDoubtful = true;
    } else if (r == VERIFY_ABOVE) {
        // Given up for a stop, or for a reorder above the deepening: no verdict.
        if (IsUnwindingFromStop(P) || IsReorderAboveDeepeningForVerification(P))
            return VERIFY_ABOVE;
        tally.bRepetition = true;
        tally.nearest = std::min(tally.nearest, X->m_plyMoves.RepetitionWord(p - 1));
    }
    return std::nullopt;
}

// ---- The black routine's steps. ----

// Waits while the thread is paused; false ends the node (an abort, or a stop
// for this thread, noted for the thread as the polls note it).
bool WaitWhilePausedForVerification(const TChessboard& P)
{
    TSearchContext* X = P.m_pSearchContext;
    if (X->m_stopUnwinding.IsSet())
        return false;
    while (!X->m_pause.IsRunning()) {
        if (X->m_pause.IsAborted() || (SchedulerState(P) >= 3 && IsForThisThread(P))) {
            X->m_stopUnwinding.NoteGaveUp();
            return false;
        }
        // Woken by the scheduler level's resume or abort; a stop is seen within the 10 ms step.
        X->m_pause.WaitForChange(10, [X] { return X->m_pause.IsPaused(); });
    }
    return true;
}

// The answer of a black node from the ply below's repetition word: it
// reaches above this node (3, the word passed on), or it does not (1).
BYTE AnswerRepetitionBelowForVerification(TChessboard& P)
{
    WORD* R = P.m_pSearchContext->m_plyMoves.RepetitionWordsInPlace();
    const WORD p = P.m_shPliesLeft;
    if (R[p - 1] > p) {
        R[p] = R[p - 1];
        return VERIFY_ABOVE;
    }
    return VERIFY_DOUBTFUL;
}

// The scheduler before reply j: false ends the node with 3. A reorder is
// served (the list reordered, j stepped back) and consumed.
bool PollBeforeBlackReply(TChessboard& P, TMove* list, int count, int& j)
{
    return PollBeforeEntry(P, {.bHoldOnPauseByte = false}, list, count, j).verdict == TPollVerdict::Go;
}

// At the horizon: a reply whose position repeats an earlier one above the
// node ends it with 3; otherwise the verdict decides (0: answered).
BYTE JudgeAtHorizon(TChessboard& P, TChessboard& Y)
{
    const WORD startPlies = P.m_pProblem != nullptr ? P.m_pProblem->m_shStartPlies : P.m_shPliesAtStart;
    if (const WORD k = FirstEarlierRepetitionPlies(Y, startPlies); k != 0) {
        P.m_pSearchContext->m_plyMoves.SetRepetitionWord(P.m_shPliesLeft, k);
        return VERIFY_ABOVE;
    }
    // "Above 0" is read as the ordering reads the answer, signed: only a
    // doubtful reply or a mated White end the node, undecided answers it.
    const verdict::TAnswer r = services::NodeServices().judgeReply(Y, nullptr, verdict::TReasonRecord::Silent);
    return verdict::PrunesReply(r) ? verdict::AnswerByte(r) : static_cast<BYTE>(VERIFY_NO_ESCAPE);
}

// Deeper than the horizon: what White's routine (or the register) says of the reply's child.
BYTE JudgeByWhiteSearch(TChessboard& P, TChessboard& Y, WORD d)
{
    const TSearchResult q = ProbeMateWithinDepth(Y, static_cast<WORD>(d - 1));
    if (IsMateResult(q))
        return VERIFY_NO_ESCAPE;
    if (q == SEARCH_NO_MATE || q == SEARCH_DOUBTFUL) {
        StoreDoubtfulChild(Y);
        return VERIFY_DOUBTFUL;
    }
    const BYTE r = FindWhiteMateWithinDepth(Y, static_cast<WORD>(d - 1));
    if (r == VERIFY_NO_ESCAPE)
        return VERIFY_NO_ESCAPE;
    if (r == VERIFY_ABOVE)
        return IsUnwindingFromStop(P) || IsReorderAboveDeepeningForVerification(P) ? static_cast<BYTE>(VERIFY_ABOVE)
                                                                                  : AnswerRepetitionBelowForVerification(P);
    StoreDoubtfulChild(Y);
    return r;
}

} // namespace

BYTE FindWhiteMateWithinDepth(TChessboard& board, WORD d)
{
    TChessboard& P = board;
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlies)
        return VERIFY_ESCAPE;
    // Inside a node of the search the thread's record of a stop given up for
    // is that node's; outside any node the routine keeps its own.
    const TNodeStopScope stop(*board.m_pSearchContext);
    if (const BYTE known = ProbeGlobalRegisterForVerification(P); known != 254)
        return known;
    if (const BYTE known = ProbeTemporaryRegisterForVerification(P, d); known != 254)
        return known;
    TMove moves[kMaxMoves];
    TWhiteTally tally;
    const BYTE count = CollectWhiteCandidates(P, d, moves, tally.bDoubtful);
    BYTE pin[2] = {NO_SQUARE, 0};
    if (board.m_dwSpecialHeuristics & SH_KEYWHITEFIGURE)
        FindKeyFigurePinOnBlackKing(board, pin);
    const int kf = pin[0];
    if (board.m_pSearchContext->m_heuristicParams.KeyFigureSquare() < 128)
        board.m_pSearchContext->m_heuristicParams.SetKeyFigureCurrentSquare(static_cast<BYTE>(kf));
    if (count == 0)
        return VERIFY_ESCAPE;
    for (int i = 0; i < count; ++i) {
        if (!PollBeforeWhiteMove(P))
            return VERIFY_ABOVE;
        if (const std::optional<BYTE> answer = TryWhiteCandidate(P, moves[i], d, kf, tally))
            return *answer;
    }
    return ConcludeWhite(P, tally);
}

BYTE FindBlackDefenceWithinDepth(TChessboard& board, WORD d)
{
    TChessboard& P = board;
    TSearchContext* X = board.m_pSearchContext;
    if (X == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlies)
        return VERIFY_ESCAPE;
    const TNodeStopScope stop(*X);
    // Given up while paused (an abort, or a stop for this thread): no verdict, as at the poll.
    if (!WaitWhilePausedForVerification(P))
        return VERIFY_ABOVE;
    TMove replies[kMaxMoves + 1];
    int count = GenerateBlackReplies(P, replies);
    if (d >= 2) {
        const int kept = services::OrderBlackReplies<ordering::Verify, ordering::NoLog, ordering::Full>(board, count, replies);
        if (kept == -1 || kept == -2)
            return VERIFY_DOUBTFUL;
        if (kept <= -3)
            return AnswerRepetitionBelowForVerification(P);
        count = kept;
    }
    const bool bInCheck = board.m_chBlackKingChecker != NO_CHECKER;
    if (count == 0)
        return bInCheck ? VERIFY_NO_ESCAPE : VERIFY_ESCAPE;
    X->m_plyMoves.ListMoves(board.m_shPliesLeft, replies, static_cast<BYTE>(std::min(count, 255)));
    bool bLegal = false;
    for (int j = 0; j < count; ++j) {
        if (!PollBeforeBlackReply(P, replies, count, j))
            return VERIFY_ABOVE;
        TChessboard* Y = PrepareChildSlot(P);
        const BYTE made = SettleOwedBlackMoveCuts(*Y, MakeBlackMove(*Y, replies[j], false));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if (made == BLACK_MOVE_MATE_IMPOSSIBLE)
            return VERIFY_ESCAPE;
        bLegal = true;
        if (IsMateInOne(*Y))
            continue;
        const BYTE r = d <= 1 ? JudgeAtHorizon(P, *Y) : JudgeByWhiteSearch(P, *Y, d);
        if (r != VERIFY_NO_ESCAPE)
            return r;
    }
    // A reply's verdict whose sub-searches gave up for a stop answered it: no verdict.
    if (IsUnwindingFromStop(P))
        return VERIFY_ABOVE;
    if (bLegal || bInCheck)
        return VERIFY_NO_ESCAPE;
    return VERIFY_ESCAPE;
}
