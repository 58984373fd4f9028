// The cut-offs after Black's move that search: the step after make-move that
// settles what the move left owed.
#include "engine/search/make_move/black_move_search_cuts.h"

#include "board/move_list.h"
#include "board/position_flags.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_hooks.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/short_mates/mate_in_two.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/search_context.h"
#include "engine/search/repetition_listing.h"

namespace {

using TOwedCuts = TOwedBlackMoveCuts;

// Does a checking move of White still lead somewhere new after the king move?
// Asked on the position as the king's move left it (`tested`); the made
// position is put back after the test, which plays on the context's slots.
bool DoesCheckLeadSomewhereNew(TChessboard& position, const TChessboard& tested)
{
    TSearchContext& context = *position.m_pSearchContext;
    const TChessboard made = position;
    position = tested;
    context.m_blackMoveSwitches.EnterKeyFigureTest();
    TMove moves[kMaxMoves];
    const BYTE listed = ListWhiteMovesByRepetitionTest(position, moves);
    context.m_blackMoveSwitches.LeaveKeyFigureTest();
    position = made;
    return listed != 0;
}

// The mate in two on the position, or on a copy cut to three plies.
bool IsMateInTwoFromHere(TChessboard& p)
{
    if (p.m_shPliesLeft <= 3)
        return IsMateInTwo(p);
    TChessboard* copy = p.m_pSearchContext->ChildSlot(p.m_shPliesLeft);
    if (copy == &p) {
        // Inside a nested sub-search the slot is the position itself: keep it intact.
        const TChessboard saved = p;
        p.m_shPliesLeft = 3;
        const bool bMate = IsMateInTwo(p);
        p = saved;
        return bMate;
    }
    *copy = p;
    copy->m_shPliesLeft = 3;
    copy->m_pParent = p.m_pParent;
    return IsMateInTwo(*copy);
}

// With one ply left only a mate in one can be asked (the bare form's cut-off comes that low).
bool FindsMaterialMate(TChessboard& position, BYTE test)
{
    return test == TOwedCuts::kMateInOne || position.m_shPliesLeft <= 1 ? IsMateInOne(position) : IsMateInTwoFromHere(position);
}

} // namespace

TMakeMoveResult ApplyOwedBlackMoveCuts(TChessboard& position, const TBlackMoveMade& made)
{
    const TOwedCuts& owed = made.owed;
    if (position.m_pSearchContext == nullptr || made.result == BLACK_MOVE_REFUSED)
        return made.result;
    if (owed.bSingleQueenSetUp)
        ApplySingleQueenSetUp(position, owed.move, owed.captured);
    if (owed.keyFigureTestPosition.has_value() && !DoesCheckLeadSomewhereNew(position, *owed.keyFigureTestPosition))
        SwitchOffKeyWhiteFigure(position);
    if (owed.materialMateTest == TOwedCuts::kNoMateTest)
        return made.result;
    if (!FindsMaterialMate(position, owed.materialMateTest))
        return BLACK_MOVE_MATE_IMPOSSIBLE;
    if (owed.bFinishAfterMateTest)
        return BlackMoveHooksAfterMateTest(position, owed.move, owed.captured);
    SetMark(position, kMarkMinorMaterial);
    return made.result;
}
