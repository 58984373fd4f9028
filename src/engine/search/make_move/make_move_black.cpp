// Black's make-moves of the search and outside it: the board's make-move with
// the search's hooks (make_move_black_hooks.h). They only move: the cut-offs
// that search are left owed in the answer, for the step after make-move
// (SettleOwedBlackMoveCuts, black_move_search_cuts.cpp).
#include "engine/search/make_move/make_move_black.h"

#include "engine/search/make_move/make_move_black_hooks.h"
#include "engine/search/search_context.h"

using namespace makemove;

TBlackMoveMade MakeBlackMove(TChessboard& board, TMove& m, bool bLegalityKnown)
{
    return PlayOwingBlackMove<TBlackMoveHooks<TBlackMoveCutOffs::All>>(board, m, bLegalityKnown);
}

TBlackMoveMade MakeBlackMoveDrawCutoffOnly(TChessboard& board, TMove& m, bool)
{
    return PlayOwingBlackMove<TBlackMoveHooks<TBlackMoveCutOffs::WrongBishopDrawOnly>>(board, m, false);
}

TBlackMoveMade MakeBlackMoveNoCutoff(TChessboard& board, TMove& m, bool)
{
    return PlayOwingBlackMove<TBlackMoveHooks<TBlackMoveCutOffs::None>>(board, m, false);
}

TBlackMoveMade MakeBlackMoveBareWithCutoffs(TChessboard& board, TMove& m, bool)
{
    return PlayOwingBlackMove<TBareBlackMoveHooks>(board, m, false);
}

TBlackMoveMade PlayBlackMoveOnChildSlot(const TChessboard& position, TMove move, TChessboard*& child)
{
    child = PrepareChildSlot(position);
    return MakeBlackMove(*child, move);
}
