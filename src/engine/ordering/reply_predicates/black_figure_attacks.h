// What the black man a reply has just moved attacks, pins and still controls:
// queries of Black's reply ordering on the reply position (White to move),
// defined in black_figure_attacks.cpp. None changes the position.
#pragma once

#include "board/chessboard.h"

// The black man on the square attacks a white bishop, rook, queen or knight.
// A line look ends at the first black man only: the white king, white pawns
// and other non-targets on the way are looked through.
bool DoesBlackPieceAttackWhiteFigure(const TChessboard& board, int square);
// The black man on the square attacks a white man (the king and pawns too)
// within two king steps of the black king, looking through the others.
bool DoesBlackPieceAttackWhitePieceNearBlackKing(const TChessboard& board, int square);
// The black line piece that just moved pins a white knight, a bishop on a
// straight line or a rook on a diagonal against the white king.
bool DoesLastMovePinWhitePiece(const TChessboard& board);
// Directions in which the next two squares from the square are on the board
// and empty, for a black bishop, rook or queen there; for a black knight its
// jump squares holding no black man; -1 (no count) for any other man. Two or
// more make the man mobile.
int CountBlackManFreeRuns(const TChessboard& board, int square);
// On the position after the move: the moved black piece has fewer than two
// free runs, is not cheaply lost, and one of its lines still reaches a white
// man worth at least itself or a square it can safely use.
bool IsMovedBlackLinePieceRestricted(const TChessboard& board, const TMove& move);
