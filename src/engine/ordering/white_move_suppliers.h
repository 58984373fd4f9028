// Move suppliers of the white nodes: the moves of one white man at a time
// (GenerateNextWhitePieceMoves) and the queen moves of the
// zugzwang-triangle manoeuvre (GetZugzwangTriangleQueenMoves),
// both declared here.
#pragma once

#include "board/chessboard.h"

// The man cursor starts at 0 in a node; this value means no man is left.
constexpr BYTE kManCursorExhausted = 64;

// Move suppliers of the white nodes (engine/ordering/white_move_suppliers.cpp).
bool GenerateNextWhitePieceMoves(const TChessboard& board, TMove* moves, BYTE& count, BYTE& cursor);
BYTE GetZugzwangTriangleQueenMoves(TChessboard& board, TMove* moves);
