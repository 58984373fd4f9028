// Move suppliers of the white nodes: the moves of one white man at a time
// (GenerateNextWhitePieceMoves) and the queen moves of the
// zugzwang-triangle manoeuvre (GetZugzwangTriangleQueenMoves).
#pragma once

#include "board/chessboard.h"

// The man cursor starts at 0 in a node; this value means no man is left.
constexpr BYTE kManCursorExhausted = 64;

bool GenerateNextWhitePieceMoves(const TChessboard& board, TMove* moves, BYTE& count, BYTE& cursor);
BYTE GetZugzwangTriangleQueenMoves(TChessboard& board, TMove* moves);

