#include "engine/ordering/preevaluation/short_mate_search.h"

#include <cstdlib>
#include <memory>

#include "board/attacks.h"
#include "board/material_patterns.h"
#include "board/move_list.h"
#include "board/position_flags.h"
#include "board/side_moves.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/white_moves/white_move_ordering.h"
#include "engine/search/node_hooks.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/solution_tree.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "engine/search/nodes/white_move_filters.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/temporary/aggregated_register.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/solve_run_services.h"

using enum TSearchResult;

namespace {

// The global register's answer: 1 a stored mate within the plies left, 0 a
// stored no-mate or a longer mate; 254 when it knows nothing of the position
// (then the search goes on).
TSearchResult ProbeGlobalRegisterForShortMate(TChessboard& board)
{
    const TChessProblem* problem = board.m_pProblem;
    if (!HasStatus(board, kStatusGlobalRegister) || (problem != nullptr && problem->Run().Mode().m_bDefenceAnalysis != 0) ||
        !HasNoCastlingOrEnPassant(board))
        return SEARCH_UNDECIDED;
    TGlobalRegister* reg = GetGlobalRegisterForPositionGated(board);
    if (reg == nullptr)
        return SEARCH_UNDECIDED;
    const TGlobalRegisterUse use(reg);
    const WORD v = reg->IsMateByIndex(board);
    // 0xFFFF: the register does not know the position, which is no mate either way.
    if (v == 0xFFFF)
        return SEARCH_UNDECIDED;
    return v != 0 && static_cast<std::int16_t>(v) <= static_cast<int>(board.m_shPliesLeft) ? SEARCH_MATE : SEARCH_NO_MATE;
}

// The temporary register's answer, or 254 when the search must go on.
TRegisterVerdict ProbeTemporaryRegisterForShortMate(TChessboard& board)
{
    const TSearchContext* ctx = board.m_pSearchContext;
    TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(board);
    const bool bQuickerExtra = ctx->m_quickerMateState.QuickerMateExtraGainInForce();
    if (reg == nullptr || board.m_shPliesAtStart <= 9 || (board.m_shPliesLeft <= 2 && !bQuickerExtra) ||
        !AgreesWithRegisterKey(board))
        return REGISTER_UNDECIDED;
    TRegisterVerdict r;
    {
        const TOneColourMarkerGuard marker(board);
        r = reg->Find(board.m_shPliesLeft, board, board.m_dwSpecialHeuristics, board.m_dwHeurParams);
    }
    if (r == REGISTER_DOUBTFUL && board.m_byPassMode > 1)
        return REGISTER_UNDECIDED;
    return r;
}

// The answer of the registers before any move is tried; SEARCH_UNDECIDED when none.
TSearchResult AnswerFromRegisters(TChessboard& board, TSolutionTreeNode* tree)
{
    if (board.IsRoot())
        return SEARCH_UNDECIDED;
    TSearchResult r = ProbeGlobalRegisterForShortMate(board);
    if (r == SEARCH_UNDECIDED)
        r = SearchResultFromRegister(ProbeTemporaryRegisterForShortMate(board));
    if (r == SEARCH_MATE && tree != nullptr)
        tree->AddRegisterMarker();
    return r;
}

// The black king on the edge with the white king two squares away on its file
// or rank: a mate in one is worth a look at any depth.
bool AreKingsInEdgeOpposition(const TChessboard& board)
{
    const int bk = board.BlackKingSquare();
    const int wk = board.WhiteKingSquare();
    if (bk < 0 || wk < 0 || !IsEdgeSquare(bk))
        return false;
    const int df = std::abs(SquareFile(bk) - SquareFile(wk));
    const int dr = std::abs(SquareRank(bk) - SquareRank(wk));
    return (df == 0 || dr == 0) && df + dr == 2;
}

// White's moves of the node, ordered by the pre-evaluation at the root (its
// nested call runs no short-mate tries) and on long searches.
int CollectWhiteMoves(TChessboard& board, int depth, TMove* moves)
{
    int count = GenerateAllWhiteMovesInOrder(board, moves);
    if (board.IsRoot()) {
        board.m_dwSpecialHeuristics &= ~SH_CAPTUREKNIGHT;
        count = SortWhiteMoves(board, count, moves, false).nToTry;
        board.m_dwSpecialHeuristics |= SH_CAPTUREKNIGHT;
    } else if (depth > 10 && board.m_shPliesLeft > 10) {
        count = SortWhiteMoves(board, count, moves, false).nToTry;
    }
    return count;
}

void ReportProgressIfDue(TChessboard& board, int depth)
{
    const int p = board.m_shPliesLeft;
    if (depth <= 5 || p < 5 || (p - 5) % 6 != 0)
        return;
    if (const TProgressCallback progress = g_pfnProgressCallback.load()) {
        progress(&board, nullptr);
        board.m_pSearchContext->m_progressReport.NoteProgressReported(platform::GetTickCount64());
    }
}

// A black pawn one rank above the knight's square on a neighbouring file
// that may take back on it: one pinned to its king counts only when the pin
// runs along the diagonal of that capture.
bool CanBlackPawnRetake(const TChessboard& board, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    if (r == 7)
        return false;
    const int king = board.BlackKingSquare();
    for (const int pf : {f - 1, f + 1}) {
        if (pf < 0 || pf > 7 || !IsBlackPawnByte(board.m_aBoard[MakeSquare(pf, r + 1)]))
            continue;
        if (!board.IsPinnedToBlackKing(pf, r + 1))
            return true;
        const int df = SquareFile(king) - pf, dr = SquareRank(king) - (r + 1);
        const int cf = f - pf, cr = -1;
        if (std::abs(df) == std::abs(dr) && df * cr == dr * cf)
            return true;
    }
    return false;
}

// White's move took a black knight that no pawn takes back, with a capturing
// man Black does not attack or White defends.
bool IsSafeKnightCapture(const TChessboard& node, const TChessboard& child, const TMove& move)
{
    if (node.m_aBoard[move.to] != BLACK_KNIGHT || CanBlackPawnRetake(node, move.to))
        return false;
    const int f = SquareFile(move.to), r = SquareRank(move.to);
    return !child.IsSquareAttackedByBlack(f, r) || child.IsSquareAttackedByWhite(f, r);
}

// The knight capture ends the search: with the store flag the ordinary black
// node must prove the mate; without it the black king must be stuck.
bool DoesKnightCaptureWin(TChessboard& child, bool bStore)
{
    if (bStore)
        return FindBlackDefence(child) == SEARCH_MATE;
    return child.CanBlackKingMove(child.m_byBlackKingFile, child.m_byBlackKingRank) == 0;
}

// Black's reply mated within depth plies: first the quicker tries of 1, 3,
// 5 and 7 plies (the reply position is put back after each), then the full depth.
bool IsReplyMatedByShortMateSearch(TChessboard& reply, int depth, bool bStore, TSolutionTreeNode* tree)
{
    TMove first{};
    if (depth > 3) {
        const int cap = std::min(depth - 3, 7);
        for (int j = 1; j <= cap; j += 2) {
            const TChessboard saved = reply;
            const TSearchResult r = FindShortMate(reply, j, first, bStore, tree);
            reply = saved;
            if (r == SEARCH_MATE)
                return true;
        }
    }
    return FindShortMate(reply, depth - 1, first, bStore, tree) == SEARCH_MATE;
}

} // namespace

TSearchResult FindShortMate(TChessboard& board, int depth, TMove& firstMove, bool bStore, TSolutionTreeNode* tree)
{
    if (const TSearchResult r = AnswerFromRegisters(board, tree); r != SEARCH_UNDECIDED)
        return r;
    if ((depth == 1 || AreKingsInEdgeOpposition(board)) && IsMateInOne(board))
        return SEARCH_MATE;

    TMove moves[kMaxMoves];
    const int count = CollectWhiteMoves(board, depth, moves);
    ReportProgressIfDue(board, depth);
    for (int i = 0; i < count; ++i) {
        TSearchResult polled = SEARCH_NO_MATE;
        if (PollSchedulerBeforeWhiteMove(board, i, static_cast<BYTE>(count), moves, polled) != TMoveTestOutcome::Keep)
            return SEARCH_NO_MATE;
        // The line of this move; it joins the tree only when the move mates.
        std::unique_ptr<TSolutionTreeNode> line = tree != nullptr ? std::make_unique<TSolutionTreeNode>(moves[i]) : nullptr;
        TChessboard* child = PrepareChildSlot(board);
        TMove move = moves[i];
        if (!MakeWhiteMove(*child, move))
            continue;
        bool bMate = false;
        if (IsSafeKnightCapture(board, *child, moves[i])) {
            bMate = DoesKnightCaptureWin(*child, bStore);
        }
        if (!bMate && depth > 1)
            bMate = FindShortMateDefence(*child, depth - 1, bStore, line.get());
        if (bMate) {
            firstMove = moves[i];
            if (bStore)
                StoreShortMateResult(board, 1);
            if (tree != nullptr)
                tree->AdoptChild(std::move(line));
            return SEARCH_MATE;
        }
    }
    StoreShortMateResult(board, -1, depth);
    return SEARCH_NO_MATE;
}

bool FindShortMateDefence(TChessboard& board, int depth, bool bStore, TSolutionTreeNode* tree)
{
    TMove replies[kMaxMoves + 1];
    int count = GenerateBlackReplies(board, replies);
    if (bStore) {
        count = SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::Full>(board, count, replies);
        if (count < 0)
            return false;
    }
    const bool bInCheck = board.m_chBlackKingChecker != NO_CHECKER;
    bool bMated = true;
    int legal = 0;
    for (int i = 0; i < count && bMated; ++i) {
        if (PollBeforeEntry(board, {}, replies, count, i).verdict != TPollVerdict::Go) {
            bMated = false;
            break;
        }
        TChessboard* reply = PrepareChildSlot(board);
        TMove move = replies[i];
        const BYTE made = SettleOwedBlackMoveCuts(*reply, MakeBlackMove(*reply, move));
        if (made == BLACK_MOVE_REFUSED)
            continue;
        // The draw cut-off is a successful defence.
        if (made != BLACK_MOVE_MADE) {
            bMated = false;
            break;
        }
        ++legal;
        TSolutionTreeNode* line = tree != nullptr ? &tree->AddChild(replies[i]) : nullptr;
        bMated = IsReplyMatedByShortMateSearch(*reply, depth, bStore, line);
    }
    bMated = bMated && (legal > 0 || bInCheck);
    if (!bMated && tree != nullptr)
        tree->ClearChildren();
    return bMated;
}

void StoreShortMateResult(TChessboard& board, int result, int searchedPlies)
{
    const TSearchContext* ctx = board.m_pSearchContext;
    TChessProblem* problem = board.m_pProblem;
    TAggregatedTemporaryChessboardRegister* reg = TemporaryRegisterOf(board);
    if (reg == nullptr || ctx == nullptr || board.m_shPliesAtStart < 10 || board.m_shPliesLeft < 3)
        return;
    const TSchedulerState& state = problem->Run().m_schedulerState;
    if ((state.State() >= SCHEDULER_REORDER && IsAddressedToBranch(state, ctx)) || ctx->m_pause.IsAborted() ||
        ctx->m_nesting.StoresRefused() || !AgreesWithRegisterKey(board))
        return;
    if (result == 1) {
        WORD plies = board.m_shPliesLeft;
        if (ctx->m_quickerMateState.QuickerMateExtraGainInForce())
            plies = static_cast<WORD>(plies + 2 * ctx->m_quickerMateState.QuickerMateExtraGain());
        StoreWithPurge(*reg, board, plies, true);
        return;
    }
    // A failure proves nothing beyond the plies searched: a doubtful verdict
    // for the whole plies left would answer every deeper try at once.
    const WORD plies = static_cast<WORD>(searchedPlies > 0 && searchedPlies < board.m_shPliesLeft ? searchedPlies : board.m_shPliesLeft);
    const TOneColourMarkerGuard marker(board);
    reg->InsertDoubtful(plies, board, board.m_dwSpecialHeuristics, board.m_dwHeurParams);
}
