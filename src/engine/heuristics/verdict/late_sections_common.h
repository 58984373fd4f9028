// What the verdict's late sections share: the reply's squares and the
// two-move mate test that decides most of them.
#pragma once

#include "board/chessboard.h"
#include "engine/search/short_mates/short_mates.h"

namespace verdict {

// White mates within two moves, looked at no deeper than three plies (on a
// copy when more are left, so the position keeps its plies).
inline bool HasMateWithinTwoMoves(TChessboard& position) { return DoesWhiteMateWithinMoves(position, 2); }

// The black man the reply moved stood on from in the parent.
inline BYTE ManBeforeReply(const TChessboard& position, int square)
{
    if (position.m_pParent == nullptr || square < 0 || square >= 64)
        return PIECE_EMPTY;
    return position.m_pParent->m_aBoard[square];
}

} // namespace verdict
