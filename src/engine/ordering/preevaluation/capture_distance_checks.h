// Capture, distance and checker measures the scoring rules take of the node
// or of the position after a move (capture_distance_checks.cpp). A test that
// lifts a man puts it back before it answers. White's bishop mobility is
// CountWhiteBishopMobility (engine/ordering/preevaluation/board_routines.h),
// the checkers of the kings are in engine/ordering/preevaluation/king_checkers.h.
#pragma once

#include "board/chessboard.h"

struct TSquareList65;

// The difference a - b of two counts where 255 means none: 0 when both are
// none, 6 when only a is, -6 when only b is.
signed char CompareOptionalCounts(BYTE a, BYTE b);

// Distance codes from (file, rank) to the squares of the list: 16 x king
// distance + file distance + rank distance. The nearest is 127 for an empty
// list, the farthest 255 (-1 as a signed byte).
BYTE NearestSquareDistanceKey(int file, int rank, const TSquareList65& squares);
BYTE FarthestSquareDistanceKey(int file, int rank, const TSquareList65& squares);

// 1 when a black bishop, rook, queen or knight stands next to (file, rank), else 255.
BYTE HasBlackFigureAdjacent(const TChessboard& board, int file, int rank);

// Adds 1 to the counter when every square next to both a and b holds a white
// man or is attacked by Black.
void IncrementIfCommonNeighboursBlocked(const TChessboard& board, int& counter, int fileA, int rankA, int fileB,
                                        int rankB);

// The black king reaches the square in at most two steps over a square White
// does not attack (the king lifted).
bool CanBlackKingReachSquareInTwo(const TChessboard& board, int square);

// Black to move has a reply after which White can no longer take the black man
// on (file, rank) that it threatens (or the man moves off to safety, or takes
// a white figure on its way). Replies are played in the next ply slot.
bool HasBlackReplyAvoidingCaptureOnSquare(TChessboard& board, int file, int rank);

// Black can win one of White's bishops, rooks, queens or knights at once.
bool CanBlackWinWhiteFigure(TChessboard& board);

// The white king's route to the black king less one step (the king-near pair's
// length), 255 when there is no route or a route of one step.
BYTE GetWhiteKingRouteLength(TChessboard& board);
