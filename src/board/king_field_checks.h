// How do the men near the black king stand for the score rules: a mobile pawn beside it, a white
// rook's cut or check along its lines?
#pragma once

#include "board/chessboard.h"

// The king and rook-line tests of the score rules (board/king_field_checks.cpp).
// A black pawn next to the black king can still move.
bool HasActiveBlackPawnNextToKing(const TChessboard& board);

// What the white rook (or queen) on the square does against the black king: bits 0-1
// the best of the two lines (0 nothing, 1 a cut two lines off, 2 a cut next to the
// king, 3 a check), bits 2-3 its rank, bits 4-5 its file, bits 6-7 its safety (1 out
// of the king's reach, 2 and no other black man takes it).
BYTE ClassifyRookLines(const TChessboard& board, int file, int rank);
