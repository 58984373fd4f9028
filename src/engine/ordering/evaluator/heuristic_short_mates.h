// Does White mate in three or four against the replies the black-reply ordering keeps under the active
// heuristics?
// White's moves are all tried; Black's replies are those the black-reply
// ordering keeps under the active heuristics. Answers are shared through the
// problem's temporary register under 5 and 7 plies. None of them changes the
// position it is called on; they use the next nodes of the search context.
#pragma once

#include "board/chessboard.h"

// White to move: mate within five plies against the kept replies (below five
// plies left the exact mate in one or two).
bool IsMateInThreeHeuristic(TChessboard& board);
// White to move: the same within seven plies (below seven plies left the
// heuristic mate in three).
bool IsMateInFourHeuristic(TChessboard& board);

// Black to move: every black reply allows a mate in one or two or the heuristic
// mate in three; true also when Black has no reply.
bool DoAllBlackRepliesAllowMateInThree(TChessboard& board);

// Black in check: the checker cannot be taken, every answer is a king move, and
// every king move that does not step nearer the edge allows the heuristic mate
// in four.
bool DoesCheckDriveBlackKingToEdge(TChessboard& board);
