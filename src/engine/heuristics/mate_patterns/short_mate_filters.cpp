/*
 * Tries White's checks in turn, looking for one that mates or leaves a given move as Black's sole
 * way to avoid a short mate. The check test passes Black's legal replies to the filter, which
 * plays each on a child slot, searches it for White's mate and packs the survivors at the front of
 * the same array.
 */
#include "engine/heuristics/mate_patterns/short_mate_filters.h"

#include "board/locked_positions.h"
#include "board/move_list.h"
#include "board/legality.h"
#include "board/side_moves.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/short_mates/short_mates.h"
#include "engine/search/nodes/white_move_walk.h"

namespace {

// White mates in the position after a black reply within three moves, the
// mate in two asked on a copy cut to three plies when more are left.
bool HasWhiteShortMate(TChessboard& afterReply)
{
    if (afterReply.m_shPliesLeft <= 1)
        return IsMateInOne(afterReply);
    if (afterReply.m_shPliesLeft <= 3) {
        if (IsMateInTwo(afterReply))
            return true;
    } else {
        TChessboard* cut = afterReply.m_pSearchContext->ChildSlot(afterReply.m_shPliesLeft);
        *cut = afterReply;
        cut->m_shPliesLeft = 3;
        // The copy stands for the same position, so it takes the same parent instead of hanging
        // under afterReply.
        cut->m_pParent = afterReply.m_pParent;
        if (IsMateInTwo(*cut))
            return true;
    }
    return IsMateInThree(afterReply);
}

} // namespace

BYTE FilterBlackRepliesWithoutShortMate(TChessboard& position, TMove* replies, BYTE count)
{
    if (!HasChildSlot(position))
        return count;
    BYTE kept = 0;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove reply = replies[i];
        const BYTE made = SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, reply));
        // A reply whose child has no further slot is kept, as no mate was searched.
        if (made == BLACK_MOVE_REFUSED || IsMoveCutOff(made) || (HasChildSlot(*child) && HasWhiteShortMate(*child)))
            continue;
        // kept never passes i, so no unread reply is overwritten: if replies 0 and 2 of three
        // survive, they end at 0 and 1.
        replies[kept++] = replies[i];
    }
    return kept;
}

bool HasCheckingMoveWithSingleEscape(TChessboard& position, int from, int to)
{
    if (!HasChildSlot(position))
        return false;
    TMove checks[kMaxMoves];
    const BYTE count = position.GenerateWhiteCheckingMoves(checks);
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* afterCheck = PrepareChildSlot(position);
        TMove check = checks[i];
        // Without a slot here the filter would return its count unchanged, and a lone legal reply
        // would count as an escape untested.
        if (!MakeWhiteMove(*afterCheck, check) || !HasChildSlot(*afterCheck))
            continue;
        TMove replies[kMaxMoves + 1];
        const BYTE legal = GenerateLegalBlackReplies(*afterCheck, replies);
        if (legal == 0) {
            // No reply without a checker is stalemate, not mate.
            if (afterCheck->m_chBlackKingChecker != NO_CHECKER)
                return true;
            continue;
        }
        if (FilterBlackRepliesWithoutShortMate(*afterCheck, replies, legal) == 1 && replies[0].from == from &&
            replies[0].to == to)
            return true;
    }
    return false;
}
