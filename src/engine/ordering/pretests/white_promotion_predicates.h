// White pawns near promotion (white_promotion_predicates.cpp): the most advanced pawn,
// a seventh-rank pawn the black king cannot stop, a king move that frees such a
// pawn, and a pawn that promotes in time with a man taken off the board.
#pragma once

#include "board/chessboard.h"

// The square of White's most advanced pawn, 255 without pawns. Among pawns on
// the highest rank the one with the lightest way ahead (squares Black holds count
// 4, a white man 1, a black man 2), the pawn on the higher file on equal weights.
BYTE FindMostAdvancedWhitePawn(const TChessboard& board);

// A white pawn on the seventh rank, its promotion square empty, that the black
// king cannot stop: three or more squares from the promotion square; next to it
// with the pawn guarded and the square covered twice, or once by a free man that
// is itself guarded; two squares from it and not next to the pawn, or the pawn guarded.
bool HasWhitePawnSafeToPromote(const TChessboard& board);

// With the man on the square lifted, a white pawn promotes in time; the man is put back.
bool HasWhitePawnPromotingInTimeWithoutMan(TChessboard& board, int square);

// After a white king move to the seventh or eighth rank: the king has just come
// next to the promotion square of a seventh-rank pawn on a file beside it, and
// that square, now holding a black man no black man guards or can guard in one
// move, or empty and watched by a single black man that no other black move
// replaces, lets the pawn through.
bool DoesWhiteKingMoveFreeSeventhRankPawn(const TChessboard& board);
