// Are the queens and rooks free: a movable white queen, a trapped one, the safe directions of a black
// rook or queen?
#pragma once

#include "board/chessboard.h"

// Queen and rook mobility tests. The trapped-queen test writes 1 to out only when the
// queen, attacked by the checker alone, may take it with at most one white attacker.
bool HasMovableWhiteQueen(TChessboard& board);
bool IsWhiteQueenTrapped(const TChessboard& board, BYTE& out);
BYTE CountBlackRookSafeDirections(const TChessboard& board, int square);
BYTE CountBlackQueenSafeDirections(const TChessboard& board, int square);
bool IsBlackRookNearlyTrapped(const TChessboard& board, int square);
bool HasNearlyTrappedBlackQueenOrRook(const TChessboard& board);
