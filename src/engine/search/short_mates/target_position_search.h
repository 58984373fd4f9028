// How far is the position from the target position of SH_ZUGZWANG, and can White force it within the
// plies?
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// The target-position search of SH_ZUGZWANG: White's moves ordered toward the
// target, and whether White can force it within the plies (odd: White to
// move). The target and its pawn list are only read.
void ScoreWhiteMovesTowardTarget(const TChessboard& board, TMove* moves, BYTE count, const TChessboard& target,
                                 const TSquareList24& pawns);
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const TSquareList24& pawns);
