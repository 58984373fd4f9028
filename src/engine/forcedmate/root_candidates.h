// White's candidates at the root of a FindForcedMate pass: the level's
// sequence with two root steps before the queen extras, the restricting
// moves and the first move under test (the hint), which joins the list when
// it is legal and threatens mate.
#pragma once

#include "board/chessboard.h"
#include "engine/forcedmate/candidate_list.h"

template <int Level, bool bVerify = ffm::NoVerify>
BYTE GenerateFFMRootCandidates(TChessboard& board, TMove* list, const TMove* hint, BYTE flag);

extern template BYTE GenerateFFMRootCandidates<0, ffm::NoVerify>(TChessboard&, TMove*, const TMove*, BYTE);
#define TQ_FFM_ROOT(L)                                                                                            \
    extern template BYTE GenerateFFMRootCandidates<L, ffm::Verify>(TChessboard&, TMove*, const TMove*, BYTE);     \
    extern template BYTE GenerateFFMRootCandidates<L, ffm::NoVerify>(TChessboard&, TMove*, const TMove*, BYTE);
TQ_FFM_ROOT(1)
TQ_FFM_ROOT(2)
TQ_FFM_ROOT(3)
TQ_FFM_ROOT(4)
TQ_FFM_ROOT(5)
TQ_FFM_ROOT(6)
TQ_FFM_ROOT(7)
TQ_FFM_ROOT(8)
TQ_FFM_ROOT(9)
#undef TQ_FFM_ROOT

// White's moves after which Black has a single defence while White threatens
// mate, or which squeeze Black; appended after the list's entries, skipping
// those it held.
BYTE AddFFMRootRestrictingMoves(TChessboard& board, BYTE count, TMove* list);
// The hint joins the list unless it is there already, when it is legal and
// threatens mate (a king closing in from afar: mate in four).
BYTE AddFFMRootHintMove(TChessboard& board, BYTE count, TMove* list, const TMove* hint);
