// Whether the white king, walking towards the Sea snake's approach square,
// could be shut into a region without a way there; the pendulum man lifted
// for such tests, and the king's step count over the open squares of a
// field set.
#pragma once

#include "board/chessboard.h"

// The message of the exception thrown for a square holding a white man or a
// black man other than a pawn.
inline constexpr const char* kIslandTestSquareError = "Error in CanWhiteKingBeCaughtOnAnIsland";

// With the Sea snake on and a black figure as its pendulum man, takes that man
// off its pendulum square: out gets (square, piece), or 255 first when nothing
// was taken.
void LiftSeaSnakePendulumPiece(TChessboard& board, BYTE (&out)[2]);

// If the white king stood on the square (empty or a black pawn), could Black
// check it there, or push a pawn on its file after which the king has no
// route left to the approach square? The position is the same afterwards.
// Throws std::logic_error (kIslandTestSquareError) for any other square.
bool CanWhiteKingBeCaughtOnAnIsland(TChessboard& position, int file, int rank);

// King steps from one square to the other over the squares of positive
// weight that Black does not attack (the white king lifted); 255 when there
// is no way or the solve was stopped.
BYTE CountKingStepsAvoidingFields(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank,
                                  const signed char* weights);
