// Black's make-moves of the search and outside it: the board's make-move with
// the search's hooks (engine/search/make_move.h). The cut-offs that search are
// left owed to the step after make-move (black_move_search_cuts.cpp, which
// defines the search's MakeBlackMove and its variants as the two in turn).
#include "engine/search/make_move_black.h"

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/search_context.h"

namespace {

// The hooks of the full black make-moves; Cuts says which cut-offs apply: the
// search's all, the board's make-move only the wrong-bishop draw (with the
// register decision), the replay of stored variants none.
template <TBlackMoveCutOffs Cuts>
struct TBlackHooks : makemove::TSearchContextHooks {
    static constexpr bool kTrustsLegality = Cuts == TBlackMoveCutOffs::All;

    static void FinishBlackPass(TChessboard& pos) { ClearRepetitionEntry(pos); }

    static void AfterWhiteOfficerTaken(TChessboard& pos, const TMove& m, BYTE captured)
    {
        BlackMoveOfficerCapturedHook(pos, m, captured);
    }

    static void AfterBlackKingMove(TChessboard& pos, const TMove& m) { BlackMoveKingMovedHook(pos, m); }

    static TMakeMoveResult BeforeBlackRecord(TChessboard& pos, const TMove& m)
    {
        return BlackMoveHooksBeforeRecord(pos, m, Cuts == TBlackMoveCutOffs::All);
    }

    static void AfterBlackPlies(TChessboard& pos, const TMove& m) { BlackMoveHooksAfterPlies(pos, m); }

    static TMakeMoveResult FinishBlackMove(TChessboard& pos, const TMove& m, BYTE captured)
    {
        if (BlackMoveMaterialAndRegisterHooks(pos, m, captured, Cuts) == BLACK_MOVE_MATE_IMPOSSIBLE)
            return BLACK_MOVE_MATE_IMPOSSIBLE;
        // An owed mate test clears the entry after it (BlackMoveHooksAfterMateTest).
        if (pos.m_pSearchContext == nullptr || pos.m_pSearchContext->m_owedBlackMoveCuts.bFinishAfterMateTest == 0)
            ClearRepetitionEntry(pos);
        return BLACK_MOVE_MADE;
    }
};

// The searches over precalculated data: no restrictions, reduced bookkeeping,
// the minor-piece material cut-off.
struct TBareBlackHooks : makemove::TSearchContextHooks {
    static constexpr bool kFullBookkeeping = false;

    static TMakeMoveResult FinishBlackMove(TChessboard& pos, const TMove&, BYTE captured)
    {
        return BlackMoveMinorMaterialCutOff(pos, captured);
    }
};

} // namespace

namespace makemove {

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::Search>(TChessboard& board, TMove& m, bool bLegalityKnown)
{
    return PlayBlackMove<TBlackHooks<TBlackMoveCutOffs::All>>(board, m, bLegalityKnown);
}

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::DrawCutoffOnly>(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBlackHooks<TBlackMoveCutOffs::WrongBishopDrawOnly>>(board, m, false);
}

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::NoCutoff>(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBlackHooks<TBlackMoveCutOffs::None>>(board, m, false);
}

template <>
TMakeMoveResult PlayBlackMoveOfForm<TBlackMoveForm::BareWithCutoffs>(TChessboard& board, TMove& m, bool)
{
    return PlayBlackMove<TBareBlackHooks>(board, m, false);
}

} // namespace makemove
