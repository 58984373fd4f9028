// The cut-offs after Black's move that search, a step of their own beside
// White's post-move cuts: make-move (make_move_black.h) only moves and
// answers with what it left owed; SettleOwedBlackMoveCuts and
// ApplyOwedBlackMoveCuts, declared with the make-moves, settle it.
#pragma once

#include "engine/search/make_move/make_move_black.h"
