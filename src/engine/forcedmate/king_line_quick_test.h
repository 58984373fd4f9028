// The quick mate test of the quicker-mate nodes: a white rook or queen move
// onto the files or ranks next to the black king after which every black
// reply is mated by the depth-9 quicker-mate search.
#pragma once

#include "board/chessboard.h"

// White to move, more than 10 plies left: such a move exists.
bool IsMateAfterRookOrQueenMoveToBlackKingLines(TChessboard& board);
// The weight of the men between the square and the zone two squares round
// the black king, along the square's file or rank (0 inside the zone).
BYTE GetObstacleWeightFromBlackKingZone(const TChessboard& board, int file, int rank);
// The square lies within one file or rank of the black king and close to it
// (within 3 squares, or beyond them with a light path).
bool IsSquareNearBlackKingLines(const TChessboard& board, int file, int rank);
// Black to move, not in check: were Black to pass, White would mate in four.
bool IsMateInFourAfterBlackPass(TChessboard& board);
