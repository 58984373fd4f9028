// Does White's move stand on a fresh copy of the parent (the search's white make-moves, and the forms
// outside the search)?
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"

// Make-move on a fresh copy of the parent (engine/search/make_move_*.cpp).
bool MakeWhiteMove(TChessboard& board, TMove& move);

// The same core outside the search (engine/search/make_move_*.cpp): 1 made,
// 0 refused, 255 made but cut off. White: every update without cut-offs;
// without heuristic and register steps; bare with the knights-only cut-off.
TMakeMoveResult MakeWhiteMoveUnpruned(TChessboard& board, TMove& move);
TMakeMoveResult MakeWhiteMoveNoRegister(TChessboard& board, TMove& move);
TMakeMoveResult MakeWhiteMoveBare(TChessboard& board, TMove& move);

// White passes: the white king's square as the last move, one ply less, the
// ply's repetition word cleared and Black's check taken from the parent.
bool MakeNullMoveForWhite(TChessboard& board);
