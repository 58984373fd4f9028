// Does Black's blockade hold: every move of a black piece refuted at once, the squares around a
// blockade square closed, no way out along the rook lines?
#pragma once

#include "board/chessboard.h"

// Blockade tests of black pieces (engine/heuristics/blockades/blockade_hold_predicates.cpp):
// every move of the piece meets an immediate white refutation (the refuting
// men collected); the line and flood tests around a blockade square (0, 1
// or 2); a way out along the rook lines.
bool AreAllBlackPieceMovesRefuted(TChessboard& board, int square, struct TSquareList24& refuters, struct TSquareList24& matedTargets,
                                  struct TSquareList24& pawnBackedTargets, BYTE& grade);
BYTE TestBlockadeSquareNeighbours(TChessboard& board, int file, int rank, struct TSquareList24& list1, struct TSquareList24& list2,
                                  struct TSquareList24& list3, struct TSquareList24& list4);
bool CanBlackPieceLeaveAlongLines(TChessboard& board, int file, int rank, int refFile, int refRank, BYTE mode,
                                  struct TSquareList24& pawns);
