// How far is the position from the target position of SH_ZUGZWANG, and can White force it within the
// plies?
#pragma once

#include "board/chessboard.h"
#include "engine/search/position_services_hook.h"

// Called on the target position: the black pawn on pawnSquare can reach or
// attack the square (file, rank) below it, stepping straight through empty
// squares or black pawns and taking onto squares that hold white men. False
// for the pawn's own square and for squares on or above its rank.
bool CanTargetBlackPawnReachSquare(const TChessboard& target, int file, int rank, int pawnSquare);
