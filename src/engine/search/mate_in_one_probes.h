// Does every black reply allow a mate in one, and in which order are White's moves tried before it?
#pragma once

#include "board/chessboard.h"

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/candidate_moves.cpp).
BYTE PreScoreAndSortWhiteMoves(TChessboard& board, BYTE count, TMove* moves);

// Every black reply leaves a mate in one (engine/search/mate_in_one_probes.cpp).
bool DoAllBlackMovesAllowMateInOne(TChessboard& board);

// Mate-in-one probes and ordering tries (engine/search/mate_in_one_probes.cpp).
bool DoAllBlackMovesAllowMateInOneInRegisterSearch(TChessboard& board);
BYTE SearchMateWithIncreasingDepth(TChessboard& board, WORD firstBound, WORD lastBound, bool bSkipWhenMateInOne);

// STAND-IN declarations (bodies in engine/search/mate_in_one_probes.cpp) until their owners are built.
BYTE FindWhiteMateToDepth(TChessboard& board, WORD bound);
