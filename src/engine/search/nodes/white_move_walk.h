// White's moves walked on the child slot of a position: each move played on
// a fresh copy of the parent, the illegal ones skipped, the others judged
// until one is the move sought.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/move_list.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/search_context.h"
#include "engine/search/make_move/make_move_white.h"

// How a walk over White's moves ended.
enum class TWhiteWalkOutcome : BYTE {
    // Every legal move was judged, none was the one sought (at least one was legal).
    Exhausted,
    // The judgement found the move sought: the walk stopped there.
    Found,
    // A move stood, but make-move cut it off: the walk stopped there (only
    // with a make-move that tells cut-offs and `TCutOffMoves::Stop`).
    CutOff,
    // No move was legal.
    NoLegalMove,
};

namespace movewalk {

// A white make-move's answer as a make-move result (MakeWhiteMove answers
// made or not; a cut-off move reads as made).
template <auto Make>
inline TMakeMoveResult PlayWhite(TChessboard& child, TMove& move)
{
    if constexpr (std::is_same_v<decltype(Make(child, move)), bool>)
        return Make(child, move) ? WHITE_MOVE_MADE : WHITE_MOVE_REFUSED;
    else
        return Make(child, move);
}

} // namespace movewalk

namespace movewalk {

template <auto Make, bool bCopy, class List, class Judge>
inline TWhiteWalkOutcome WalkWhiteMoves(const TChessboard& position, List* moves, int count, Judge& judge, TCutOffMoves cutOffs)
{
    bool bLegal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(position);
        TMove copy;
        TMove& played = bCopy ? (copy = moves[i]) : const_cast<TMove&>(moves[i]);
        const TMakeMoveResult made = PlayWhite<Make>(*child, played);
        if (!IsMoveMade(made))
            continue;
        bLegal = true;
        if (IsMoveCutOff(made)) {
            if (cutOffs == TCutOffMoves::Stop)
                return TWhiteWalkOutcome::CutOff;
            if (cutOffs == TCutOffMoves::Skip)
                continue;
        }
        if (JudgeMove(judge, *child, played, i))
            return TWhiteWalkOutcome::Found;
    }
    return bLegal ? TWhiteWalkOutcome::Exhausted : TWhiteWalkOutcome::NoLegalMove;
}

} // namespace movewalk

// White to move: each move of the list in turn is made on the child slot
// with `Make`; a refused move is skipped; a move that stands is judged by
// `judge` (`judge(position)`, `judge(position, move)` or
// `judge(position, move, index)`, the move as played), which answers true
// for the move sought. The walk stops at the first move judged true (Found).
// A make-move that tells cut-offs (MakeWhiteMoveUnpruned and the like) has
// its cut-off moves judged unless `cutOffs` says otherwise. A list given as
// `TMove*` has each record played in place (it receives the en passant flag
// in its order key); a list given as `const TMove*` is left as it is.
template <auto Make = &MakeWhiteMove, class Judge>
inline TWhiteWalkOutcome ForEachWhiteMove(const TChessboard& position, TMove* moves, int count, Judge&& judge,
                                          TCutOffMoves cutOffs = TCutOffMoves::Judge)
{
    return movewalk::WalkWhiteMoves<Make, false>(position, moves, count, judge, cutOffs);
}

template <auto Make = &MakeWhiteMove, class Judge>
inline TWhiteWalkOutcome ForEachWhiteMove(const TChessboard& position, const TMove* moves, int count, Judge&& judge,
                                          TCutOffMoves cutOffs = TCutOffMoves::Judge)
{
    return movewalk::WalkWhiteMoves<Make, true>(position, moves, count, judge, cutOffs);
}
