// The refutations that the defence analysis's root ordering reports while
// Black's defence is being analysed.
#pragma once

#include "board/chessboard.h"

namespace ordering {

// Records the reply as a refutation when the node is searched without
// heuristic pruning (pass mode 2, or no SH_ heuristic in its mask): the
// reply enters the problem's marked-move list with a clear mark (a set mark
// is cleared), and the problem's refutations-so-far callback, when there is
// one, is told. Changes nothing of the ordering.
void ReportRefutation(const TChessboard& node, const TMove& reply);

} // namespace ordering
