// Blockade predicates: operations on the position defined in blockade_predicates.cpp.
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these tests call whose owners are not
// built yet (each body says what it answers until then).
bool WouldBlackPawnStayBlocked(const TChessboard& board, int file, int rank);

// A black bishop, rook or queen reaches the square along a line no man blocks.
bool CanBlackPieceReachSquareUnblocked(const TChessboard& board, int square);
