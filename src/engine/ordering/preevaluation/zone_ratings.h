// Ratings of the pre-evaluation that the quicker-mate deepening compares when
// it looks for a queen manoeuvre against the lone king: the effect of a move,
// the spread of the king zone, and a black pawn no white man can stop.
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"


// The move's rating, the zone's spread and the unstoppable black pawn are
// declared in engine/search/position_services_hook.h, where the search core
// asks them too.
