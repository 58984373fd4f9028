// The region the black king can walk to: the squares it reaches by king steps
// over squares that hold no black man and that White does not attack, and how
// wide that region is (black_king_region.cpp).
#pragma once

#include "board/chessboard.h"

struct TSquareList65;

// The region of the black king, the list emptied first: its own square when it
// is not in check, then every square reached, nearest first. The king is lifted
// for the walk, so that it casts no shadow on the squares behind it, and put
// back before the answer.
void CollectBlackKingRegion(TChessboard& board, TSquareList65& region);

// The smaller of the numbers of distinct files and of distinct ranks among the
// squares of the region; 0 when the region is empty.
BYTE GetBlackKingRegionSpan(TChessboard& board);

// The span with the man on `from` standing on `to` instead (a man on `to`
// taken off, a pawn not promoted); the position is left as it was found.
BYTE GetBlackKingRegionSpanAfter(TChessboard& board, int from, int to);

// The span of the black king's region with the man on `from` moved to `to`.
BYTE RateMoveEffect(const TChessboard& board, int from, int to);

// The span of the black king's region: the smaller of the numbers of distinct
// files and distinct ranks among its squares.
BYTE CountDistinctZoneLines(const TChessboard& board);
