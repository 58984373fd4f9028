// The tail pass of Black's reply ordering: after the trimming, the full
// verifying members search some kept replies a little deeper, and a search
// that reaches a result ends the node with it.
#pragma once

#include "board/chessboard.h"
#include "engine/ordering/black_replies/black_reply_ordering_state.h"

namespace ordering {

// The kept count when no deeper search decided anything, else -1, -2 or -3
// (the searches' results 1, 2 and 3; on -3 the result word of the position's
// ply is passed up, unless a stop or a reorder above the searches ended them).
// With GoOn (the members that report refutations) a result ends nothing: the
// pass goes on with the next kept reply, and only a reorder above the
// searches still ends the call with -3.
template <bool Log, bool GoOn>
int RunTailPass(TChessboard& position, TOrderingCall& call, int kept, TMove* moves);

extern template int RunTailPass<true, false>(TChessboard&, TOrderingCall&, int, TMove*);
extern template int RunTailPass<false, false>(TChessboard&, TOrderingCall&, int, TMove*);
extern template int RunTailPass<true, true>(TChessboard&, TOrderingCall&, int, TMove*);
extern template int RunTailPass<false, true>(TChessboard&, TOrderingCall&, int, TMove*);

} // namespace ordering

// A short increasing-depth search of the reply position (White to move), its
// last depth chosen from the problem's depth and the material; 0 when it
// does not search. The context keeps the last depth for the tail pass.
BYTE TryIncreasingDepthMateForOrdering(TChessboard& reply);
