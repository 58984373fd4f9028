// The stepping of sliders, knights and kings shared by the white and black
// generators. The direction tables and the order of the four slide lines fix
// the order in which moves are written; callers rely on that order.
#pragma once

#include "board/move_list.h"

namespace movegen {

// Knight jumps and king steps as (file, rank) offsets, in generation order.
inline constexpr int kKnightJumps[8][2] = {{-1, -2}, {-1, 2}, {-2, -1}, {-2, 1}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
inline constexpr int kKingSteps[8][2] = {{0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};

// A man of the side to move may take this occupant (never an empty square).
template <bool bWhite>
inline bool IsCapturable(BYTE piece)
{
    if constexpr (bWhite)
        return (piece & COLOR_BLACK) != 0;
    else
        return piece != PIECE_EMPTY && (piece & COLOR_BLACK) == 0;
}

// A man of the side to move may land here: empty, or not its own colour.
template <bool bWhite>
inline bool IsLandable(BYTE piece)
{
    return (piece & (bWhite ? COLOR_WHITE : COLOR_BLACK)) == 0;
}

// One slide of at most length squares: the empty squares (unless only
// captures are asked for), then the first man met when it may be taken.
template <bool bWhite, bool bCapturesOnly>
inline void Slide(const BYTE* board, int from, int step, int length, TMove* out, BYTE& n)
{
    int to = from;
    for (int i = 0; i < length; ++i) {
        to += step;
        const BYTE piece = board[to];
        if (piece == PIECE_EMPTY) {
            if constexpr (!bCapturesOnly)
                EmitMove(out, n, from, to);
            continue;
        }
        if (IsCapturable<bWhite>(piece))
            EmitMove(out, n, from, to);
        return;
    }
}

inline int Min(int a, int b) { return a < b ? a : b; }

// Rook lines in the order up, down, right, left.
template <bool bWhite, bool bCapturesOnly>
inline BYTE SlideRookLines(const BYTE* board, int square, TMove* out)
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    BYTE n = 0;
    Slide<bWhite, bCapturesOnly>(board, square, 8, 7 - rank, out, n);
    Slide<bWhite, bCapturesOnly>(board, square, -8, rank, out, n);
    Slide<bWhite, bCapturesOnly>(board, square, 1, 7 - file, out, n);
    Slide<bWhite, bCapturesOnly>(board, square, -1, file, out, n);
    return n;
}

// Bishop lines in the order up-right, up-left, down-right, down-left.
template <bool bWhite, bool bCapturesOnly>
inline BYTE SlideBishopLines(const BYTE* board, int square, TMove* out)
{
    const int file = SquareFile(square);
    const int rank = SquareRank(square);
    BYTE n = 0;
    Slide<bWhite, bCapturesOnly>(board, square, 9, Min(7 - file, 7 - rank), out, n);
    Slide<bWhite, bCapturesOnly>(board, square, 7, Min(file, 7 - rank), out, n);
    Slide<bWhite, bCapturesOnly>(board, square, -7, Min(7 - file, rank), out, n);
    Slide<bWhite, bCapturesOnly>(board, square, -9, Min(file, rank), out, n);
    return n;
}

// For every square, the squares that the steps of one of the tables above
// reach on the board, in the table's order: the leaps need no bound test.
struct TLeapTargets {
    BYTE count[64]{};
    BYTE to[64][8]{};
};

constexpr TLeapTargets MakeLeapTargets(const int (&offsets)[8][2])
{
    TLeapTargets t{};
    for (int from = 0; from < 64; ++from)
        for (const auto& o : offsets) {
            const int f = SquareFile(from) + o[0];
            const int r = SquareRank(from) + o[1];
            if (f >= 0 && f < 8 && r >= 0 && r < 8)
                t.to[from][t.count[from]++] = static_cast<BYTE>(MakeSquare(f, r));
        }
    return t;
}

inline constexpr TLeapTargets kKnightTargets = MakeLeapTargets(kKnightJumps);
inline constexpr TLeapTargets kKingTargets = MakeLeapTargets(kKingSteps);

// The single steps of a knight or king (the targets of one of the tables
// above) that land on a square the man may go to.
template <bool bWhite, bool bCapturesOnly>
inline void Leap(const BYTE* board, int from, const TLeapTargets& targets, TMove* out, BYTE& n)
{
    const BYTE* to = targets.to[from];
    for (int i = 0, count = targets.count[from]; i < count; ++i) {
        const BYTE piece = board[to[i]];
        const bool bAllowed = bCapturesOnly ? IsCapturable<bWhite>(piece) : IsLandable<bWhite>(piece);
        if (bAllowed)
            EmitMove(out, n, from, to[i]);
    }
}

} // namespace movegen
