// Whether a knight stands well against a black pawn, by geometry alone.
#pragma once

#include "board/chessboard.h"

// 1 when the knight on `knight` covers the black pawn on `pawn` by its
// placement alone (no men looked at), else 0: on the pawn's file below it,
// one file aside with a jump onto the pawn's way, or two files aside within a
// jump of it, and the few squares just behind the pawn from where a jump
// still reaches its way.
constexpr BYTE KnightStopsPawn(int knight, int pawn)
{
    const int df = SquareFile(knight) > SquareFile(pawn) ? SquareFile(knight) - SquareFile(pawn)
                                                         : SquareFile(pawn) - SquareFile(knight);
    const int rn = SquareRank(knight), rp = SquareRank(pawn);
    if (df > 2)
        return 0;
    if (df == 1)
        return rn + 2 < rp || (rn >= 2 && rn - 2 < rp) ? 1 : 0;
    if (df == 0 && rn < rp)
        return 1;
    if (df == 2 && (rn + 1 < rp || (rn >= 1 && rn - 1 < rp)))
        return 1;
    return (rn == rp + 1 && rp >= 2) || (rn == rp + 2 && rp >= 1) ? 1 : 0;
}
