// Relax special heuristics: operations on the position defined in relax_special_heuristics.cpp.
#pragma once

#include "board/chessboard.h"

// Dry run of the relaxation on copies: (steps, steps taken by the time rule).
bool DropFiguresFromUnblockList(TChessboard& board);
bool DropMinorPiecesFromUnblockList(TChessboard& board);
