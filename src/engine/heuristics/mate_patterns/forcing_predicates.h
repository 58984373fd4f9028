// Does White mate within two moves after a black pass, and where can the white king step out of the
// way safely?
#pragma once

#include "board/chessboard.h"

// Black to move: after Black's pass White mates within two moves, searched
// at most three plies deep (engine/heuristics/mate_patterns/forcing_predicates.cpp).
bool IsMateInTwoAfterBlackPass(TChessboard& board);

// Put the white king on a neighbour two steps (one step) away from the square
// that Black does not attack, preferring one that leaves Black no check White
// cannot answer by a capture; false, the king unmoved, when there is none.
// The position is changed (engine/heuristics/mate_patterns/forcing_predicates.cpp).
bool MoveWhiteKingAwayFromSquare(TChessboard& board, int file, int rank);
bool StepWhiteKingToSafeSquare(TChessboard& board, int file, int rank);

// White to move: a safe capture after which every black reply allows a mate
// in four; written to the context's pattern-mate move (engine/heuristics/mate_patterns/forcing_predicates.cpp).
bool FindWhiteCaptureForcingMate(TChessboard& board);
