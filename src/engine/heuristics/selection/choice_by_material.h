// Which heuristics does the material choose, and the tests only that choice asks?
#pragma once

#include "board/chessboard.h"

// The automatic choice; answers the result word for the status word.
WORD ChooseHeuristicsByMaterial(TChessboard& board, BYTE mode, bool bRegisterAllowed, TTrialSearchCache* cache);

// The choice by material's tests (engine/heuristics/selection/choice_by_material.cpp):
// a lone black bishop walled in by blocked pawn chains (its region and the
// walling pawns collected), and few black men round the black king.
bool IsBlackBishopConfinedByPawnChains(const TChessboard& board, int file, int rank, struct TSquareList24& pawns,
                                       struct TSquareList65& region);
bool IsBlackKingLooselySurrounded(const TChessboard& board);
