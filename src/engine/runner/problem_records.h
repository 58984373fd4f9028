// What a solve leaves in its problem: the key moves proved so far, the
// positions known to be mates, and the zugzwang position map.
#pragma once

#include <array>

#include "board/chessboard.h"
#include "problems/chess_problem.h"

// Records a proved key move once, publishes it to the running searches and
// applies the stop-on-n-solutions options.
void AddFoundKeyMove(TChessProblem& problem, const TMove& move);
// Puts the heuristics of the last solve that found a key back into a
// position of this problem; false when no solve left them (or the start
// position changed since). Reads the snapshot without its lock: called
// before a search starts, while no solve writes it.
bool RestoreSolvedRootSettings(const TChessProblem& problem, TChessboard& position);
// The Sea snake applies after the first move: its first-move set is empty
// (every first move) or holds the move.
bool SeaSnakeSetContains(const TChessProblem& problem, const TMove& move);
void AddKnownMatePosition(TChessProblem& problem, const BYTE* squares, WORD plies);
void CopyKnownMatesToRegister(TChessProblem& problem, const TChessboard& position);
// Position map of the zugzwang preparation: the position after each first move.
void StorePositionMapEntry(TChessProblem& problem, const TChessboard& position, const TMove& move,
                           const std::array<BYTE, 24>& record);
bool IsMoveInPositionMap(const TChessProblem& problem, const TMove& move);
bool HasPositionMapEntryWithEqualCounts(const TChessProblem& problem);
