// Target position search: operations on the position defined in target_position_search.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations until the target-position search of SH_ZUGZWANG is built: the
// target's material beyond the position's (0: the men that differ are appended); whether
// the position counts as the target; White's moves ordered toward it; and whether White
// can force it within the plies (odd: White to move).
BYTE CollectWhiteMenOffTarget(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns,
                              struct TSquareList24& out);
BYTE CollectBlackMenOffTarget(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns,
                              struct TSquareList24& out);
bool MatchesTargetPosition(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns);
void ScoreWhiteMovesTowardTarget(const TChessboard& board, TMove* moves, BYTE count, const TChessboard& target,
                                 const struct TSquareList24& pawns);
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const struct TSquareList24& pawns);
