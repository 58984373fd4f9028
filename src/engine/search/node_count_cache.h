// The problem's node-count cache as the search nodes consult it.
#pragma once

#include "board/chessboard.h"

class TChessProblem;

// STAND-IN: until the problem keeps its node-count cache, no position is ever
// found in it (false), so a node-counting solve searches every position itself.
bool FindNodeCountInCache(TChessProblem* problem, WORD plies, const TChessboard& position, DWORD mask, DWORD params);
