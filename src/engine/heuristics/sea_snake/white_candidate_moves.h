// The candidate moves of a white node under SH_SEASNAKE: instead of all of
// White's moves, the king's walking steps towards the approach square, a few
// pawn moves and captures, and the forced answers to what Black has just done,
// ordered by the Sea snake scorers (sea_snake_scoring.h).
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Its calls are declared in engine/search/position_services_hook.h, where the
// search core asks them too.
