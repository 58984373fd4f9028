// The operations through which the pinned-rook try record of a search context is written:
// each says what it does, and the record's fields change nowhere else.
#pragma once

#include <algorithm>
#include <iterator>

#include "engine/search/pinned_rook_try_state.h"

// A try's search begins: the pattern (four queen squares, three rook squares)
// of entry `state` - 1 and the board it refers to are recorded, and the try
// runs with its flag set.
inline void BeginPinnedRookTry(TPinnedRookTryState& s, const BYTE (&pattern)[7], BYTE state, const BYTE (&board)[64])
{
    std::copy(pattern, pattern + 4, s.m_aPinnedRookQueenSquares);
    std::copy(pattern + 4, pattern + 7, s.m_aPinnedRookRookSquares);
    s.m_byPinnedRookState = state;
    std::copy(std::begin(board), std::end(board), s.m_aPinnedRookReferenceBoard);
    s.m_bPinnedRookTryRunning = 1;
    s.m_bPinnedRookTryFlag = 1;
}
// The try's search has ended; a try that did not mate drops its flag.
inline void EndPinnedRookTrySearch(TPinnedRookTryState& s) { s.m_bPinnedRookTryRunning = 0; }
inline void DropPinnedRookTryFlag(TPinnedRookTryState& s) { s.m_bPinnedRookTryFlag = 0; }
// The white queen on `square` pins the black rook.
inline void NotePinningQueen(TPinnedRookTryState& s, BYTE square) { s.m_sqPinningQueen = square; }
// The try's key move: the mating move found under the zugzwang triangles, or none yet.
inline void RecordPinnedRookKey(TPinnedRookTryState& s, const TMove& move) { s.m_movePinnedRookKey = move; }
inline void ClearPinnedRookKeySquares(TPinnedRookTryState& s) { s.m_movePinnedRookKey.from = s.m_movePinnedRookKey.to = 0; }
