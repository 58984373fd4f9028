// Promoted figure sections: operations on the position defined in promoted_figure_sections.cpp.
#pragma once

#include "board/chessboard.h"

// Tests of the promoted-figure sections.
bool IsBlackKingConfinedForQueenRace(TChessboard& board);
bool CanWhiteUncoverLineToSquare(TChessboard& board, int square);
bool DidWhitePromoteQueenRecently(const TChessboard& board, BYTE unused = 3);
