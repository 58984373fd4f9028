// The key-square searches of the single-queen mate: White's lone queen drives
// the black king toward one of up to four key squares. The two white nodes
// (at the search root, collecting every key it proves, and below it, storing
// its verdicts) are one template; the black node answers every reply with the
// inner one.
#include "board/position_flags.h"
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>

#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/solve_mode.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_move_filters.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "problems/node_counting.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "board/material_patterns.h"
#include "engine/search/heur_params.h"
#include "engine/search/short_mates/key_square_search.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/single_queen_mate_search.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/interrupted_moves.h"
#include "engine/search/solve_run_services.h"
#include "engine/search/problem_records.h"

using enum TSearchResult;

namespace {


BYTE KeySquareByte(DWORD word, int i) { return static_cast<BYTE>(word >> (8 * i)); }


// The storing conditions of the key-square nodes. Nothing is stored while
// the thread unwinds from a stop it gave up for: the stop may be lifted by
// now, and what the node found since is no verdict.
bool MayStoreForKeySquare(const TChessboard& P)
{
    const TSearchContext* X = P.m_pSearchContext;
    const TChessProblem* Q = P.m_pProblem;
    if (Q == nullptr || P.m_shPliesAtStart < 10 || P.m_shPliesLeft < 3 || X->m_stopUnwinding.IsSet())
        return false;
    const TSolveRun* run = NodeRun(P);
    if (run->m_schedulerState.State() >= SCHEDULER_REORDER && IsAddressedToBranch(run->m_schedulerState, X))
        return false;
    return !X->m_pause.IsAborted() && !X->m_nesting.StoresRefused() && AgreesWithRegisterKey(P);
}

// A decided verdict; a full register is purged once, else the store is dropped.
void StoreDecided(TChessboard& P, WORD plies, bool bMate)
{
    StoreWithPurge(P, plies, bMate);
}

// The global register's answer. SEARCH_UNDECIDED when it decides nothing.
TSearchResult ProbeGlobalRegisterForKeySquare(TChessboard& P)
{
    const TChessProblem* Q = P.m_pProblem;
    if (!HasStatus(P, kStatusGlobalRegister) || (Q != nullptr && SearchRunOf(P)->Mode().m_bDefenceAnalysis) || !HasNoCastlingOrEnPassant(P))
        return SEARCH_UNDECIDED;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(P);
    const TGlobalRegisterUse use(reg);
    if (reg == nullptr)
        return SEARCH_UNDECIDED;
    TSearchContext* X = P.m_pSearchContext;
    const WORD v = reg->IsMateByIndex(P);
    const WORD p = P.m_shPliesLeft;
    if (v == 0xFFFF)
        return SEARCH_UNDECIDED;
    if (v == 0)
        return SEARCH_NO_MATE;
    if (v <= p)
        return SEARCH_MATE;
    const int a = X->m_quickerMateState.QuickerMateExtraGain();
    if (X->m_quickerMateState.QuickerMateNesting() != 0 && a != 0 && v <= p + 2 * a) {
        X->m_quickerMateState.MarkQuickerMateAdditionalTaken();
        return SEARCH_MATE;
    }
    return SEARCH_NO_MATE;
}

// The temporary register below the root. SEARCH_UNDECIDED when it decides nothing.
TSearchResult ProbeTemporaryRegisterForKeySquare(TChessboard& P)
{
    const TSearchContext* X = P.m_pSearchContext;
    TAggregatedTemporaryChessboardRegister* reg = P.m_pProblem != nullptr ? P.m_pProblem->GetTemporaryRegister() : nullptr;
    const bool bDeepEnough = P.m_shPliesLeft >= 3 || (X->m_quickerMateState.QuickerMateExtraGainInForce());
    if (reg == nullptr || P.m_shPliesAtStart < 10 || !bDeepEnough || !AgreesWithRegisterKey(P))
        return SEARCH_UNDECIDED;
    TOneColourMarkerGuard marker(P);
    const TRegisterVerdict r = reg->Find(P.m_shPliesLeft, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
    return r == REGISTER_NO_MATE || r == REGISTER_MATE || r == REGISTER_DOUBTFUL ? SearchResultFromRegister(r) : SEARCH_UNDECIDED;
}

// White's moves: only the queen's when White has one.
BYTE CollectMoves(const TChessboard& P, TMove* moves)
{
    if (P.m_nWhiteQueens != 0 && P.m_byWhiteQueenSquare < 64)
        return P.GenerateWhitePieceMoves(P.m_byWhiteQueenSquare, moves);
    return GenerateAllWhiteMovesInOrder(P, moves);
}

// The scheduler before move j: false ends the node, which then has no
// verdict (a stop given up for is noted for the thread). A reorder at or
// above the node's level is served here and consumed: the state becomes normal.
bool PollSchedulerForKeySquare(TChessboard& P, TMove* moves, BYTE count, int& j)
{
    return PollBeforeEntry(P, {.bRestoreSaved = false, .bHoldOnPauseByte = false}, moves, count, j).verdict == TPollVerdict::Go;
}

template <bool Root>
TSearchResult SearchToKeySquare(TChessboard& P, BYTE k);

// With the single-pass flag set: the node chooses the key squares and
// tries each. None when the pawns are not frozen and the node goes on.
template <bool Root>
std::optional<TSearchResult> TryEachKeySquare(TChessboard& P, BYTE k)
{
    TSearchContext& X = *P.m_pSearchContext;
    if (P.m_pParent != nullptr) {
        const BYTE man = P.m_aBoard[P.m_LastMove.to];
        const BYTE type = PieceType(man);
        // "Above 0x82" read by type: a black knight, bishop, rook or queen;
        // a marked pawn (0xA2) is a pawn, not a figure that moved.
        if (IsBlackPiece(man) && type != TYPE_PAWN && type != TYPE_KING)
            return SEARCH_NO_MATE;
    }
    if (!AreAllBlackPawnsImmobile(P))
        return std::nullopt;
    X.m_singleQueenState.ChooseKeySquares(GetSingleQueenMateSquares(P));
    if (KeySquareByte(X.m_singleQueenState.KeySquares(), 0) == NO_SQUARE) {
        X.m_singleQueenState.ResetKeySquares();
        return SEARCH_NO_MATE;
    }
    X.m_singleQueenState.TryKeySquaresInOneNode();
    bool bDoubtful = false;
    for (int i = 0; i < 4 && KeySquareByte(X.m_singleQueenState.KeySquares(), i) != NO_SQUARE; ++i) {
        X.m_singleQueenState.SelectKeySquare(static_cast<BYTE>(i));
        P.m_dwHeurParams = ComputeHeurParams(P);
        const TSearchResult r = SearchToKeySquare<Root>(P, k);
        // Given up for the scheduler: no verdict, and no further key square is tried.
        if (r == SEARCH_INTERRUPTED) {
            X.m_singleQueenState.ResetKeySquares();
            return SEARCH_INTERRUPTED;
        }
        if (r == SEARCH_MATE) {
            X.m_singleQueenState.ResetKeySquares();
            P.m_dwHeurParams = ComputeHeurParams(P);
            return SEARCH_MATE;
        }
        bDoubtful = bDoubtful || r == SEARCH_DOUBTFUL;
    }
    X.m_singleQueenState.ResetKeySquares();
    return bDoubtful ? SEARCH_DOUBTFUL : SEARCH_NO_MATE;
}

template <bool Root>
TSearchResult SearchToKeySquare(TChessboard& P, BYTE k)
{
    TSearchContext& X = *P.m_pSearchContext;
    TChessProblem* Q = P.m_pProblem;
    const WORD p = P.m_shPliesLeft;
    if (const TSearchResult known = ProbeGlobalRegisterForKeySquare(P); known != SEARCH_UNDECIDED)
        return known;
    BYTE share = 1;
    int branch = 0;
    if (X.m_singleQueenState.KeySquareSinglePass() == 0) {
        share = std::max<BYTE>(X.m_levelWorker.ThreadCap(), 1);
        branch = X.m_placement.BranchId();
        if (k == 0) {
            // A key square on the edge counts only once the king stands on its edge line.
            const BYTE key = KeySquareByte(X.m_singleQueenState.KeySquares(), X.m_singleQueenState.KeySquareIndex());
            const int kf = SquareFile(key);
            const int kr = SquareRank(key);
            const bool bOnFileEdge = kf == 0 || kf == 7;
            const bool bOnRankEdge = kr == 0 || kr == 7;
            const bool bKingOnLine = bOnFileEdge ? P.m_byBlackKingFile == kf : bOnRankEdge && P.m_byBlackKingRank == kr;
            k = key < 64 && (bOnFileEdge || bOnRankEdge) && !bKingOnLine ? 0 : 1;
        }
    } else {
        if (const std::optional<TSearchResult> answer = TryEachKeySquare<Root>(P, k))
            return *answer;
        share = std::max<BYTE>(X.m_levelWorker.ThreadCap(), 1);
        branch = X.m_placement.BranchId();
    }
    if constexpr (!Root)
        if (const TSearchResult known = ProbeTemporaryRegisterForKeySquare(P); known != SEARCH_UNDECIDED)
            return known;
    if (p == 1) {
        if (TSolveRun* run = SearchRunOf(P)) {
            run->m_counters.CountNode();
            run->m_counters.CountMeasuredNode();
        }
        return IsMateInOne(P) ? SEARCH_MATE : SEARCH_NO_MATE;
    }
    if (P.m_nWhiteQueens == 0 && P.m_nWhitePawns == 0)
        return SEARCH_DOUBTFUL;
    if ((p & 15) == 9) {
        if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
            progress(&P, nullptr);
            X.m_progressReport.NoteProgressReported(platform::GetTickCount64());
        }
    }

    TMove moves[kMaxMoves];
    std::set<int> proved;
    bool bDoubtful = false;
    // The moves whose search gave up for the scheduler and was not searched
    // again: the node then has no verdict and stores none.
    TInterruptedMoves interrupted;
    for (int i = X.m_singleQueenState.KeySquareIndex() & 3;;) {
        BYTE count = CollectMoves(P, moves);
        // The ordering's mate in one answers below the root; the root answers a
        // mate only with its keys listed, and its loop lists the mating moves.
        if (OrderWhiteMovesByKeySquare(P, count, moves, KeySquareByte(X.m_singleQueenState.KeySquares(), i), k) == 1 && !Root)
            return SEARCH_MATE;
        X.m_plyMoves.ListMoves(p, moves, count);
        for (int j = 0; j < count; ++j) {
            if (Root && j % share != branch % share)
                continue;
            if (proved.count(j) != 0)
                continue;
            const int before = j;
            if (!PollSchedulerForKeySquare(P, moves, count, j))
                return SEARCH_INTERRUPTED;
            interrupted.NotePoll(j < before);
            TChessboard* child = PrepareChildSlot(P);
            TMove move = moves[j];
            if (!MakeWhiteMove(*child, move))
                continue;
            X.m_plyMoves.NoteCurrentMove(p, static_cast<BYTE>(j));
            const TSearchResult r = FindBlackDefenceToKeySquare(*child, k);
            if (r == SEARCH_INTERRUPTED)
                interrupted.NoteInterrupted();
            if (r == SEARCH_DOUBTFUL)
                bDoubtful = true;
            if (r != SEARCH_MATE)
                continue;
            if (MayStoreForKeySquare(P)) {
                const WORD extra = X.m_quickerMateState.QuickerMateAdditionalTaken()
                                       ? static_cast<WORD>(2 * X.m_quickerMateState.QuickerMateExtraGain())
                                       : 0;
                StoreDecided(P, static_cast<WORD>(p + extra), true);
            }
            if constexpr (!Root)
                return SEARCH_MATE;
            TMove key = moves[j];
            key.key = 0;
            X.m_foundKeys.AddKeyUnlessListed(key);
            proved.insert(j);
            if (Q != nullptr && (Q->m_byLastSolveMode & SOLVEMODE_STOP_AT_FIRST_KEY))
                return SEARCH_MATE;
        }
        if (!Root || i >= 3 || KeySquareByte(X.m_singleQueenState.KeySquares(), i) == NO_SQUARE || KeySquareByte(X.m_singleQueenState.KeySquares(), i + 1) == NO_SQUARE)
            break;
        ++i;
    }
    // A move given up for a stop leaves the key list incomplete: it is no answer
    // then, and the caller's ordinary search finds every key.
    if (interrupted.Any() || X.m_stopUnwinding.IsSet())
        return SEARCH_INTERRUPTED;
    if (Root && X.m_foundKeys.HasKeys())
        return SEARCH_MATE;
    if (Root)
        return bDoubtful ? SEARCH_DOUBTFUL : SEARCH_NO_MATE;
    if (MayStoreForKeySquare(P)) {
        TAggregatedTemporaryChessboardRegister* reg = Q->GetTemporaryRegister();
        // A doubtful verdict is kept under heuristics, or when the solve is
        // not in safe mode (quick mode, the problem not marked SAFEMODE).
        if (bDoubtful && reg != nullptr && (P.m_dwSpecialHeuristics != 0 || Q->m_bFullSearch == 0)) {
            TOneColourMarkerGuard marker(P);
            reg->InsertDoubtful(p, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
        } else if (!bDoubtful) {
            StoreDecided(P, p, false);
        }
    }
    return bDoubtful ? SEARCH_DOUBTFUL : SEARCH_NO_MATE;
}

} // namespace

TSearchResult FindWhiteMateToKeySquare(TChessboard& board, BYTE k)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlies)
        return SEARCH_NO_MATE;
    // The search runs before any node of the solve: it keeps the thread's
    // record of a stop given up for itself, so that no node answers or
    // stores a verdict once it gave up, even when the stop is lifted.
    const TNodeStopScope stop(*board.m_pSearchContext);
    const std::size_t listedBefore = board.m_pSearchContext->m_foundKeys.Keys().size();
    const TSearchResult r = SearchToKeySquare<true>(board, k);
    // A mate for which this search listed no key (the global register, the
    // mate-in-one test at one ply) would end the caller's solve, or a
    // first-move worker's share, without its key: it is no answer, and the
    // caller's own search finds the key.
    if (r == SEARCH_MATE && board.m_pSearchContext->m_foundKeys.Keys().size() == listedBefore)
        return stop.Answer(SEARCH_DOUBTFUL);
    return stop.Answer(r);
}

bool FindSingleQueenMateByKeySquares(TChessboard& board, TMoveVector& solutions)
{
    TSearchContext* X = board.m_pSearchContext;
    TChessProblem* Q = board.m_pProblem;
    if (X == nullptr || Q == nullptr || !(board.m_dwSpecialHeuristics & SH_SINGLEQUEENMATE) || HasStatus(board, kStatusGlobalRegister))
        return false;
    const DWORD startMask = board.m_dwSpecialHeuristics;
    TAggregatedTemporaryChessboardRegister* reg = Q->GetTemporaryRegister();
    // Counted, so that the doubtful entries of this combination stay while
    // other threads still rely on them.
    if (reg != nullptr)
        reg->AddDoubtfulUse(board.m_dwSpecialHeuristics, board.m_dwHeurParams);
    board.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
    board.m_dwHeurParams = ComputeHeurParams(board);
    bool bMate = false;
    for (BYTE k = 0; k < 4 && !bMate; ++k) {
        if (KeySquareByte(X->m_singleQueenState.KeySquares(), k) == NO_SQUARE && !X->m_singleQueenState.KeySquareSinglePass())
            break;
        X->m_singleQueenState.SelectKeySquare(k);
        board.m_dwHeurParams = ComputeHeurParams(board);
        bMate = FindWhiteMateToKeySquare(board, k) == SEARCH_MATE;
        if (reg != nullptr)
            reg->RemoveDoubtful(board.m_dwSpecialHeuristics, board.m_dwHeurParams);
        if (X->m_singleQueenState.KeySquareSinglePass())
            break;
    }
    if (!bMate) {
        board.m_dwSpecialHeuristics = startMask;
        board.m_dwHeurParams = ComputeHeurParams(board);
        board.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_SINGLEQUEENMATE);
        board.m_dwHeurParams = ComputeHeurParams(board);
        return false;
    }
    for (TMove key : X->m_foundKeys.Keys()) {
        key.key = 0;
        solutions.PushBackUnlessPresent(key);
    }
    if (Q->m_byLastSolveMode & SOLVEMODE_ALL_KEYS) {
        if (Q->m_bStopRelaxOnFirstSolution)
            Q->Run().m_bRelaxationStopped = 1;
        // Each key is recorded before the callback is told of it, as the
        // callback shows what the problem's list of found keys holds.
        for (const TMove& key : solutions) {
            AddFoundKeyMove(*Q, key);
            CallSolutionsCallback(*Q, TSolutionsNotice::KeysFound);
        }
    }
    return true;
}

TSearchResult FindWhiteMateToKeySquareInner(TChessboard& board, BYTE k)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0 || board.m_shPliesLeft >= TSearchContext::kPlies)
        return SEARCH_NO_MATE;
    const TNodeStopScope stop(*board.m_pSearchContext);
    return stop.Answer(SearchToKeySquare<false>(board, k));
}

TSearchResult FindBlackDefenceToKeySquare(TChessboard& board, BYTE k)
{
    TSearchContext* X = board.m_pSearchContext;
    const WORD p = board.m_shPliesLeft;
    if (X == nullptr || p == 0 || p >= TSearchContext::kPlies)
        return SEARCH_NO_MATE;
    const TNodeStopScope stop(*X);
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(board, replies);
    X->m_plyMoves.ListMoves(p, replies, static_cast<BYTE>(std::min(count, 255)));
    const BYTE key = KeySquareByte(X->m_singleQueenState.KeySquares(), X->m_singleQueenState.KeySquareIndex() & 3);
    const bool bDistanceRule = key < 64 && (k != 0 || X->m_singleQueenState.KeySquareSinglePass() == 0);
    TSearchResult refuted = SEARCH_MATE;
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, replies, count, [&](TChessboard& child, TMove&, int j) {
        X->m_plyMoves.NoteCurrentMove(p, static_cast<BYTE>(j));
        // The king escapes the drive when the key square lies beyond the moves left.
        if (bDistanceRule && KingDistance(child.BlackKingSquare(), key) > child.m_shPliesLeft / 2)
            refuted = SEARCH_DOUBTFUL;
        else
            refuted = FindWhiteMateToKeySquareInner(child, k);
        return refuted == SEARCH_MATE;
    });
    // A reply whose search gave up (refuted: interrupted) ends the walk without a verdict.
    if (outcome == TReplyWalkOutcome::Refuted)
        return stop.Answer(refuted);
    return stop.Answer(LeavesNoEscape(outcome, board) ? SEARCH_MATE : SEARCH_NO_MATE);
}

BYTE OrderWhiteMovesByKeySquare(TChessboard& board, BYTE count, TMove* moves, BYTE keySquare, BYTE)
{
    if (keySquare < 64 && keySquare == board.BlackKingSquare() && IsMateInOne(board))
        return 1;
    if (keySquare < 64 && board.m_nWhiteQueens == 1) {
        // Toward the square next to the key square on the black king's side.
        const int kf = SquareFile(keySquare);
        const int kr = SquareRank(keySquare);
        const int nf = kf + ((board.m_byBlackKingFile > kf) - (board.m_byBlackKingFile < kf));
        const int nr = kr + ((board.m_byBlackKingRank > kr) - (board.m_byBlackKingRank < kr));
        const int next = MakeSquare(nf, nr);
        for (int i = 0; i < count; ++i)
            moves[i].key = static_cast<signed char>(KingDistance(moves[i].to, next));
    } else if (board.m_nWhiteQueens != 1 && board.m_nWhitePawns != 0) {
        for (int i = 0; i < count; ++i)
            moves[i].key = PieceType(board.m_aBoard[moves[i].from]) == TYPE_PAWN ? 0 : 1;
    } else {
        return 0;
    }
    std::stable_sort(moves, moves + count, [](const TMove& a, const TMove& b) { return a.key < b.key; });
    return 0;
}
