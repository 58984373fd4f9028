// The promotion-forcing search of the white-move pre-evaluation
// (promotion_forcing_search.cpp): White's moves that force a pawn promotion
// or a decisive material lead. White tries only moves around its pawns on
// the seventh rank and safe captures of black pieces; Black tries every move
// but the checks judged harmless. Plies odd: White to move; even: Black to
// move. Every move is made on the next node; the position is unchanged.
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// The top-level output holds at most this many moves.
inline constexpr int kMaxPromotionForcingMoves = 248;

// With an output array (White to move) the first moves that succeed, in the
// order tried (a move found by two candidate rules may appear twice), and
// their number; 0 when White can promote at once. Without one, 1 for
// success and 0 for failure.
BYTE ListWhiteMovesForcingPromotion(TChessboard& board, WORD plies, TMove* out, std::int16_t balance);

// The black man that just moved to the square (not a pawn) attacks a white
// pawn on the seventh rank: the king one White does not cover, a line piece
// along a clear line it may move on, a knight that is not frozen by a pin.
bool DoesMovedBlackManAttackSeventhRankPawn(TChessboard& board, int square);

// The black man that just moved to the square (not a pawn) can reach, within
// two moves, the empty promotion square of a white seventh-rank pawn that no
// other black man covers and the black king does not hold alone.
bool CanMovedBlackManReachPromotionSquare(TChessboard& board, int square);
