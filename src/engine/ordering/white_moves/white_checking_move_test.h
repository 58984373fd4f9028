// Has White a legal checking move, found from the geometry, and can a white man leave its line?
#pragma once

#include "board/chessboard.h"

// White to move: a legal move that gives check, found from the geometry
// (white_checking_move_test.cpp); in check only the parries that check count.
bool HasWhiteForcingMove(const TChessboard& board);
bool HasWhiteCheckingMoveWhileInCheck(const TChessboard& board);
bool CanWhiteQueenGiveCheck(const TChessboard& board, int queenSquare);
bool DoesWhiteEnPassantDiscoverCheck(const TChessboard& board, int pawnFile, int pawnRank);
bool CanWhiteManLeaveLine(const TChessboard& board, int file, int rank, int fileStep, int rankStep);
bool CanWhiteKnightMove(const TChessboard& board, int file, int rank);
