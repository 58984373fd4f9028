// The hooks of Black's make-moves of the search: the board's make-move
// (board/make_move_core.h) played with them is the make-move of each form,
// which reads the position only (make_move_black.cpp); the search's
// MakeBlackMove plays the same and then settles what it left owed
// (black_move_search_cuts.cpp).
#pragma once

#include "board/chessboard.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/make_move.h"
#include "engine/search/make_move_hooks.h"
#include "engine/search/search_context.h"

namespace makemove {

// The hooks of the full black make-moves; Cuts says which cut-offs apply: the
// search's all, the board's make-move only the wrong-bishop draw (with the
// register decision), the replay of stored variants none.
template <TBlackMoveCutOffs Cuts>
struct TBlackMoveHooks : TSearchContextHooks {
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
struct TBareBlackMoveHooks : TSearchContextHooks {
    static constexpr bool kFullBookkeeping = false;

    static TMakeMoveResult FinishBlackMove(TChessboard& pos, const TMove&, BYTE captured)
    {
        return BlackMoveMinorMaterialCutOff(pos, captured);
    }
};

} // namespace makemove
