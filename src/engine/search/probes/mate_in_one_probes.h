// Does every black reply allow a mate in one, in which order are White's moves
// tried before it, and does the bounded mate search find an escape at growing
// bounds? The first two come from their own headers.
#pragma once

#include "board/chessboard.h"
#include "engine/search/probes/white_move_prescore.h"
#include "engine/search/short_mates/mate_in_one_replies.h"

// The depth-limited verification search (FindWhiteMateWithinDepth) at the
// bounds first, first + 2, ... up to last (each kept below the plies left);
// its first answer that is not 0 (1 doubtful, 2 escape, 3 repetition or
// request above), or 0 when Black found no escape at any bound.
BYTE SearchMateWithIncreasingDepth(TChessboard& board, WORD firstBound, WORD lastBound, bool bSkipWhenMateInOne);
