// Which white man is the key figure of SH_KEYWHITEFIGURE, and does its pin on the black king hold?
#pragma once

#include "board/chessboard.h"

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/candidate_moves.cpp).
bool FindKeyFigurePinOnBlackKing(const TChessboard& board);

// The key white figure of SH_KEYWHITEFIGURE (engine/heuristics/predicates/key_white_figure.cpp).
bool FindKeyWhiteFigure(TChessboard& board);
bool IsKeyFigurePinSecure(TChessboard& board, int figureSquare, int pinnedSquare);
bool HasSecondWhiteLinePieceForSquare(const TChessboard& board, int file, int rank);
void FindKeyFigurePinOnBlackKing(const TChessboard& board, BYTE (&out)[2]);
