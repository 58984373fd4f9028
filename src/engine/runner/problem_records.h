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
// AddKnownMatePosition and StorePositionMapEntry, which the heuristics and
// the ordering call, are declared in engine/search/node_hooks.h.
bool IsMoveInPositionMap(const TChessProblem& problem, const TMove& move);
