// Is a black man locked in for good: a pawn blocked in its file, a line piece cut off from a square, a
// blocker left unsupported?
#pragma once

#include "board/chessboard.h"

// A black pawn on (file, rank) is locked in its file for good: no capture
// frees it and a black man or the white king stands in front before rank 1.
bool IsBlackPawnBlockedForever(const TChessboard& board, int file, int rank);

// A black bishop, rook or queen reaches the square along a line no man blocks.
bool CanBlackPieceReachSquareUnblocked(const TChessboard& board, int square);

// A white man next to a blockade square is unsupported when more than one
// black man outside the excluded and the recorded lists bears on it (x-ray
// attackers not counted), or when one does and no white man other than one
// standing on a protected square defends it (pinned and x-ray defenders not
// counted); the defender found is added to the recorded list. A man no black
// man bears on is supported.
bool IsWhiteBlockerUnsupported(const TChessboard& board, int file, int rank, const struct TSquareList24& excluded,
                               struct TSquareList24& recorded, const struct TSquareList24& protectedSquares);
