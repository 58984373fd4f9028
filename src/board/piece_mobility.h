// Piece mobility: operations on the position defined in piece_mobility.cpp.
#pragma once

#include "board/chessboard.h"

// 1 the one reply that avoids a mate in one is in out; 0 none or several (or a
// stalemate, or too many flight squares); 2 no reply avoids it.
bool CanBlackPieceMoveLegally(const TChessboard& board, int file, int rank);
bool DoesBlackEnPassantOpenLineToKing(const TChessboard& board, const TMove& move);
