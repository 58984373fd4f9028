// Move suppliers of the white nodes: the moves of one white man at a time
// (GenerateNextWhitePieceMoves) and the queen moves of the
// zugzwang-triangle manoeuvre (GetZugzwangTriangleQueenMoves),
// both declared here.
#pragma once

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"

