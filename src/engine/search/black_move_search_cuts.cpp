// The cut-offs after Black's move that search, and the search's black moves:
// make-move of each form, then the step that settles what it left owed.
#include "engine/search/black_move_search_cuts.h"

#include "board/move_list.h"
#include "board/position_flags.h"
#include "engine/search/make_move_black.h"
#include "engine/search/make_move_black_hooks.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/position_services_hook.h"
#include "engine/search/search_context.h"
#include "engine/search/repetition_listing.h"

namespace {

using TOwedCuts = TSearchContextBlock::TOwedBlackMoveCuts;

// Does a checking move of White still lead somewhere new after the king move?
// Asked on the position as the king's move left it; the made position is put
// back after the test, which plays on the context's slots.
bool DoesCheckLeadSomewhereNew(TChessboard& position)
{
    TSearchContext& context = *position.m_pSearchContext;
    const TChessboard made = position;
    position = context.m_keyFigureTestPosition;
    context.m_bKeyFigureTestGuard = 1;
    TMove moves[kMaxMoves];
    const BYTE listed = ListWhiteMovesByRepetitionTest(position, moves);
    context.m_bKeyFigureTestGuard = 0;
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

// The step after make-move, when anything is owed.
inline TMakeMoveResult SettleOwedCuts(TChessboard& position, const TMove& move, TMakeMoveResult made)
{
    const TSearchContext* context = position.m_pSearchContext;
    if (context == nullptr)
        return made;
    const TOwedCuts& owed = context->m_owedBlackMoveCuts;
    if (owed.bKeyFigureTest == 0 && owed.materialMateTest == TOwedCuts::kNoMateTest)
        return made;
    return ApplyOwedBlackMoveCuts(position, move, made);
}

// The make-move of the hooks, played here so that the search's black move
// costs one call as before, then the step.
template <class Hooks>
inline TMakeMoveResult PlayWithOwedCuts(TChessboard& board, TMove& move, bool bLegalityKnown)
{
    return SettleOwedCuts(board, move, makemove::PlayBlackMove<Hooks>(board, move, bLegalityKnown));
}

using TSearchHooks = makemove::TBlackMoveHooks<TBlackMoveCutOffs::All>;
using TDrawCutoffHooks = makemove::TBlackMoveHooks<TBlackMoveCutOffs::WrongBishopDrawOnly>;
using TNoCutoffHooks = makemove::TBlackMoveHooks<TBlackMoveCutOffs::None>;

} // namespace

TMakeMoveResult ApplyOwedBlackMoveCuts(TChessboard& position, const TMove& move, TMakeMoveResult made)
{
    TSearchContext* context = position.m_pSearchContext;
    if (context == nullptr)
        return made;
    // Taken off first: the tests make moves of their own, which owe their own.
    const TOwedCuts owed = context->m_owedBlackMoveCuts;
    context->m_owedBlackMoveCuts = TOwedCuts{};
    if (made == BLACK_MOVE_REFUSED)
        return made;
    if (owed.bKeyFigureTest != 0 && !DoesCheckLeadSomewhereNew(position))
        SwitchOffKeyWhiteFigure(position);
    if (owed.materialMateTest == TOwedCuts::kNoMateTest)
        return made;
    if (!FindsMaterialMate(position, owed.materialMateTest))
        return BLACK_MOVE_MATE_IMPOSSIBLE;
    if (owed.bFinishAfterMateTest != 0)
        return BlackMoveHooksAfterMateTest(position, move, owed.captured);
    SetMark(position, kMarkMinorMaterial);
    return made;
}

TMakeMoveResult MakeBlackMove(TChessboard& board, TMove& m, bool bLegalityKnown)
{
    return PlayWithOwedCuts<TSearchHooks>(board, m, bLegalityKnown);
}

TMakeMoveResult MakeBlackMoveDrawCutoffOnly(TChessboard& board, TMove& m, bool)
{
    return PlayWithOwedCuts<TDrawCutoffHooks>(board, m, false);
}

TMakeMoveResult MakeBlackMoveNoCutoff(TChessboard& board, TMove& m, bool)
{
    return PlayWithOwedCuts<TNoCutoffHooks>(board, m, false);
}

TMakeMoveResult MakeBlackMoveBareWithCutoffs(TChessboard& board, TMove& m, bool)
{
    return PlayWithOwedCuts<makemove::TBareBlackMoveHooks>(board, m, false);
}

TMakeMoveResult PlayBlackMoveOnChildSlot(const TChessboard& position, TMove move, TChessboard*& child)
{
    child = PrepareChildSlot(position);
    return MakeBlackMove(*child, move);
}
