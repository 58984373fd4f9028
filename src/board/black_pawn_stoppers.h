// Whether White's pieces can still stop a black pawn on its way down the board,
// and the black pawn on the lower half that no white man stops
// (black_pawn_stoppers.cpp). Nothing here plays a move or changes the position.
#pragma once

#include "board/chessboard.h"

// Some white bishop, rook, queen or knight reaches the pawn's square in one move
// or a square of its path in one or two: the rook and bishop by their two-move
// tests, the queen on any path square Black does not attack, the knight by a jump
// or by a jump over a square no white man holds and Black does not attack.
bool CanWhitePieceStopBlackPawn(const TChessboard& board, int blackPawnSquare);

// The square of a black pawn on ranks 1-4 that no white man can stop, else
// 255: nothing stands on its way, no white pawn takes it, no white piece
// reaches it or its way, and the white king does not come in time.
BYTE FindUnstoppableBlackPawnInLowerHalf(const TChessboard& board);

// The white rook on the square reaches the target along a file or rank whose
// single blocker can be removed, or (unless bOneMoveOnly) over an empty corner leg
// pair whose corner Black does not attack.
bool CanRookReachSquareInTwoMoves(const TChessboard& board, int rookSquare, int targetFile, int targetRank, bool bOneMoveOnly);

// The bishop twin: a diagonal whose single blocker can be removed, or (unless
// bOneMoveOnly) a square of one of its diagonals, up to and including the first
// black man, on a diagonal with the target over empty squares and not attacked by
// Black.
bool CanBishopReachSquareInTwoMoves(const TChessboard& board, int bishopSquare, int targetFile, int targetRank,
                                    bool bOneMoveOnly);

// A knight on the first square covers the path of the black pawn on the second,
// by geometry alone: it stands on the path, attacks a square of it, or stands
// just behind the pawn where it reaches the path in time.
bool DoesKnightSquareCoverBlackPawnPath(int knightSquare, int pawnSquare);

// Some white man has a legal move onto the square (file, rank).
bool CanWhiteManReachPawnPath(const TChessboard& board, int file, int rank);
