// The threat-move generator of the FindForcedMate levels: every white move
// (the answers to a check when White is in check) tried on a copy, kept when
// it checks, leaves Black one legal move (Verify form), captures into a
// battery, wins a mobile black officer near the black king, threatens mate
// with the strength of the level's row, or squeezes Black with material in
// hand. First stops at the first accepted move. Appends after the `count`
// entries the list holds; moves the list held are not tried. The position
// needs at least 2 plies left and is left as it was.
#pragma once

#include "board/chessboard.h"
#include "engine/forcedmate/candidate_list.h"
#include "engine/forcedmate/instance_lists.h"

template <int Level, bool bVerify, bool bFirst>
BYTE AddFFMLevelMoves(TChessboard& board, BYTE count, TMove* list);

// Every level and tier in the Verify and NoVerify forms, declared here and
// defined in threat_moves.cpp from the one list (instance_lists.h).
#define TQ_FFM_LEVEL_MOVES(P, L, T)                                                                        \
    P template BYTE AddFFMLevelMoves<L, ffm::Verify, T>(TChessboard&, BYTE, TMove*);                       \
    P template BYTE AddFFMLevelMoves<L, ffm::NoVerify, T>(TChessboard&, BYTE, TMove*);
TQ_FFM_THREAT_FORMS(TQ_FFM_LEVEL_MOVES, extern)
