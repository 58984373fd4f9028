// What a solve leaves in its problem: the key moves proved so far, the
// positions known to be mates, and the zugzwang position map.
#pragma once

#include <array>
#include <vector>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// The problem's list of proved key moves has one lock, the problem's own:
// every read and write goes through these (and AddFoundKeyMove), so a window's copy of the list never meets a
// worker's push into it. The reader gets a copy.
std::vector<TMove> FoundKeyMoves(const TChessProblem& problem);
void ClearFoundKeyMoves(TChessProblem& problem);
void ReplaceFoundKeyMoves(TChessProblem& problem, std::vector<TMove> moves);

// Puts the heuristics of the last solve that found a key back into a
// position of this problem; false when no solve left them (or the start
// position changed since). Reads the snapshot without its lock: called
// before a search starts, while no solve writes it.
bool RestoreSolvedRootSettings(const TChessProblem& problem, TChessboard& position);
bool IsMoveInPositionMap(const TChessProblem& problem, const TMove& move);

// Records a proved key move once, publishes it to the running searches and
// applies the stop-on-n-solutions options.
void AddFoundKeyMove(TChessProblem& problem, const TMove& move);
// Calls the problem's solutions callback, when it has one: after a key was
// recorded (KeysFound), or once at the end of a solve without text, which
// tells the receiver to reset its display of the keys found so far. The
// callback is given the problem, which carries its number (the receivers
// write the texts of its found keys themselves); a call without text passes
// no move, as a receiver reads none when there is no text to list.
void CallSolutionsCallback(TChessProblem& problem, TSolutionsNotice notice);
// The Sea snake applies after the first move: its first-move set is empty
// (every first move) or holds the move.
bool SeaSnakeSetContains(const TChessProblem& problem, const TMove& move);
// The positions known to be mates, stored in the problem's temporary register.
void CopyKnownMatesToRegister(TChessProblem& problem, const TChessboard& position);
// The zugzwang position map holds an entry keyed by a move whose from and to
// squares agree.
bool HasPositionMapEntryWithEqualCounts(const TChessProblem& problem);
// Stores a position known to be a mate in the plies, keyed by its 64 squares.
void AddKnownMatePosition(TChessProblem& problem, const BYTE* squares, WORD plies);
// Position map of the zugzwang preparation: the position after each first move.
void StorePositionMapEntry(TChessProblem& problem, const TChessboard& position, const TMove& move,
                           const std::array<BYTE, 24>& record);
