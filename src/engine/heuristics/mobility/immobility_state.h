// What the immobility search leaves in a search context: the immobile black
// figures and counts it found at the root, the figures it met mobile, and the
// watch list the root analysis builds beside the blocking list. A plain
// record, copied whole with its context.
#pragma once

#include <type_traits>

#include "board/chessboard.h"
#include "board/square_lists.h"

struct TImmobilityState {
    // Still-blocked figures the immobility search counted at the root, by kind:
    // queens, rooks, bishops, knights.
    BYTE m_aStillBlockedCounts[4] = {};
    // The black figure last found mobile by the mobility counts (-1 before any).
    signed char m_chMobileBlackFigureSquare = -1;
    // Whether the search ran at the root, the figures it met as immobile (count
    // may pass 16, squares kept up to 16) and the black figures it did not meet so.
    BYTE m_bImmobilitySearchAtRoot = 0;
    BYTE m_nImmobileFigures = 0;
    BYTE m_aImmobileFigureSquares[16] = {};
    BYTE m_nFiguresNotImmobile = 0;
    // The watch list the root analysis builds beside the blocking list: black
    // figures whose moves the verdict looks at (the exemption list of the king
    // route tests); the flag says a black pawn can still move.
    TSquareList24 m_aWatchedBlackFigures;
    BYTE m_bWatchedFiguresPawnFlag = 0;
};
static_assert(std::is_trivially_copyable_v<TImmobilityState>, "a context clone copies the immobility state as bytes");

// The square is one of the listed immobile black figures (at most sixteen are kept).
inline bool IsListedImmobile(const TImmobilityState& immobility, int square)
{
    const int n = immobility.m_nImmobileFigures < 16 ? immobility.m_nImmobileFigures : 16;
    for (int i = 0; i < n; ++i)
        if (immobility.m_aImmobileFigureSquares[i] == square)
            return true;
    return false;
}
