// The first-tier candidate generators: whether White keeps a forcing
// candidate at a FindForcedMate level, answered cheaply. The steps of the
// level generators are grouped into tiers; the first tier that yields ends
// the call with its moves alone, and a short tail appends only when none
// yields. The switch on the search context's level and form is declared in
// engine/search/forced_mate_hook.h, where the ordering asks it.
#pragma once

#include "board/chessboard.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/instance_lists.h"
#include "engine/search/forced_mate_hook.h"

// One level (1 to 9) in one form, written from the start of the list (room
// for ffm::kListCapacity); the count. The flag switches the threat step of
// the tail of levels 1 and 2 on; levels 3 to 9 ignore it.
template <int Level, bool bVerify>
BYTE GenerateFFMFirstTierCandidates(TChessboard& board, TMove* list, BYTE flag = 0);

#define TQ_FFM_FIRST_TIER(P, L)                                                                            \
    P template BYTE GenerateFFMFirstTierCandidates<L, ffm::Verify>(TChessboard&, TMove*, BYTE);            \
    P template BYTE GenerateFFMFirstTierCandidates<L, ffm::NoVerify>(TChessboard&, TMove*, BYTE);
TQ_FFM_INNER_LEVELS(TQ_FFM_FIRST_TIER, extern)
