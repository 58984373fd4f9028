// Which figures may the relaxation drop from the unblock list?
#pragma once

#include "board/chessboard.h"

// Dry run of the relaxation on copies: (steps, steps taken by the time rule).
bool DropFiguresFromUnblockList(TChessboard& board);
bool DropMinorPiecesFromUnblockList(TChessboard& board);
