// Has a white figure a move in a given direction?
#pragma once

#include "board/chessboard.h"
#include "engine/heuristics/predicates/heuristic_services_hook.h"

// HasWhiteFigureDirectionalMove is declared in the predicates' hook header.
