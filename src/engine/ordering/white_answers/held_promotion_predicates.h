// White promotions that Black cannot win back at once: the capture steps of
// Black's reply ordering ask them after Black has taken White material.
// Each lifts men for its queries and puts them back before it answers.
#pragma once

#include "board/chessboard.h"

namespace ordering {

// The white pawn on the seventh-rank square has a legal promotion after which
// Black cannot take the new piece, or can take it only to lose the taker to a
// second pawn covering the square (at most one black attacker there).
bool CanWhitePawnPromoteAndHold(TChessboard& position, int pawn);

// Some white pawn on the seventh rank passes CanWhitePawnPromoteAndHold.
bool HasWhiteHeldPromotion(TChessboard& position);

// The same scan, counting only a promotion square from which a queen would
// see the black king, and never a promotion Black can take.
bool HasWhiteHeldCheckingPromotion(TChessboard& position);

} // namespace ordering
