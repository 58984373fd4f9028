// The single-queen-mate heuristic's pattern test and square lists (members
// declared in board/chessboard.h).
#include "board/chessboard.h"

// STAND-IN: false, the heuristic is never switched on by the make-move hooks.
bool TChessboard::TrySetSingleQueenMateHeuristic() { return false; }

// STAND-IN: leaves the context's lists as they are.
void TChessboard::PrepareSingleQueenMateSquareLists() {}
