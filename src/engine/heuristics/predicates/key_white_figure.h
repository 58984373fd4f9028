// Which white man is the key figure of SH_KEYWHITEFIGURE, and does its pin on the black king hold?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// The key white figure of SH_KEYWHITEFIGURE (engine/heuristics/predicates/key_white_figure.cpp).
bool FindKeyWhiteFigure(TChessboard& board);
bool IsKeyFigurePinSecure(TChessboard& board, int figureSquare, int pinnedSquare);
bool HasSecondWhiteLinePieceForSquare(const TChessboard& board, int file, int rank);
