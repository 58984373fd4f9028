// White move ordering: operations on the position defined in white_move_ordering.cpp.
#pragma once

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"

