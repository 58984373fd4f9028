// Whether White keeps a forcing candidate at the search context's
// FindForcedMate level, as the black-reply ordering asks it about the
// position a reply reaches (White to move).
#pragma once

#include "board/chessboard.h"
#include "engine/forcedmate/candidate_list.h"

// The candidates of the context's level and form written from the start of
// the list (room for ffm::kListCapacity moves); their count, 0 above level 9.
// The flag is the knight-check-cycle answer of the position. The position is
// left as it was; callers use only whether the count is 0.
// STAND-IN (engine/forcedmate/first_tier_candidates.cpp) until the first-tier
// generators are built: answers with the level generators' full candidate list.
BYTE GenerateFFMCandidatesFromContext(TChessboard& board, TMove* list, BYTE flag);
