// Make move white: operations on the position defined in make_move_white.cpp.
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

// Black: only the wrong-bishop draw cut off; none; bare with the minor-piece
// material cut-off. Legality is always tested (the flag is not read).
bool MakeNullMoveForWhite(TChessboard& board);
