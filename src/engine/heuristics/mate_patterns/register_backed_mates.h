// Does White force a short mate of two or three moves, with the temporary register asked and told
// first?
#pragma once

#include "board/chessboard.h"

// Short forced mates of two or three White moves, White to move, each
// narrower than the exhaustive mate in two in its own way. Callers hand over
// a copy capped at 3 plies (5 for the three-move test) when the position has
// more, and ask IsMateInOne themselves with one ply left. A true answer is a
// proved mate; the first three look the position up in the temporary
// register first and store what they proved there.

// A check after which Black has no legal reply, or a single one that is no
// capture and no king step other than into a corner and allows a mate in one.
bool IsMateInTwoByCheckWithSingleReply(TChessboard& board);
// Any first move after which every reply allows a mate in one, or a forcing
// second move (a check with at most two answers, a capture on the king's
// lines, a safe queen promotion) whose every answer allows a mate in one.
bool IsMateInThreeByForcingContinuation(TChessboard& board);
// A mate in two whose first move is a check, a king step to two squares from
// the black king (kings at most three apart) or a capture reaching the black
// king's zone.
bool IsMateInTwoByCheckOrKingApproach(TChessboard& board);
// A mate in two over every first move, no register probe; on true the first
// move is left in the search context's mating-move slot.
bool FindMateInTwoAndRecordKey(TChessboard& board);
