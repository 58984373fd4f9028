// Make move black: operations on the position defined in make_move_black.cpp.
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
