// White's candidates at the root of a FindForcedMate pass: the level's
// sequence with two root steps before the queen extras, the restricting
// moves and the first move under test (the hint), which joins the list when
// it is legal and threatens mate.
#pragma once

#include "board/chessboard.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/instance_lists.h"

template <int Level, bool bVerify = ffm::NoVerify>
BYTE GenerateFFMRootCandidates(TChessboard& board, TMove* list, const TMove* hint, BYTE flag);

// Level 0 in its one form and levels 1 to 9 in both, declared here and
// defined in root_candidates.cpp from the one list (instance_lists.h).
#define TQ_FFM_ROOT_CANDIDATES(P, L)                                                                       \
    P template BYTE GenerateFFMRootCandidates<L, ffm::Verify>(TChessboard&, TMove*, const TMove*, BYTE);   \
    P template BYTE GenerateFFMRootCandidates<L, ffm::NoVerify>(TChessboard&, TMove*, const TMove*, BYTE);
#define TQ_FFM_ROOT_CANDIDATE_INSTANCES(P)                                                                 \
    P template BYTE GenerateFFMRootCandidates<0, ffm::NoVerify>(TChessboard&, TMove*, const TMove*, BYTE); \
    TQ_FFM_INNER_LEVELS(TQ_FFM_ROOT_CANDIDATES, P)
TQ_FFM_ROOT_CANDIDATE_INSTANCES(extern)

// White's moves after which Black has a single defence while White threatens
// mate, or which squeeze Black; appended after the list's entries, skipping
// those it held.
BYTE AddFFMRootRestrictingMoves(TChessboard& board, BYTE count, TMove* list);
// The hint joins the list unless it is there already, when it is legal and
// threatens mate (a king closing in from afar: mate in four).
BYTE AddFFMRootHintMove(TChessboard& board, BYTE count, TMove* list, const TMove* hint);
