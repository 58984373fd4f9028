// The single-queen mate's lists of fixed men and of takeable black pawns, and
// the restriction of White's moves under it: what make-move and the register
// keys ask of the pattern, with the board and the search context only.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// Whether a black man other than the king guards the square, a pawn counting
// only when it stands on a higher rank and is itself so guarded.
bool IsSquareSolidlyProtectedByBlack(const TChessboard& board, int file, int rank);

// The lists of fixed men (the men that stay put) and of the black pawns White
// may take, stored in the search context; the same lists written to the
// caller's records.
void PrepareSingleQueenMateSquareLists(TChessboard& board);
void PrepareSingleQueenMateSquareLists(const TChessboard& board, TSquareList65& fixedSquares, TSquareList65& takeablePawns);

// Under the single-queen mate the white men on the context's stay list stay put:
// drops the white king's non-castling moves from a listed square when White is not
// in check, keeping the order of the rest. Answers the new count.
BYTE DropMovesOfSingleQueenMateStayers(const TChessboard& position, TMove* moves, BYTE count);

// The legal white moves under that restriction (the buffer holds kMaxMoves).
BYTE GenerateLegalWhiteMovesUnderSingleQueenMate(const TChessboard& position, TMove* moves);
