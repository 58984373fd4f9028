// The short forced-mate probe of the automatic choice's opening rules: a
// small search of its own, White's moves ordered by the white-move ordering
// and Black's replies played all, polled for the stop as the search's nodes.
#include "engine/heuristics/selection/short_forced_mate_probe.h"

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/search/nodes/black_node_body.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/heur_params.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/node_hooks.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "platform/invariant_check.h"
#include "problems/chess_problem.h"

namespace {

// The probe has a child slot to play on.
bool HasProbeChildSlot(const TChessboard& b)
{
    return b.m_pSearchContext != nullptr && b.m_shPliesLeft != 0 && b.m_shPliesLeft < TSearchContextBlock::kPlies;
}

// Black's replies to search in the probe: the evasions in check, else every
// man's moves and the pass of one-colour play.
int GenerateCheckProbeReplies(const TChessboard& b, TMove* list)
{
    if (b.m_chBlackKingChecker != NO_CHECKER)
        return b.GenerateBlackMovesOutOfCheck(list);
    int count = 0;
    for (int square = 0; square < 64; ++square)
        if (IsBlackPiece(b.m_aBoard[square]))
            blacknode::AppendBlackManMoves(b, square, list, count);
    blacknode::AppendPassIfOneColourPlay(b, list, count);
    return count;
}

bool ProbeInner(TChessboard& b, WORD n);

// Does the white move, made on child, force the mate within n - 1 more moves?
bool DoesWhiteMoveForceMate(TChessboard& child, WORD n)
{
    TMove replies[blacknode::kReplyListSize];
    const int count = GenerateCheckProbeReplies(child, replies);
    const WORD startPlies = child.m_pProblem != nullptr ? child.m_pProblem->m_shStartPlies : child.m_shPliesAtStart;
    return AreRepliesAnswered(child, replies, count, [&](TChessboard& reply) {
        return WalkToEarlierEqualPosition(reply, startPlies) == 0 && ProbeInner(reply, n - 1);
    });
}

// The probe's tree has a search of its own at every node and may take minutes
// (a long stipulation from an opening): it polls the stop as the search's
// nodes do, before each node and each move, and a stopped probe finds no mate.
bool ProbeMoves(TChessboard& b, WORD n)
{
    if (IsSubSearchCalledOff(b))
        return false;
    TMove moves[kMaxMoves];
    int count = 0;
    if (b.m_chWhiteKingChecker != NO_CHECKER)
        count = b.GenerateWhiteMovesOutOfCheck(moves);
    else
        for (int square = 0; square < 64 && count <= kMaxMoves - kMaxMovesPerMan; ++square)
            if (IsWhitePiece(b.m_aBoard[square]))
                count += b.GenerateWhitePieceMoves(square, moves + count);
    const BYTE tries = static_cast<BYTE>(SortWhiteMoves(b, count, moves, false).nToTry);
    if ((b.m_dwSpecialHeuristics & SH_KEYFIELD) != 0)
        return true;
    if (n == 0)
        return false;
    for (BYTE i = 0; i < tries && i < count; ++i) {
        if (IsSubSearchCalledOff(b))
            return false;
        TChessboard* child = PrepareChildSlot(b);
        TMove move = moves[i];
        if (MakeWhiteMove(*child, move) && DoesWhiteMoveForceMate(*child, n))
            return true;
    }
    return false;
}

bool ProbeInner(TChessboard& b, WORD n)
{
    if (!HasProbeChildSlot(b) || IsSubSearchCalledOff(b))
        return false;
    if (LookForQuickerMateDepth7(b))
        return true;
    return ProbeMoves(b, n);
}

} // namespace

bool ProbeShortForcedMate(TChessboard& board, WORD n, BYTE outer)
{
    // White's mate is searched only where White is to move: on Black's turn
    // White's moves are not moves of the position (and may take a king in
    // check). A caller asking on Black's turn is at fault.
    TQ_CHECK(board.IsWhiteToMove());
    if (!HasProbeChildSlot(board))
        return false;
    if (outer == 0)
        return ProbeInner(board, n);
    if (IsMateInOne(board))
        return true;
    const TChessboard saved = board;
    const BYTE unblockBefore = board.m_pSearchContext->m_unblockState.UnblockDynamicActive();
    board.m_dwSpecialHeuristics |= SH_ASSERTBLACKKINGSURROUNDED;
    board.m_dwHeurParams = ComputeHeurParams(board);
    const bool bMate = ProbeMoves(board, n);
    board = saved;
    board.m_pSearchContext->m_unblockState.SetUnblockDynamicActive(unblockBefore != 0 ? 1 : 0);
    return bMate;
}
