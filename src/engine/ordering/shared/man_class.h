// The class of a man by type, shared by the orderings: pawn 1, bishop and
// knight 2, rook 3, queen 4, king 5, others 0; a bishop or knight counts 3
// when neither side has a queen or a rook.
#pragma once

#include "board/chessboard.h"

namespace ordering {

inline int ManClass(const TChessboard& position, BYTE man)
{
    switch (PieceType(man)) {
    case TYPE_PAWN: return 1;
    case TYPE_ROOK: return 3;
    case TYPE_QUEEN: return 4;
    case TYPE_KING: return 5;
    case TYPE_BISHOP:
    case TYPE_KNIGHT:
        return position.m_nWhiteQueens + position.m_nWhiteRooks + position.m_nBlackQueens + position.m_nBlackRooks == 0
                   ? 3
                   : 2;
    default: return 0;
    }
}

} // namespace ordering
