// White line pieces on a ray from the black king.
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// HasTwoWhiteSlidersOnKingLine is declared in engine/search/position_services_hook.h.
