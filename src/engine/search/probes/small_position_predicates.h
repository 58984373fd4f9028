// Small questions about one position that other parts of the engine ask
// (small_position_predicates.cpp). Each leaves the position as it found it.
#pragma once

#include "board/chessboard.h"
#include "board/square_geometry.h"

// The white king stands next to the square and, lifted, is not attacked there.
inline bool CanWhiteKingTakeSafely(const TChessboard& b, int square)
{
    const int king = b.WhiteKingSquare();
    return king >= 0 && KingDistance(king, square) == 1 &&
           !b.IsSquareAttackedByBlackWithSquareEmptied(SquareFile(square), SquareRank(square), king);
}

// One of the first `count` squares (entries of 64 and more, the marked ones of
// attack lists, skipped) holds a man worth less than the value (an empty square 0).
bool HasPieceCheaperThan(const TChessboard& board, BYTE count, const BYTE* squares, BYTE value);

// A black queen on the square with fewer than three line moves (empty squares,
// and the first man of a line when it is white).
bool IsBlackQueenNearlyTrapped(const TChessboard& board, int square);

// With the white queen moved to the square for the test, some square next to the
// black king is on the board, free of black men and not attacked by White (the
// black king standing where it is). The queen and the square are put back.
bool HasBlackKingFlightWithQueenOn(TChessboard& board, int square);

// The last move went to a square of the position's blocking-figure list, within
// the count the search context's SH_DONTLETFIGUREUNBLOCK record lists; false
// without SH_DONTLETFIGUREUNBLOCK.
bool IsLastMoveToBlockingFigureSquare(const TChessboard& board);

// Keeps, in their order at the front, the white moves that take no man off a pin
// line towards the white king; answers their number. Under SH_SINGLEQUEENMATE the
// full legality filter instead.
BYTE DropWhiteMovesBreakingPins(const TChessboard& board, TMove* moves, BYTE count);

// The white pawn on (pawnFile, pawnRank), promoting on (targetFile, targetRank)
// by a step or a capture, gives a line check that Black cannot answer by taking
// the new piece: the white king is in check from nowhere else, the pawn's pin
// allows the move, the line to the black king is clear, no free black man but the
// king attacks the square, and the king is not next to it unless White guards it.
bool CanWhitePromoteWithSafeCheck(TChessboard& board, int pawnFile, int pawnRank, int targetFile, int targetRank);

// White can take on the square with a knight, bishop, rook or queen: on an empty
// square any of them bearing on it (pins ignored); on a black man an unpinned one,
// unless White is in check from elsewhere.
bool CanWhitePieceTakeOnSquare(const TChessboard& board, int file, int rank);

// The first white knight, queen, rook or bishop (in that order) that bears on the
// square, pins ignored; its file and rank go to out.
bool FindWhitePieceAttackingSquare(const TChessboard& board, int file, int rank, BYTE (&out)[2]);
