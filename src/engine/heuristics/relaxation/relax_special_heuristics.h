// The relaxation: one step of the SH_ mask, and which figures it may drop from the unblock list.
#pragma once

#include "board/chessboard.h"

// One relaxation step of the position's SH_ mask: 0 when none is left, 1 a
// step was taken, 0xFF a step of the time rule (bit 7).
DWORD TryRelaxSpecialHeuristics(TChessboard& position);

// Dry run of the relaxation on copies: (steps, steps taken by the time rule).
bool DropFiguresFromUnblockList(TChessboard& board);
bool DropMinorPiecesFromUnblockList(TChessboard& board);
