// Moves made on the board from a problem's start position: taken back one at
// a time into the problem's redo list and played forward again from it, and
// the mark each carries in the moves list. User-interface thread only.
#pragma once

#include <string>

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
// Takes back every move made (into the redo list), emptying the status text
// at each step when asked.
void ReturnToStartPosition(bool bClearStatus = true);
// Plays a legal move of the side to move on the displayed position and shows
// the position after it; the redo list follows. False for an illegal move.
bool MakeMoveOnBoard(const TMove& move);

// Plays a move chosen in the position details; the status tells what the
// move threatens, or that the stipulation leaves no move. False when no move
// was made.
bool PlayListedMove(const TMove& move);

// What became of a move dropped on the board.
enum class TDroppedMove { Made, Illegal, Refused, InvalidStart };
// Plays a move dragged on the board: the start position is validated first
// (the status says why it is invalid), an illegal move is ignored, a move
// that makes the mate impossible is refused (255 of the make-move); a made
// move is shown with its comment (threats, mate, defences, a known mate) in
// the status text.
TDroppedMove PlayDroppedMove(const TMove& move);

// The mark of a move made in the moves list, read from the position it
// reached: "x" for a mate (looked for only when bMateTested) and "=" for a
// stalemate of Black when the move is the last one listed, otherwise "++" for
// a double check, "+" for a check.
std::string MovesMadeMark(const TChessboard& after, bool bLastListed, bool bMateTested = true);
