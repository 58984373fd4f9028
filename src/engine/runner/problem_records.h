// What a solve leaves in its problem: the key moves proved so far, the
// positions known to be mates, and the zugzwang position map.
#pragma once

#include <array>

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "problems/chess_problem.h"

// Puts the heuristics of the last solve that found a key back into a
// position of this problem; false when no solve left them (or the start
// position changed since). Reads the snapshot without its lock: called
// before a search starts, while no solve writes it.
bool RestoreSolvedRootSettings(const TChessProblem& problem, TChessboard& position);
void AddKnownMatePosition(TChessProblem& problem, const BYTE* squares, WORD plies);
// Position map of the zugzwang preparation: the position after each first move.
void StorePositionMapEntry(TChessProblem& problem, const TChessboard& position, const TMove& move,
                           const std::array<BYTE, 24>& record);
bool IsMoveInPositionMap(const TChessProblem& problem, const TMove& move);
