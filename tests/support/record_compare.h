// Two position records compared byte for byte, with one freedom: a white piece
// lifted and put back returns as the second entry of its piece-square list, so
// the two entries of each list count in either order.
#pragma once

#include <cstring>
#include <utility>

#include "board/chessboard.h"

namespace support {

// The record with each piece-square list that lists two men in ascending
// order. A list of one man (or none) stays as it is: its second entry is no
// man, and whatever it holds must agree in both records.
inline TChessboard WithPieceListsInOrder(const TChessboard& b)
{
    TChessboard copy = b;
    const std::pair<BYTE*, BYTE> lists[] = {{copy.m_aWhiteRookSquares, copy.m_nWhiteRooks},
                                            {copy.m_aWhiteBishopSquares, copy.m_nWhiteBishops},
                                            {copy.m_aWhiteKnightSquares, copy.m_nWhiteKnights}};
    for (const auto& [list, count] : lists) {
        const bool bTwoListed = count >= 2 && list[0] < 64 && list[1] < 64;
        if (bTwoListed && list[0] > list[1])
            std::swap(list[0], list[1]);
    }
    return copy;
}

inline bool SameRecordInAnyListOrder(const TChessboard& a, const TChessboard& b)
{
    const TChessboard x = WithPieceListsInOrder(a);
    const TChessboard y = WithPieceListsInOrder(b);
    return std::memcmp(static_cast<const void*>(&x), &y, sizeof x) == 0;
}

} // namespace support
