// The black queen's checks against the white king: is she about to be caught
// in the seventh-rank net of queen and pawn, and does White win her?
#pragma once

#include "board/chessboard.h"

// The seventh-rank net of queen and pawn round the black king on h7 (or a7).
bool IsSeventhRankQueenPawnNet(const TChessboard& position);
// White wins the black queen that just moved.
bool CanWhiteWinCheckingQueen(const TChessboard& position);
