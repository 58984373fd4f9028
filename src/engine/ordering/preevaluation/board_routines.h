// Small position routines of the pre-evaluation that other parts of the engine
// call too: the first-move preparation, the rook-line classification and the
// white king's route finders.
#pragma once

#include "board/chessboard.h"

// The square the move goes to is empty or white and stands between black line
// pieces on two of its lines that are not one straight line through it (or on
// three or more lines): a man there cuts two black lines.
bool DoesSquareCutTwoBlackLines(const TChessboard& position, const TMove& move);

// The two squares share a file or rank (a square with itself: nothing lies
// between), and every man strictly between them is a rook or queen, at most
// one of them of the other colour than the man on the first square (every one
// when that square is empty).
bool IsLineOfHeavyPiecesBetween(const TChessboard& position, int file1, int rank1, int file2, int rank2);

// Drops the moves from kingSquare that end on the square or next to it; the
// others keep their order. Answers the new count.
BYTE RemoveKingMovesNextToSquare(TMove* moves, BYTE count, int kingSquare, int square);

// The square is on the 8th rank, empty, with a white pawn below it; no other
// white man (the pawn lifted) covers it, and exactly one black man guards it.
bool CanWhitePawnPromoteOnSquare(const TChessboard& board, int square);

// Services of the first-move preparation whose owner is the pre-evaluation
// (engine/ordering/pretests).
// The squares a white rook (bishop) on the square could move to: along each
// line the empty squares up to the first man, that man too when it is black.
BYTE CountWhiteRookMobility(const TChessboard& board, int square);
BYTE CountWhiteBishopMobility(const TChessboard& board, int square);
