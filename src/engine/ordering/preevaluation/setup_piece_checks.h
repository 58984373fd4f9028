// Small piece queries of the scoring-pass set-up (setup_piece_checks.cpp):
// Black's first figure, the black men around a square and a white knight
// against running black pawns. The man checking the white king is found by
// engine/ordering/preevaluation/king_checkers.h.
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// The lowest square of a black bishop, else of a knight, else of a rook,
// else of a queen (the first kind Black has decides); 255 when none is found.
BYTE FindFirstBlackFigure(const TChessboard& board);

// Black men, the king included, on the squares next to (file, rank).
BYTE CountBlackMenAroundSquare(const TChessboard& board, int file, int rank);

// 0 when the white knight on `knight` can be taken or misses one of the
// running black pawns (the pawn on `pawn` when it is a square with a black
// pawn, then those of both lists); 1 when it covers every one rated; 2 when
// no pawn was rated.
BYTE RateKnightAgainstRunningPawns(const TChessboard& board, int knight, int pawn, const TSquareList24& first,
                                   const TSquareList24& second);
