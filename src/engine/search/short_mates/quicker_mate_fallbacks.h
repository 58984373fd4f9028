// The short forcing searches the quicker-mate deepening with a computed cap
// tries when the deepening itself found no mate: the queening of a pawn on
// the seventh rank, a queen driving the lone king, and White's forcing moves
// against every reply. Every mate they report is proved by a quicker-mate
// test inside the plies left; the position is left as it was.
#pragma once

#include "board/chessboard.h"

// White to move; cap is the deepening's own (the smaller of its computed cap
// and the plies left). Runs only for caps up to 13.
bool FindQuickerMateByForcingFallbacks(TChessboard& position, int cap);
