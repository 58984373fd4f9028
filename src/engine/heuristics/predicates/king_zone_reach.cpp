// Whether a black man covers a square next to its own king.
#include "engine/heuristics/predicates/king_zone_reach.h"

#include "engine/heuristics/predicates/heuristic_services_hook.h"

// STAND-IN: the king-zone walk of the white king's route tests, which follows
// the same lines towards the king, until the position predicates bring theirs.
bool CanBlackPieceReachBlackKingZone(const TChessboard& board, int file, int rank)
{
    return DoesPieceReachBlackKingZone(board, MakeSquare(file, rank));
}
