// Which white man is the key figure of SH_KEYWHITEFIGURE, and does its pin on the black king hold?
#pragma once

#include "board/chessboard.h"

// The key white figure of SH_KEYWHITEFIGURE (engine/search/probes/key_white_figure.cpp).
bool FindKeyWhiteFigure(TChessboard& board);
bool IsKeyFigurePinSecure(TChessboard& board, int figureSquare, int pinnedSquare);
bool HasSecondWhiteLinePieceForSquare(const TChessboard& board, int file, int rank);

// The SH_KEYWHITEFIGURE figure pins a black man on the black king's line, or
// (a rook that the king left) can be played on by the repetition listing:
// out[0] the pinning white man's square, or in the second case the figure's
// (NO_SQUARE: none), out[1] 1 for the second case. The bool form answers whether out[0] is a square.
void FindKeyFigurePinOnBlackKing(const TChessboard& board, BYTE (&out)[2]);
bool FindKeyFigurePinOnBlackKing(const TChessboard& board);
