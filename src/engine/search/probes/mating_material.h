// Can White's material mate at all, and does a short exact test decide it?
#pragma once

#include "board/chessboard.h"

// The men besides the kings, by side and kind.
struct TMatingMaterialCounts {
    int whiteQueens = 0, whiteRooks = 0, whiteBishops = 0, whiteKnights = 0, whitePawns = 0;
    int blackQueens = 0, blackRooks = 0, blackBishops = 0, blackKnights = 0, blackPawns = 0;
};

// What the material alone tells of a position with White to move: White
// cannot mate; only a mate in one counts; with the black king off the edge
// White cannot mate, on it only a mate in one counts; a three-ply exhaustive
// test decides; or nothing (the data or a search must answer).
enum class TMatingMaterialClass : BYTE { CannotMate, MateInOneOnly, MateInOneOnEdge, DeepTest, Undecided };
TMatingMaterialClass ClassOfMatingMaterial(const TMatingMaterialCounts& men);

// Mating material, White to move (engine/search/probes/mating_material.cpp): 0 White
// cannot mate, 255 undecided, else the answer (0 or 1) of a short exact test.
BYTE ClassifyByMatingMaterial(TChessboard& board);

// Some white move mates now or against every reply leaves a mate in one.
bool ClassifyAllMovesByMatingMaterial(TChessboard& board);
bool FindWhiteMateInOneExhaustive(TChessboard& board);
