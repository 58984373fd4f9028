// The record of the diagonally-pinned-rook try in a search context: the
// queen-against-rook pattern (queen squares, rook squares, a state byte and a
// reference board, read as one record), the try's key move and flags, and the
// square of the white queen pinning the black rook. A plain record, copied
// whole with its context.
#pragma once

#include <cstddef>
#include <type_traits>

#include "board/chessboard.h"

struct TPinnedRookTryState {
    BYTE m_aPinnedRookQueenSquares[4] = {0, 0, 0, 0xFF};
    BYTE m_aPinnedRookRookSquares[3] = {};
    BYTE m_byPinnedRookState = 0;
    BYTE m_aPinnedRookReferenceBoard[64] = {};
    BYTE m_byPinnedRookQuickerMate = 0;
    BYTE m_bPinnedRookTryFlag = 0;
    TMove m_movePinnedRookKey{};
    // A try's root-filter search runs in this context (tries do not nest).
    BYTE m_bPinnedRookTryRunning = 0;
    // The square of the white queen that pins the black rook (the black node writes it).
    BYTE m_sqPinningQueen = 0xFF;

    // The queen-against-rook pattern of the zugzwang triangles as
    // MatchesQueenVsRookPattern reads it.
    const BYTE* QueenVsRookPattern() const { return m_aPinnedRookQueenSquares; }
};
static_assert(offsetof(TPinnedRookTryState, m_aPinnedRookRookSquares) ==
                      offsetof(TPinnedRookTryState, m_aPinnedRookQueenSquares) + 4 &&
                  offsetof(TPinnedRookTryState, m_aPinnedRookReferenceBoard) ==
                      offsetof(TPinnedRookTryState, m_aPinnedRookQueenSquares) + 8,
              "the queen-against-rook pattern is read as one record");
static_assert(std::is_trivially_copyable_v<TPinnedRookTryState>, "a context clone copies the pinned-rook record as bytes");
