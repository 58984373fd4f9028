// Does Black's move stand on a fresh copy of the parent, and does White's mate stay possible after it
// (the search's black make-moves)?
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"
#include "engine/search/make_move/black_move_made.h"

// Make-move on a fresh copy of the parent (engine/search/make_move/make_move_black.cpp);
// it only moves: what would search is left owed in its answer, for
// SettleOwedBlackMoveCuts.
TBlackMoveMade MakeBlackMove(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black: only the wrong-bishop draw cut off; none; bare with the minor-piece
// material cut-off. Legality is always tested (the flag is not read).
TBlackMoveMade MakeBlackMoveDrawCutoffOnly(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TBlackMoveMade MakeBlackMoveNoCutoff(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TBlackMoveMade MakeBlackMoveBareWithCutoffs(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black's move played on the position's child slot (a fresh copy of the
// position), which `child` is set to: MakeBlackMove's answer, to be settled on `*child`.
TBlackMoveMade PlayBlackMoveOnChildSlot(const TChessboard& position, TMove move, TChessboard*& child);

// The step after Black's make-move, on the position it made: settles what it
// left owed (engine/search/make_move/black_move_search_cuts.cpp): the single-queen
// set-up, the key-white-figure test (the heuristic switched off when no
// checking move leads anywhere new),
// then the mate test of the two-knights material rule
// (BLACK_MOVE_MATE_IMPOSSIBLE when it finds no mate; otherwise the steps of
// make-move that waited for it). Nothing owed: the make-move's result as it is.
[[nodiscard]] TMakeMoveResult ApplyOwedBlackMoveCuts(TChessboard& position, const TBlackMoveMade& made);
[[nodiscard]] inline TMakeMoveResult SettleOwedBlackMoveCuts(TChessboard& position, const TBlackMoveMade& made)
{
    return made.owed.IsEmpty() ? made.result : ApplyOwedBlackMoveCuts(position, made);
}
