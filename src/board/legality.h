// Legality filters (TChessboard::FilterLegalBlackMoves / FilterLegalWhiteMoves),
// the legal move lists built on them, and the pin rule they share with the
// generators (board/pin_rule.h).
#pragma once

#include "board/move_list.h"
#include "board/pin_rule.h"

// Whether the single-queen mate keeps the man on a square where it stands (the
// context's list of men that stay). The board never sees a search context's
// layout: the search installs this lookup with the root lookup, and the white
// legality filter asks it under SH_SINGLEQUEENMATE.
using TSingleQueenStayLookup = bool (*)(const TSearchContext* context, int square);
void SetSingleQueenStayLookup(TSingleQueenStayLookup lookup);

// Every legal move of the side to move, in generator order, into a buffer of
// kMaxMoves records (the out-of-check generator when in check, otherwise each
// man's moves in square order, then the filter). Returns the count.
BYTE GenerateLegalWhiteMoves(const TChessboard& pos, TMove* out);
// Black's list also holds the one-colour-play pass, last, when Black is not in
// check (the same list as GenerateLegalBlackReplies).
BYTE GenerateLegalBlackMoves(const TChessboard& pos, TMove* out);

// Black's replies of GenerateBlackReplies (board/side_moves.h) that are legal, in
// the same order; the pass, which the legality filter does not judge, stays
// last. Returns the count.
BYTE GenerateLegalBlackReplies(const TChessboard& position, TMove* replies);
