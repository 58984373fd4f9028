// Short forcing searches of the per-move evaluators: a check that mates or
// leaves Black one reply without a short mate, and its reply filter.
#pragma once

#include "board/chessboard.h"

// White to move: some checking move mates at once, or leaves Black exactly one
// reply without a short mate and that reply is the move from -> to.
bool HasCheckingMoveWithSingleEscape(TChessboard& position, int from, int to);

// Black to move in the position: drops from the list (the later replies moving
// up) every reply that is illegal, ends the line, or lets White mate within
// three moves; answers the number kept at the front.
BYTE FilterBlackRepliesWithoutShortMate(TChessboard& position, TMove* replies, BYTE count);
