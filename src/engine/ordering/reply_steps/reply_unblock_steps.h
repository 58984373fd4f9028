// The SH_DONTLETFIGUREUNBLOCK step of Black's reply ordering with its
// king-route and key-field rules (reply_unblock_steps.cpp), run by the
// heuristic section of the full members.
#pragma once

#include "engine/ordering/black_replies/black_reply_ordering_state.h"

namespace ordering {

// Where the non-verifying members enter the step: the make-move left the
// reply position's list as it was, and the blocking test re-lists a figure
// that has just moved.
enum class TUnblockListUpkeep {
    Kept,    // the make-move keeps the reply position's list
    Relisted // the step brings it up to date itself
};

// The step runs: more than 2 plies left and SH_DONTLETFIGUREUNBLOCK in the
// position's mask; with Relisted also while the mask is narrowed to
// SH_FINDFORCEDMATE and the call's full mask holds SH_DONTLETFIGUREUNBLOCK
// (then the reply position's entry of the moved figure follows it first).
bool EnterFigureUnblockingStep(const TChessboard& position, TOrderingCall& call, TUnblockListUpkeep upkeep);
// Scores the reply: dangerous unblocking forward, blocking back, and under
// the white king's route mark the route and key-field rules; the coarse
// score is raised by the unblock adjustment it leaves in the call.
void RunFigureUnblockingStep(TChessboard& position, TOrderingCall& call, TUnblockListUpkeep upkeep);

} // namespace ordering
