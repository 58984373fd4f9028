// Questions Black's reply ordering asks about a reply position (White to
// move): can a black man get next to the white king, which white piece
// stands skewered behind it, can White block a line check, and do black
// knights hit a square with a checking jump (reply_king_zone_predicates.cpp).
// None changes the position.
#pragma once

#include "board/chessboard.h"

// The black man on (file, rank) stands close enough to the white king to
// reach a square next to it: a knight within three steps (not both three
// files and three ranks away), a rook or queen along one free file or rank,
// a bishop or queen by one free diagonal walk, the black king two steps away,
// any other man (a pawn) at most two files aside and up to two ranks above.
bool CanBlackPieceReachWhiteKingZone(const TChessboard& board, int file, int rank);

// A white queen's square, else a white rook's square, else NO_SQUARE.
BYTE FindWhiteQueenOrRook(const TChessboard& board);

// White in check from a black line piece: the valuable white figure standing
// right behind the white king on the checking line (worth more than the
// checker, of equal worth and White's only one of its kind, or else left
// uncovered), NO_SQUARE when none.
BYTE FindSkeweredPieceBehindWhiteKing(const TChessboard& board);

// White in check from a single bishop, rook or queen: a white man other than
// the king, not pinned, can step onto a square between the checker and the king.
bool CanWhiteInterposeAgainstCheck(const TChessboard& board);

// The jumps of the black knight on (file, rank) onto squares without a black
// man from which it would check the white king; `out` takes up to 8 moves
// (key bytes not written). Returns their number.
BYTE GenerateBlackKnightChecks(const TChessboard& board, int file, int rank, TMove* out);

// A black knight that has a checking jump and stands on a square White does
// not attack attacks the square (which must not hold a knight itself).
bool IsSquareHitBySafeBlackKnight(const TChessboard& board, int square);
