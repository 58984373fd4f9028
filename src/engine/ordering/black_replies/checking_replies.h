// The check block of Black's reply ordering: does a checking reply refute?
#pragma once

#include <functional>

#include "board/chessboard.h"

namespace ordering {

// The reply (White in check in `reply`, the position after `move` from
// `position`) refutes: it mates, or far from the horizon White cannot
// survive its answers.
bool DoesCheckingReplyRefute(const TChessboard& position, TChessboard& reply, const TMove& move);
// The same tests for the members that report refutations: each test the reply
// refutes by calls `report`, and the block goes on as if it had passed (a
// failed unparried-checks test skips the quick-mate test).
void ReportCheckingReplyRefutations(const TChessboard& position, TChessboard& reply, const TMove& move,
                                    const std::function<void()>& report);

} // namespace ordering
