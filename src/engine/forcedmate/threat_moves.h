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

template <int Level, bool bVerify, bool bFirst>
BYTE AddFFMLevelMoves(TChessboard& board, BYTE count, TMove* list);

#define TQ_FFM_LEVEL_MOVES(L, V, T) extern template BYTE AddFFMLevelMoves<L, V, T>(TChessboard&, BYTE, TMove*);
#define TQ_FFM_LEVEL_MOVES_FORMS(L, T) TQ_FFM_LEVEL_MOVES(L, ffm::Verify, T) TQ_FFM_LEVEL_MOVES(L, ffm::NoVerify, T)
TQ_FFM_LEVEL_MOVES_FORMS(3, ffm::First)
TQ_FFM_LEVEL_MOVES_FORMS(4, ffm::First)
TQ_FFM_LEVEL_MOVES_FORMS(5, ffm::First)
TQ_FFM_LEVEL_MOVES_FORMS(6, ffm::First)
TQ_FFM_LEVEL_MOVES_FORMS(7, ffm::First)
TQ_FFM_LEVEL_MOVES_FORMS(8, ffm::First)
TQ_FFM_LEVEL_MOVES_FORMS(9, ffm::First)
TQ_FFM_LEVEL_MOVES_FORMS(4, ffm::All)
TQ_FFM_LEVEL_MOVES_FORMS(5, ffm::All)
TQ_FFM_LEVEL_MOVES_FORMS(6, ffm::All)
TQ_FFM_LEVEL_MOVES_FORMS(7, ffm::All)
TQ_FFM_LEVEL_MOVES_FORMS(8, ffm::All)
TQ_FFM_LEVEL_MOVES_FORMS(9, ffm::All)
#undef TQ_FFM_LEVEL_MOVES_FORMS
#undef TQ_FFM_LEVEL_MOVES
