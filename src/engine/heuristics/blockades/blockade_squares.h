// Blockade squares: the square-level tests of the blockade analysis and the
// questions about a man standing on another square (blockade_squares.cpp).
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// Adds the squares the man on the square controls (either colour): a king
// every neighbour; a knight its jumps unless a pin freezes it; a pawn its two
// forward diagonals; a slider every empty square and the first occupied one
// along each line it is free to move on. An empty square adds nothing.
void CollectSquaresControlledByMan(const TChessboard& board, int square, TSquareList24& list);

// The square (added to the collected list) and its four orthogonal neighbours
// are free of White's lines: no white line reaches them, no white man beside
// it lacks support, and every refuge beside it stays unexposed.
bool TestSquareAndNeighboursForWhiteLines(TChessboard& board, int file, int rank, TSquareList24& collected,
                                          TSquareList24& excludedAttackers, TSquareList24& recordedAttackers,
                                          TSquareList24& protectedSquares);

// Floods along files and ranks from the square over the squares a black man
// standing there could use as refuges (added to the collected list); false
// when refuges turn up on two files through file scans, on two ranks through
// rank scans, or more than two (one when the start square is a refuge itself)
// in one scan.
bool FloodSquaresReachableByBlackCaptures(TChessboard& board, int file, int rank, TSquareList24& collected,
                                          TSquareList24& excludedAttackers);

// White still mates quickly (within three plies as the plies left allow) if
// the man on the from square stood on the to square; the position comes back
// byte for byte. False when the relocated position is invalid or has Black in check.
bool HasQuickMateWithManMoved(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);

// White wins the man on the target by its cheapest attacker if the man on the
// from square stood on the to square; 1 or 0, the position restored.
BYTE CanWhiteWinManAfterRelocation(TChessboard& board, int file, int rank, int from, int to);
