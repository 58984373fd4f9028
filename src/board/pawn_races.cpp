// Pawn promotion and races (members declared in board/chessboard.h).
#include "board/chessboard.h"

// STAND-IN: false, the pawns are taken to be in time, until the pawn races are built.
bool TChessboard::AreWhitePawnsOutOfReach() const { return false; }
