// Can White's material mate at all, and does a short exact test decide it?
#pragma once

#include "board/chessboard.h"

// Mating material, White to move (engine/search/mating_material.cpp): 0 White
// cannot mate, 255 undecided, else the answer (0 or 1) of a short exact test.
BYTE ClassifyByMatingMaterial(TChessboard& board);

// Some white move mates now or against every reply leaves a mate in one.
bool ClassifyAllMovesByMatingMaterial(TChessboard& board);
bool FindWhiteMateInOneExhaustive(TChessboard& board);
