// White's forcing candidates at the inner nodes of a FindForcedMate search,
// by level 0 (checks only) to 9, in the Verify and NoVerify forms (level 0
// has one). Each fills the list from its start (room for ffm::kListCapacity)
// and returns the count; the position is left as it was. The flag (the
// knight-check-cycle answer of the position) switches the threat step of
// levels 1 and 2 on; the other levels ignore it.
#pragma once

#include "board/chessboard.h"
#include "engine/search/node_hooks.h"
#include "engine/forcedmate/candidate_list.h"

template <int Level, bool bVerify = ffm::NoVerify>
BYTE GenerateFFMLevelCandidates(TChessboard& board, TMove* list, BYTE flag = 0);

extern template BYTE GenerateFFMLevelCandidates<0, ffm::NoVerify>(TChessboard&, TMove*, BYTE);
#define TQ_FFM_LEVEL(L)                                                                                   \
    extern template BYTE GenerateFFMLevelCandidates<L, ffm::Verify>(TChessboard&, TMove*, BYTE);          \
    extern template BYTE GenerateFFMLevelCandidates<L, ffm::NoVerify>(TChessboard&, TMove*, BYTE);
TQ_FFM_LEVEL(1)
TQ_FFM_LEVEL(2)
TQ_FFM_LEVEL(3)
TQ_FFM_LEVEL(4)
TQ_FFM_LEVEL(5)
TQ_FFM_LEVEL(6)
TQ_FFM_LEVEL(7)
TQ_FFM_LEVEL(8)
TQ_FFM_LEVEL(9)
#undef TQ_FFM_LEVEL

// The generator of a level chosen at run time: levels 10 to 12 as level 9;
// 13 or more give no candidate and leave the list untouched.
template <bool bVerify>
BYTE GenerateFFMCandidates(TChessboard& board, BYTE level, TMove* list, BYTE flag);
extern template BYTE GenerateFFMCandidates<ffm::Verify>(TChessboard&, BYTE, TMove*, BYTE);
extern template BYTE GenerateFFMCandidates<ffm::NoVerify>(TChessboard&, BYTE, TMove*, BYTE);

