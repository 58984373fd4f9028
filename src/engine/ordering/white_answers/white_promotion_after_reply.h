// Whether White can still promote at once and keep the new piece after a
// black reply (white_promotion_after_reply.cpp). The tests lift pawns off the
// reply position's squares and put them back before they answer.
#pragma once

#include "board/chessboard.h"

// The white pawn on the seventh-rank square promotes at once and keeps the
// new piece: by taking the checker on its capture square when White is in
// check, else by the push or a capture that Black cannot answer by taking, as
// far as a pin of the pawn allows; a capture that Black can answer still
// holds when a second white pawn also takes there and at most one black man
// then guards the square.
bool CanWhitePawnPromoteAfterReply(TChessboard& reply, int square);

// Some white pawn on the seventh rank passes CanWhitePawnPromoteAfterReply.
bool HasWhitePromotionAfterReply(TChessboard& reply);
