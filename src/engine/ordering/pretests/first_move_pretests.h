// First move pretests: operations on the position defined in first_move_pretests.cpp.
#pragma once

#include "board/chessboard.h"

// Services of the first-move preparation whose owner is the pre-evaluation
// (engine/ordering/pretests).
// The sum, over the squares at king distance 1 or 2 from the black king, of
// the white men other than the king that attack the square and are not
// pinned to their king.
BYTE CountWhiteAttacksNearBlackKing(const TChessboard& board);
BYTE CountBlackDefendersAroundBlackKing(const TChessboard& board);
bool IsQuietReplyThreatMove(TChessboard& board, const TMove& move);
bool IsPawnChainLockPosition(const TChessboard& board);
int FindFirstWhiteBishop(const TChessboard& board);
