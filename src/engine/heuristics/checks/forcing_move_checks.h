// Forcing-move tests of the quicker-mate deepening whose depth is computed
// from the position: a white move that forces mate, the square between kings
// in opposition, a king move into opposition that forces mate, and White's
// forcing moves for the deep nodes.
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Its calls are declared in engine/search/position_services_hook.h, where the
// search core asks them too.
