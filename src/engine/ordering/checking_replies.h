// The check block of Black's reply ordering: does a checking reply refute?
#pragma once

#include "board/chessboard.h"

namespace ordering {

// The reply (White in check in `reply`, the position after `move` from
// `position`) refutes: it mates, or far from the horizon White cannot
// survive its answers.
bool DoesCheckingReplyRefute(const TChessboard& position, TChessboard& reply, const TMove& move);

} // namespace ordering
