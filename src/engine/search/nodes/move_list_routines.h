// Move-list routines of the white nodes and the solve entries under
// SH_ZUGZWANG, SH_ZUGZWANGTRIANGLES and SH_SINGLEQUEENMATE
// (CollectMovesTowardMapPositions, MoveZugzwangTriangleQueenMovesToFront,
// IsReplyListedInMoveMap, TrySingleQueenMateCandidates; board/chessboard.h).
#pragma once

#include <set>

#include "board/chessboard.h"
#include "board/square_lists.h"

struct TMoveIdentityLess;

// One move of White toward a stored target position: at most one white and
// one black man may stand differently, and the move must reach the target or
// force it within 2 or 4 plies. Adds the first such move, in the order toward
// the target, to the set; false when there is none.
bool FindMoveTowardMapPosition(const TChessboard& position, const TChessboard& target, const TSquareList24& allowed,
                               std::set<TMove, TMoveIdentityLess>& moves);

// The most moves CollectMovesTowardMapPositions writes (its buffer size).
constexpr int kMaxMapMoves = 255;

// Move-list routines (engine/search/nodes/move_list_routines.cpp).
BYTE CollectMovesTowardMapPositions(const TChessboard& board, TMove* moves);
void MoveZugzwangTriangleQueenMovesToFront(TChessboard& board, BYTE count, TMove* moves);
bool IsReplyListedInMoveMap(const TChessboard& board);
bool TrySingleQueenMateCandidates(TChessboard& board, struct TMoveList& solutions);
