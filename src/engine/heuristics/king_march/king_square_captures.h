// After a black move of a king-square verification: does White win by a mate or a winning
// capture, and does a black pawn move lead to a check?
#pragma once

#include "board/chessboard.h"

struct TSeaSnakeDescriptor;
struct TSquareList24;

// After a black reply (White to move): 1 when White wins by a short mate, a
// capture after which every reply loses quickly (the heuristic mate in four
// counts after a piece was taken), or, the reply not being a capture, a move
// leaving Black no escape; king destinations that do so go to the list.
BYTE CanWhiteWinAfterBlackReply(TChessboard& board, const TMove& reply, TSquareList24* list,
                                const TSeaSnakeDescriptor& descriptor);

// A move of the side to move (a black pawn move for the verifiers): 1 when,
// once it is made (and White's check from a pawn taken by a free white pawn,
// or White's turn passed), Black has a piece move giving check; 1 also for a
// draw cut-off or when White cannot take a checking man that way; 0 when the
// move is refused or no such check follows.
BYTE HasBlackCheckAfterPawnMove(TChessboard& board, const TMove& move);
