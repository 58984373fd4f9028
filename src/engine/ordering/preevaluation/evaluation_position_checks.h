// What small facts does the evaluation pass read: a diagonal piece's worth, a rook shuffle, a trapped
// black piece, an attacked pawn path?
#pragma once

#include "board/chessboard.h"

// Small tests of the evaluation pass (evaluation_position_checks.cpp).
BYTE EvaluateDiagonalPiece(const TChessboard& board, int square);

// Two rook moves shuffling back and forth: earlier target << 8 | later target, else 0.
WORD FindRookShuffle(const TChessboard& board);
bool HasTwoWhiteLinePieces(const TChessboard& board, int df, int dr);
bool IsNearUnblockListSquare(const TChessboard& board, int square);

// 1 a black rook or bishop is boxed in, 2 a bishop on the first rank behind a black pawn; else 0.
BYTE IsBlackPieceTrapped(TChessboard& board, int square);
bool IsPawnPathAttackedByBlack(const TChessboard& board, int file, int rank);
bool IsOnlyExtraBlackPieceRookNearKing(const TChessboard& board);
bool IsEdgeSquareCoveredOnlyByKnight(const TChessboard& board, int square);
bool IsXRayBackedByBlackSlider(const TChessboard& board, const TMove& move, int square);
bool HasQueenForkSquare(const TChessboard& board, int a, int b);

// Black to move: the most flights the black king has after a legal reply (9 on a cut-off).
BYTE MaxBlackKingFlightsAfterReplies(TChessboard& board);

// The only black attacker of the square is an undefended pawn: its square, else 0.
BYTE FindLoneBlackPawnAttacker(TChessboard& board, int square);
