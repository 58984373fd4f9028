// Can White answer a check, and where can the white king step safely?
#pragma once

#include "board/chessboard.h"

// White in check: an answer exists; the king's safe steps (white_check_answers.cpp).
bool CanWhiteAnswerCheck(const TChessboard& board);
bool HasWhiteKingSafeStep(const TChessboard& board);
BYTE CountWhiteKingFreeSquares(const TChessboard& board);
