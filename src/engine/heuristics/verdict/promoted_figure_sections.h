// Is the promoted-figure verdict doubtful: the black king confined for a queen race, a line White can
// uncover, a recent white queen?
#pragma once

#include "board/chessboard.h"

// Tests of the promoted-figure sections.
bool IsBlackKingConfinedForQueenRace(TChessboard& board);
bool CanWhiteUncoverLineToSquare(TChessboard& board, int square);
bool DidWhitePromoteQueenRecently(const TChessboard& board, BYTE unused = 3);
