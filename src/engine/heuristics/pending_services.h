// What do the auxiliary searches answer until their owners are built (stand-ins, each saying what it
// answers)?
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these routines call whose owners are not
// built yet (engine/heuristics/pending_services.cpp says what each answers).

// STAND-IN declaration (engine/heuristics/pending_services.cpp) of the
// auxiliary searches' knight-catch test one pawn step later: the black knight
// jumping on from `knight` (it started on `start`) reaches the white pawn's
// way on (pawnFile, pawnRank) in time.
bool CanKnightCatchPawnAhead(const TChessboard& board, int knight, int pawnFile, int pawnRank, int start);
