// Capacities of move buffers and the record writer shared by the generators.
#pragma once

#include "board/chessboard.h"
#include "board/move_marks.h"
#include "platform/invariant_check.h"

// Most pseudo-legal moves of one man (a queen in the centre of an empty board).
inline constexpr int kMaxMovesPerMan = 27;
// Every buffer that holds the moves of a whole side is this large; builders of
// such lists stop adding men once fewer than kMaxMovesPerMan records are left.
inline constexpr int kMaxMoves = 256;
// Records a list with a one-byte count can hold (one more would wrap the count to 0).
inline constexpr int kMaxCountedMoves = kMaxMoves - 1;
// Moves of one side onto one square (every man of a side, promotions counted).
inline constexpr int kMaxMovesOntoSquare = 64;

// Writes bytes 0-2 of the next record; byte 3 keeps what the buffer held.
// The count byte holds at most kMaxCountedMoves records: one more would wrap it
// to 0 and lose the list (the checked builds stop on it).
inline void EmitMove(TMove* out, BYTE& n, int from, int to, BYTE flags = 0)
{
    TQ_CHECK(n < kMaxCountedMoves);
    TMove& m = out[n++];
    m.from = static_cast<BYTE>(from);
    m.to = static_cast<BYTE>(to);
    m.flags = flags;
}

// The four promotions in the order queen, rook, bishop, knight.
inline void EmitPromotions(TMove* out, BYTE& n, int from, int to)
{
    EmitMove(out, n, from, to, TYPE_QUEEN);
    EmitMove(out, n, from, to, TYPE_ROOK);
    EmitMove(out, n, from, to, TYPE_BISHOP);
    EmitMove(out, n, from, to, TYPE_KNIGHT);
}
