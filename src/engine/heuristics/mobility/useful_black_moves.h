// Whether one black man has a move that relieves Black: a move White cannot
// punish by taking the man with profit or by mating at once.
#pragma once

#include "board/chessboard.h"

// Black to move: the man on `square` has a move that is a draw cut-off, or
// after which White mates not at once and either cannot take the moved man
// (with profit) or has no quiet move boxing the black king in. With
// bCapturesOnly (for pawns) only captures and pawn moves changing file count.
bool HasBlackManRelievingMove(TChessboard& board, int square, bool bCapturesOnly);

// White to move after a black move: no White move leaves the black king
// without flight squares (or without a safe king move) while losing nothing
// by its order class.
bool HasNoQuietKingBoxingMove(TChessboard& board);
