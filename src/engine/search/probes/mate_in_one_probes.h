// Does every black reply allow a mate in one, and in which order are White's moves tried before it?
#pragma once

#include "board/chessboard.h"

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/nodes/candidate_moves.cpp).
BYTE PreScoreAndSortWhiteMoves(TChessboard& board, BYTE count, TMove* moves);

// Every black reply leaves a mate in one (engine/search/probes/mate_in_one_probes.cpp).
bool DoAllBlackMovesAllowMateInOne(TChessboard& board);

// Mate-in-one probes and ordering tries (engine/search/probes/mate_in_one_probes.cpp).
bool DoAllBlackMovesAllowMateInOneInRegisterSearch(TChessboard& board);
// The depth-limited verification search (FindWhiteMateWithinDepth) at the
// bounds first, first + 2, ... up to last (each kept below the plies left);
// its first answer that is not 0 (1 doubtful, 2 escape, 3 repetition or
// request above), or 0 when Black found no escape at any bound.
BYTE SearchMateWithIncreasingDepth(TChessboard& board, WORD firstBound, WORD lastBound, bool bSkipWhenMateInOne);
