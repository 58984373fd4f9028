// What a solve leaves in its problem: the key moves proved so far, the
// positions known to be mates, and the zugzwang position map.
#pragma once

#include <array>
#include <vector>

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "problems/chess_problem.h"

// The problem's list of proved key moves has one lock, the problem's own:
// every read and write goes through these (and AddFoundKeyMove,
// engine/search/node_hooks.h), so a window's copy of the list never meets a
// worker's push into it. The reader gets a copy.
std::vector<TMove> FoundKeyMoves(const TChessProblem& problem);
void ClearFoundKeyMoves(TChessProblem& problem);
void ReplaceFoundKeyMoves(TChessProblem& problem, std::vector<TMove> moves);

// Puts the heuristics of the last solve that found a key back into a
// position of this problem; false when no solve left them (or the start
// position changed since). Reads the snapshot without its lock: called
// before a search starts, while no solve writes it.
bool RestoreSolvedRootSettings(const TChessProblem& problem, TChessboard& position);
// AddKnownMatePosition and StorePositionMapEntry, which the heuristics and
// the ordering call, are declared in engine/search/node_hooks.h.
bool IsMoveInPositionMap(const TChessProblem& problem, const TMove& move);
