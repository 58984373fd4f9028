// How does a position stand to the target position of SH_ZUGZWANG: which men
// are still off the target, and does the position count as the target?
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// Called on the target position: the black pawn on pawnSquare can reach or
// attack the square (file, rank) below it, stepping straight through empty
// squares or black pawns and taking onto squares that hold white men. False
// for the pawn's own square and for squares on or above its rank.
bool CanTargetBlackPawnReachSquare(const TChessboard& target, int file, int rank, int pawnSquare);

// The target's material beyond the position's (0: the men that still differ
// are appended, pawns a black pawn of the target can reach excused), and
// whether the position counts as the target. The target and its pawn list are
// only read.
BYTE CollectWhiteMenOffTarget(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns,
                              struct TSquareList24& out);
BYTE CollectBlackMenOffTarget(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns,
                              struct TSquareList24& out);
bool MatchesTargetPosition(const TChessboard& board, const TChessboard& target, const struct TSquareList24& pawns);
