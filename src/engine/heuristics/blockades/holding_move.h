// The blockade-break walk down a file and its holding-move test
// (holding_move.cpp).
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// Can the black pawn on (file, rank) break through the white men below it?
// The walk goes down the file one rank at a time, from the given square:
// - a white man diagonally in front that no white man protects, and that
//   the pawn may take (on the walk's first square a pin to the black king is
//   respected when bRealPawn is set), is taken: a white piece breaks the
//   blockade at once, a white pawn's square is where the walk continues;
// - when a white pawn guards the square straight ahead and a black pawn of
//   blackPawns stands higher up that white pawn's file, the walk starts
//   again from that black pawn with the white pawn lifted;
// - otherwise the pawn steps straight ahead, unless the square holds a man or
//   White attacks it (the blockade holds there);
// - on the square before the first rank, a free promotion square breaks the
//   blockade unless a white rook on the first rank or on the file, with an
//   open line to it, holds it by moving there (DoesWhiteMoveHoldAgainstAllReplies
//   with excluded as the excluded square, negative none); that rook's square is
//   then written to out.
// True when the blockade breaks (collected holds the squares walked; out is
// 255, or keeps the rook of a holding move found on a branch that did not
// break); false when it holds. The position is left as it was.
// No routine of the program calls the walk yet: the first-move preparation
// that is to judge blockades by it does not ask it; only the tests do.
bool CanBlackBreakThroughBlockade(TChessboard& board, int file, int rank, const TSquareList24& blackPawns,
                                  TSquareList24& collected, BYTE& out, signed char excluded, bool bRealPawn);
// The continuation of the walk from a white pawn's square it has just taken:
// the same walk, without resetting out (the two call each other).
bool CanBlackBreakThroughBlockadeBelow(TChessboard& board, int file, int rank, const TSquareList24& blackPawns,
                                       TSquareList24& collected, BYTE& out, signed char excluded, bool bRealPawn);

// White to move: the white move from -> to, made on the next node, holds when
// no black reply other than a pawn move or a move of the man on the excluded
// square takes a man, is cut off by the make-move, or leaves White without a
// move forcing a quick mate against every black answer but the returns to the
// square just left (FindWhiteMoveAgainstRetreats). False when the move is
// refused.
bool DoesWhiteMoveHoldAgainstAllReplies(TChessboard& board, int from, int to, int excluded);
