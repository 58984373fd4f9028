// Does every black reply allow a mate in one? Part of the mate-in-one
// recursion: the pattern mates of mate_by_move.cpp ask it, and it asks IsMateInOne.
#pragma once

#include "board/chessboard.h"

// Every black reply leaves a mate in one (engine/search/short_mates/mate_in_one_replies.cpp).
bool DoAllBlackMovesAllowMateInOne(TChessboard& board);

// The same test, for the searches over precalculated data.
bool DoAllBlackMovesAllowMateInOneInRegisterSearch(TChessboard& board);
