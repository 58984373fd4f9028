// The shell's way into the engine. What the heuristics dialog shows and sets of a position: the
// kings' routes, the Sea snake, the single-queen mate and the operations on the heuristics'
// records of the position's search context.
#pragma once

#include "engine/heuristics/routes/king_routes.h"
#include "engine/heuristics/routes/white_king_routes.h"
#include "engine/heuristics/sea_snake/sea_snake_detection.h"
#include "engine/search/short_mates/single_queen_mate.h"
#include "engine/heuristics/selection/heuristics_dialog_settings.h"
#include "board/square_lists.h"

// Prepares a position after a move entered for the zugzwang heuristic (Black
// to move): its SH_ mask becomes SH_ASSERTBLACKKINGSURROUNDED when the black
// king has fewer than two flight squares and White has more than one piece
// other than pawns, else 0, with the parameters recomputed; the list receives,
// in square order, the black pawns with a legal move after which White finds
// no mate within 11 plies (or that ends White's mating chances). The position
// needs its search context, whose next ply slot the moves are played in.
void PrepareZugzwangEntry(TChessboard& position, TSquareList24& out);
