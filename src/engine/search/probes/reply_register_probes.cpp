// Whether the stores already decide a position with Black to move: every
// reply played and looked up in the temporary and the global register,
// without running the white node.
#include "board/position_flags.h"
#include "platform/invariant_check.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_child_predicates.h"
#include "problems/chess_problem.h"
#include "registers/global/global_register.h"
#include "registers/global/register_lookup.h"
#include "registers/temporary/aggregated_register.h"
#include "board/material_patterns.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/reply_register_probes.h"
#include "engine/search/global_register_entries.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

using enum TSearchResult;

namespace {

enum class TReplyKnown : BYTE { Mated, Escapes, Undecided };

// The temporary register's word on the reply position G; Undecided sends the
// caller on to the global register.
TReplyKnown LookUpReplyInTemporaryRegister(TChessboard& G, WORD depth)
{
    const TSearchContext* X = G.m_pSearchContext;
    TAggregatedTemporaryChessboardRegister* reg = G.m_pProblem != nullptr ? G.m_pProblem->GetTemporaryRegister() : nullptr;
    const bool bDeepEnough = G.m_shPliesLeft > 2 || (X->m_quickerMateState.QuickerMateExtraGainInForce());
    if (reg == nullptr || G.m_shPliesAtStart <= 9 || !bDeepEnough || !AgreesWithRegisterKey(G))
        return TReplyKnown::Undecided;
    TRegisterVerdict r;
    {
        TOneColourMarkerGuard marker(G);
        r = reg->Find(depth, G, G.m_dwSpecialHeuristics, G.m_dwHeurParams);
    }
    switch (r) {
    case REGISTER_MATE: return TReplyKnown::Mated;
    case REGISTER_UNDECIDED: return TReplyKnown::Undecided;
    case REGISTER_NO_MATE:
    case REGISTER_DOUBTFUL: return TReplyKnown::Escapes;
    case REGISTER_LONGER_MATE: break;
    }
    // Find answers a longer mate only through its variant with additional moves.
    TQ_CHECK(r != REGISTER_LONGER_MATE);
    return TReplyKnown::Undecided;
}

// The global register's word: only where the position may use it, or, for
// few men while the ordering of a deep position runs, without the gate.
TReplyKnown LookUpGlobalRegister(const TChessboard& G, WORD limit)
{
    const TSearchContext* X = G.m_pSearchContext;
    TGlobalRegister* reg = nullptr;
    if (HasStatus(G, kStatusGlobalRegister)) {
        reg = GetGlobalRegisterForPositionGated(G);
    } else {
        int men = 0;
        for (BYTE square : G.m_aBoard)
            men += square != PIECE_EMPTY;
        if (men > 6 || !X->m_nesting.ReplyOrderingActive() || X->m_nesting.ReplyOrderingRootBoard() == nullptr || X->m_nesting.ReplyOrderingRootBoard()->m_shPliesLeft < 16)
            return TReplyKnown::Undecided;
        reg = GetGlobalRegisterForPosition(G);
    }
    const TGlobalRegisterUse use(reg);
    if (reg == nullptr || !HasNoCastlingOrEnPassant(G))
        return TReplyKnown::Undecided;
    const WORD v = reg->IsMateByIndex(G);
    if (v == 0xFFFF)
        return TReplyKnown::Undecided;
    return v == 0 || v > limit ? TReplyKnown::Escapes : TReplyKnown::Mated;
}

} // namespace

TSearchResult ProbeBlackRepliesInRegisters(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 0)
        return SEARCH_DOUBTFUL;
    const WORD limit = static_cast<WORD>(board.m_shPliesLeft - 1);
    bool bAllKnown = true;
    const TReplyWalkOutcome outcome = ForEachBlackReply(board, [&](TChessboard& G) {
        TReplyKnown known = LookUpReplyInTemporaryRegister(G, limit);
        if (known == TReplyKnown::Undecided)
            known = LookUpGlobalRegister(G, limit);
        if (known == TReplyKnown::Undecided)
            bAllKnown = false;
        return known != TReplyKnown::Escapes;
    });
    if (outcome == TReplyWalkOutcome::NoLegalReply)
        return board.m_chBlackKingChecker != NO_CHECKER ? SEARCH_MATE : SEARCH_NO_MATE;
    if (outcome != TReplyWalkOutcome::Answered)
        return SEARCH_NO_MATE;
    return bAllKnown ? SEARCH_MATE : SEARCH_DOUBTFUL;
}

bool CanWhiteRecaptureIntoKnownResult(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.m_shPliesLeft == 1)
        return false;
    int men = 0;
    for (BYTE square : board.m_aBoard)
        men += square != PIECE_EMPTY;
    if (men > 7)
        return false;
    TMove moves[kMaxMoves];
    const BYTE count = board.GenerateLegalWhiteMovesOntoSquare(board.m_LastMove.to, moves);
    return ForEachWhiteMove(board, moves, count, [](TChessboard& child) {
        return ProbeBlackRepliesInRegisters(child) == SEARCH_MATE;
    }) == TWhiteWalkOutcome::Found;
}
