// Queen rook mobility: operations on the position defined in queen_rook_mobility.cpp.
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
