// The hooks of Black's make-moves of the search: the board's make-move
// (board/make_move_core.h) played with them is the make-move of each form,
// which reads the position only and answers with what it left owed
// (make_move_black.cpp); the step after it settles that
// (SettleOwedBlackMoveCuts, black_move_search_cuts.cpp).
#pragma once

#include "board/chessboard.h"
#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/make_move/search_make_moves.h"
#include "engine/search/make_move/make_move_hooks.h"
#include "engine/search/search_context.h"

namespace makemove {

// The hooks of the full black make-moves; Cuts says which cut-offs apply: the
// search's all, the board's make-move only the wrong-bishop draw (with the
// register decision), the replay of stored variants none. What would search
// is left in `owed`, the answer's record of the move being made.
template <TBlackMoveCutOffs Cuts>
struct TBlackMoveHooks : TSearchContextHooks {
    static constexpr bool kTrustsLegality = Cuts == TBlackMoveCutOffs::All;

    TOwedBlackMoveCuts& owed;

    static void FinishBlackPass(TChessboard& pos) { ClearRepetitionEntry(pos); }

    static void AfterWhiteOfficerTaken(TChessboard& pos, const TMove& m, BYTE captured)
    {
        BlackMoveOfficerCapturedHook(pos, m, captured);
    }

    void AfterBlackKingMove(TChessboard& pos, const TMove& m) { BlackMoveKingMovedHook(pos, m, owed); }

    static TMakeMoveResult BeforeBlackRecord(TChessboard& pos, const TMove& m)
    {
        return BlackMoveHooksBeforeRecord(pos, m, Cuts == TBlackMoveCutOffs::All);
    }

    static void AfterBlackPlies(TChessboard& pos, const TMove& m) { BlackMoveHooksAfterPlies(pos, m); }

    TMakeMoveResult FinishBlackMove(TChessboard& pos, const TMove& m, BYTE captured)
    {
        if (BlackMoveMaterialAndRegisterHooks(pos, m, captured, Cuts, owed) == BLACK_MOVE_MATE_IMPOSSIBLE)
            return BLACK_MOVE_MATE_IMPOSSIBLE;
        // An owed mate test clears the entry after it (BlackMoveHooksAfterMateTest).
        if (!owed.bFinishAfterMateTest)
            ClearRepetitionEntry(pos);
        return BLACK_MOVE_MADE;
    }
};

// The searches over precalculated data: no restrictions, reduced bookkeeping,
// the minor-piece material cut-off.
struct TBareBlackMoveHooks : TSearchContextHooks {
    static constexpr bool kFullBookkeeping = false;

    TOwedBlackMoveCuts& owed;

    TMakeMoveResult FinishBlackMove(TChessboard& pos, const TMove& m, BYTE captured)
    {
        return BlackMoveMinorMaterialCutOff(pos, m, captured, owed);
    }
};

// Black's make-move with the hooks: the answer and what the move left owed.
template <class Hooks>
inline TBlackMoveMade PlayOwingBlackMove(TChessboard& board, TMove& move, bool bLegalityKnown)
{
    TBlackMoveMade made;
    Hooks hooks{{}, made.owed};
    made.result = PlayBlackMove(board, move, bLegalityKnown, hooks);
    return made;
}

} // namespace makemove
