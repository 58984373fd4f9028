// The white king's way towards the black king (white_king_route_steps.cpp): its
// next step, squares and moves that open its way, a path avoiding barred squares
// and the number of king steps over a map of allowed squares.
#pragma once

#include "board/chessboard.h"

struct TSquareList65;

// The square of the white king's first step on a route to the black king, 255
// when there is none. The route's squares hold no white man, are not reserved for
// the queen manoeuvre and are safe from Black, except a square that Black could
// only come to attack by giving up the guard of a seventh-rank pawn's promotion square.
BYTE GetWhiteKingStepTowardsBlackKing(TChessboard& board);

// With the man on the square lifted, the white king's next step is that square;
// the man is put back.
bool IsSquareNextWhiteKingStepWhenCleared(TChessboard& board, int square);

// White to move: the first move of the white man on the square, in generation
// order, that is played and after which the white king has a step towards the
// black king; the move goes to out (left untouched when there is none).
bool FindPieceMoveOpeningWhiteKingRoute(TChessboard& board, int square, TMove& out);

// A white king path from `from` to a square next to `target` over squares that
// hold no white man, that Black does not attack with the king lifted and that
// are not barred (the list may be null). The route (start, steps, target) is
// copied to routeOut (64 bytes, may be null) on success.
bool FindWhiteKingPathAvoidingSquares(const TChessboard& board, int from, int target, BYTE* routeOut,
                                      const TSquareList65* barred);

// The fewest white king steps from (kingFile, kingRank) to (targetFile,
// targetRank) over the squares whose entry in `allowed` (64 bytes) is not 0; the
// start square need not be allowed. 255 when the target cannot be reached.
BYTE CountWhiteKingStepsToSquare(const TChessboard& board, int kingFile, int kingRank, int targetFile, int targetRank,
                                 const BYTE* allowed);
