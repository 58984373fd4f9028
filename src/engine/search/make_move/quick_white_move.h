// The checking half of White's make-move (MakeWhiteMoveQuick,
// declared here) and the membership test of counted move lists.
#pragma once

#include "board/chessboard.h"
#include "board/make_move.h"
#include "problems/found_key_move_block.h"

// True when one of the published entries of the counted move list (the
// problem's found-key-move block) has the move's from, to and promotion
// type; false without a list. The count is read once; only entries below
// it are read.
inline bool IsMoveInCountedMoveList(const TFoundKeyMoveBlock* list, const TMove& move)
{
    return list != nullptr && list->Contains(move);
}

// The checking half of MakeWhiteMove (engine/search/make_move/quick_white_move.cpp).
TMakeMoveResult MakeWhiteMoveQuick(TChessboard& board, TMove& move);
