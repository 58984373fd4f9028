// How far is the black king from the centre over unattacked or empty squares?
#pragma once

#include "board/chessboard.h"

// The black king's steps to the centre over unattacked squares (capped at
// 6), its unattacked walks, and a square's score from it (black_king_paths.cpp).
BYTE CountBlackKingStepsToCentre(const TChessboard& board);
BYTE SearchBlackKingPathToCentre(const TChessboard& board, int square, BYTE* attackTable, BYTE* stepTable, int depth);
// The twin count over empty squares only (the first step may not go onto a
// white man either), with its search.
BYTE CountBlackKingStepsToCentreOverEmptySquares(const TChessboard& board);
BYTE SearchBlackKingPathToCentreOverEmptySquares(const TChessboard& board, int square, BYTE* attackTable,
                                                 BYTE* stepTable, int depth);
// A black pawn within three files and ranks of the black king that Black
// covered before the last move and no longer covers.
bool HasBlackPawnNearKingLostDefence(const TChessboard& board);
bool CanBlackKingWalkUnattacked(const TChessboard& board, int steps, int file, int rank);
BYTE GetBlackKingDistanceScore(const TChessboard& board, int file, int rank);
