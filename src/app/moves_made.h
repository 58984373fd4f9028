// Moves made on the board from a problem's start position: taken back one at
// a time into the problem's redo list and played forward again from it.
// User-interface thread only.
#pragma once

#include "board/chessboard.h"

class TChessProblem;
struct TSearchContext;

// The shell's own search context for the positions of moves made on the
// problem's board (positions of a problem hold none between searches); it is
// attached to the start position when that has none. Any thread.
TSearchContext& AttachBoardContext(TChessProblem& problem);
// Drops the board contexts (the collection is replaced).
void ForgetBoardContexts();

// Takes back the last move made (nothing at the start position).
void UndoMoves(bool bClearStatus, bool bNoTablebaseQuery);
// Replays the last move taken back; "Illegal move" when it no longer is one.
void RedoMove(bool bNoTablebaseQuery);
// Takes back every move made.
void ReturnToStartPosition();
// Plays a legal move of the side to move on the displayed position and shows
// the position after it; the redo list follows. False for an illegal move.
bool MakeMoveOnBoard(const TMove& move);
