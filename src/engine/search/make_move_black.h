// Does Black's move stand on a fresh copy of the parent, and does White's mate stay possible after it
// (the search's black make-moves)?
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"

// Make-move on a fresh copy of the parent (engine/search/make_move_*.cpp).
TMakeMoveResult MakeBlackMove(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black: only the wrong-bishop draw cut off; none; bare with the minor-piece
// material cut-off. Legality is always tested (the flag is not read).
TMakeMoveResult MakeBlackMoveDrawCutoffOnly(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TMakeMoveResult MakeBlackMoveNoCutoff(TChessboard& board, TMove& move, bool bLegalityKnown = false);
TMakeMoveResult MakeBlackMoveBareWithCutoffs(TChessboard& board, TMove& move, bool bLegalityKnown = false);

// Black's move played on the position's child slot (a fresh copy of the
// position), which `child` is set to: MakeBlackMove's result.
TMakeMoveResult PlayBlackMoveOnChildSlot(const TChessboard& position, TMove move, TChessboard*& child);
