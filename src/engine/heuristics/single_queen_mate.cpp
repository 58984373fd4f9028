// The single-queen-mate heuristic's pattern test and square lists (members
// declared in board/chessboard.h).
#include "board/chessboard.h"
#include "board/square_lists.h"

// STAND-IN: false, the heuristic is never switched on by the make-move hooks.
bool TChessboard::TrySetSingleQueenMateHeuristic() { return false; }

// STAND-IN: leaves the context's lists as they are.
void TChessboard::PrepareSingleQueenMateSquareLists() {}

// STAND-IN: both lists empty (no fixed men) until the heuristic is built.
void TChessboard::PrepareSingleQueenMateSquareLists(TSquareList65& fixedSquares, TSquareList65& capturableSquares) const
{
    fixedSquares.Clear();
    capturableSquares.Clear();
}
