// Can a black man move legally, and does a black en passant capture open a line onto its king?
#pragma once

#include "board/chessboard.h"

// 1 the one reply that avoids a mate in one is in out; 0 none or several (or a
// stalemate, or too many flight squares); 2 no reply avoids it.
bool CanBlackPieceMoveLegally(const TChessboard& board, int file, int rank);
bool DoesBlackEnPassantOpenLineToKing(const TChessboard& board, const TMove& move);
