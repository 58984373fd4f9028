/*
 * Picks by the side to move which test judges a verdict doubtful, and settles the global
 * register's permission from the position's search context.
 */
#include "engine/shell/analysis.h"

#include "engine/search/reply_verdict_hook.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_move_filters.h"

bool IsPositionDoubtful(TChessboard& position)
{
    return position.IsWhiteToMove() ? verdict::RaisesDoubt(IsMateDoubtful(position, nullptr)) : IsBlackToMoveDoubtful(position);
}

void DecideRequirementRegisterPermission(TChessboard& position)
{
    const TSearchContext* context = position.m_pSearchContext;
    TGlobalRegisterRuleForm form;
    // Without a search context the default form applies, so a null pointer is accepted here.
    if (context != nullptr && context->m_quickerMateState.QuickerMateExtraGainInForce())
        form = {.bFromElevenPlies = false, .bDiskFromThirteenPlies = false, .bGated = false};
    DecideGlobalRegisterPermission(position, position.m_shPliesLeft, form);
}
