// Forcing-move tests of the quicker-mate deepening whose depth is computed
// from the position: White's forcing moves for the deep nodes. (The move that
// forces mate and the mating king move into opposition are the search core's,
// engine/search/forcing_mate_moves.h; the square between kings in opposition
// is the board's, board/black_king_zone.h.)
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Its calls are declared in engine/search/position_services_hook.h, where the
// search core asks them too.
