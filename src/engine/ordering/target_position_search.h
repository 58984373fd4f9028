// How far is the position from the target position of SH_ZUGZWANG, and can White force it within the
// plies?
#pragma once

#include "board/chessboard.h"

// The target-position search of SH_ZUGZWANG: the target's material beyond the
// position's (0: the men that still differ are appended, pawns a black pawn of
// the target can reach excused); whether the position counts as the target;
// White's moves ordered toward it; and whether White can force it within the
// plies (odd: White to move). The target and its pawn list are only read.
BYTE CollectWhiteMenOffTarget(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns,
                              struct TSquareList24& out);
BYTE CollectBlackMenOffTarget(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns,
                              struct TSquareList24& out);
bool MatchesTargetPosition(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns);
void ScoreWhiteMovesTowardTarget(const TChessboard& board, TMove* moves, BYTE count, const TChessboard& target,
                                 const struct TSquareList24& pawns);
bool CanForceTargetPosition(const TChessboard& board, WORD plies, const TChessboard& target, const struct TSquareList24& pawns);

// Called on the target position: the black pawn on pawnSquare can reach or
// attack the square (file, rank) below it, stepping straight through empty
// squares or black pawns and taking onto squares that hold white men. False
// for the pawn's own square and for squares on or above its rank.
bool CanTargetBlackPawnReachSquare(const TChessboard& target, int file, int rank, int pawnSquare);
