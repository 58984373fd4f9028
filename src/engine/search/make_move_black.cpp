// Black's make-moves of the search and outside it: the board's make-move with
// the search's hooks (make_move_black_hooks.h), alone. The cut-offs that
// search are left owed to the step after make-move (black_move_search_cuts.cpp,
// which defines the search's MakeBlackMove and its variants as the two in turn).
#include "engine/search/make_move_black.h"

#include "engine/search/make_move_black_hooks.h"

namespace makemove {

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::Search>(TChessboard& board, TMove& m, bool bLegalityKnown)
{
    return PlayBlackMove<TBlackMoveHooks<TBlackMoveCutOffs::All>>(board, m, bLegalityKnown);
}

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::DrawCutoffOnly>(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBlackMoveHooks<TBlackMoveCutOffs::WrongBishopDrawOnly>>(board, m, false);
}

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::NoCutoff>(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBlackMoveHooks<TBlackMoveCutOffs::None>>(board, m, false);
}

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::BareWithCutoffs>(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBareBlackMoveHooks>(board, m, false);
}

} // namespace makemove
