// The choice of heuristics by material, for positions with few men.
#include "board/chessboard.h"

// STAND-IN: chooses nothing (the mask stays as it is, no result bit) until the
// choice by material is built.
WORD TChessboard::ChooseHeuristicsByMaterial(BYTE, bool, TTrialSearchCache*) { return 0; }
