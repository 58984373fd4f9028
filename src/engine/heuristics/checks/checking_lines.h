// Mates by a series of checks after each of which Black has at most one reply
// that does not allow a mate at once.
#pragma once

#include "board/chessboard.h"

// White to move, within the smaller of the plies left and `plies` (two per
// move pair): every single reply is followed. True is a proof of mate.
bool SearchCheckingLineSimple(TChessboard& board, int plies);

// The same, except that a check whose checking man Black can take is followed
// only when White keeps a queen, the check is a capture by another man than
// White's only queen, and the black king has at most one flight; a single
// reply taking the checking man is followed only after such a check.
bool SearchCheckingLineWithSingleReplies(TChessboard& board, int plies);
