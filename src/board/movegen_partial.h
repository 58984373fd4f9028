// Building blocks of the per-man generators (TChessboard members declared in
// board/chessboard.h): the moves of a man that leave its line to the enemy
// king (discovered checks), promotions whose new piece bears on a square, a
// quick legality test of a white move, whether Black can take a man White
// is about to move, and two small move tests.
//
// Every generator writes bytes 0-2 of each record and leaves byte 3 as the
// buffer held it, into a buffer of kMaxMovesPerMan records; appends beyond
// that are dropped, though none can occur: a pawn leaving a line writes at
// most 12 records (three promotion squares), a king 10, the promotion
// generator 2.
#pragma once

#include "board/move_list.h"

// Appends records to a caller's buffer of a given capacity; an append beyond
// it is dropped, so the buffer is never written past.
struct TBoundedMoves {
    TMove* out;
    int capacity;
    BYTE n = 0;

    bool IsFull() const { return n >= capacity; }
    void Add(int from, int to, BYTE flags = 0)
    {
        if (n < capacity)
            EmitMove(out, n, from, to, flags);
    }
    // Bytes 0-2 of records produced elsewhere.
    void AddFrom(const TMove* moves, int count)
    {
        for (int i = 0; i < count; ++i)
            Add(moves[i].from, moves[i].to, moves[i].flags);
    }
};

// 1 when the move runs along a rank, file or diagonal in the direction
// (dfile, drank) or its opposite (directions as signs -1, 0, 1); 0 for any
// other move, knight jumps included.
BYTE IsMoveAlongDirection(const TMove& move, int dfile, int drank);

// Among the first count moves, those marked forcing (kMoveMarkedForcing) and a non-zero
// order key.
BYTE CountMarkedMoves(BYTE count, const TMove* moves);

// Walking from the king k through s (on one of its lines), with the squares a
// and b read as empty: every square between k and s is empty, and the first
// man beyond s is a white slider of that line's kind (a discovered check
// waiting for the man on s to leave the line).
bool IsWhiteSliderBehind(const BYTE* board, int k, int s, int emptyA = -1, int emptyB = -1);
