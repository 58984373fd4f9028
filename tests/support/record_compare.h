// Two position records compared byte for byte, with one freedom: a white piece
// lifted and put back returns as the second entry of its piece-square list, so
// the two entries of each list count in either order.
#pragma once

#include <cstring>
#include <utility>

#include "board/chessboard.h"

namespace support {

// The record with each two-entry piece-square list in ascending order.
inline TChessboard WithPieceListsInOrder(const TChessboard& b)
{
    TChessboard copy = b;
    for (BYTE* list : {copy.m_aWhiteRookSquares, copy.m_aWhiteBishopSquares, copy.m_aWhiteKnightSquares})
        if (list[0] > list[1])
            std::swap(list[0], list[1]);
    return copy;
}

inline bool SameRecordInAnyListOrder(const TChessboard& a, const TChessboard& b)
{
    const TChessboard x = WithPieceListsInOrder(a);
    const TChessboard y = WithPieceListsInOrder(b);
    return std::memcmp(static_cast<const void*>(&x), &y, sizeof x) == 0;
}

} // namespace support
