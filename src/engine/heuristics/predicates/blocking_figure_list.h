// Editing the SH_DONTLETFIGUREUNBLOCK list outside its members
// (engine/heuristics/predicates/blocking_figure_list.cpp).
#pragma once

#include "board/chessboard.h"

// Removes entry i from the context's and the position's lists (the root
// squares move with their entries), empties the freed last slot, and clears
// SH_DONTLETFIGUREUNBLOCK once the list is empty. HeurParams is the caller's.
void RemoveUnblockListEntry(TChessboard& position, int index);
