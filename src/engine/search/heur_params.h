// The packed heuristic parameter word (ComputeHeurParams).
//
// The word is the high half of the temporary register's sub-register key and
// is stored in register dumps, so its packing is fixed bit for bit.
#pragma once

#include "board/chessboard.h"

// True while the problem is solved from a position reached by moves from its
// start position (the parent chain then leads back to that start).
bool IsProblemSolvedFromLaterPosition(const TChessProblem* problem);

// Packed parameters of the active heuristics for the current SH_ mask.
DWORD ComputeHeurParams(const TChessboard& board);
// Stores the word for the position's present settings.
inline void RecomputeHeurParams(TChessboard& board) { board.m_dwHeurParams = ComputeHeurParams(board); }

// Switches SH_KEYWHITEFIGURE and SH_FINDFORCEDMATE off, the packed parameters
// recomputed after each (engine/search/heur_params.cpp).
void ClearKeyFigureAndFFMHeuristics(TChessboard& board);
