// Blockade predicates: operations on the position defined in blockade_predicates.cpp.
#pragma once

#include "board/chessboard.h"

// A black pawn on (file, rank) is locked in its file for good: no capture
// frees it and a black man or the white king stands in front before rank 1.
bool IsBlackPawnBlockedForever(const TChessboard& board, int file, int rank);

// A black bishop, rook or queen reaches the square along a line no man blocks.
bool CanBlackPieceReachSquareUnblocked(const TChessboard& board, int square);
