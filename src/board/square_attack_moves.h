// Which white moves bring a white man to attack a square, and may a pinned white pawn still move along
// its pin?
#pragma once

#include "board/chessboard.h"

// White moves after which a white man attacks the square (board/square_attack_moves.cpp):
// steps onto a square that sees it, pawn moves and promotions that cover it,
// moves that uncover a white slider behind the man. Candidates, not legal moves:
// pins are obeyed, the rest is left to the make-move. The buffer holds kMaxMoves
// records; at most kMaxMoves - 1 are written. Frozen men are passed over.
BYTE GenerateWhiteMovesAttackingSquare(const TChessboard& board, int file, int rank, TMove* out);

// A white pawn on the square, pinned to its king, may still move along the
// pin line: a push on the king's file with the square in front empty, or a
// capture diagonally in front of the king (a capture towards the edge always
// counts when the king stands on the b- or g-file).
bool CanWhitePawnMoveAlongKingLine(const TChessboard& board, int square);

// The man on the square has such a move against a square next to the black king
// (no frozen-man filter).
bool HasWhitePieceMoveAttackingBlackKingZone(const TChessboard& board, int square);

// White can bring a man onto the square with its second move: the list above is
// not empty (a rook already seeing the square does not count by itself).
bool CanWhiteReachSquareInTwoMoves(const TChessboard& board, int file, int rank);

// Some white man other than the king and the man on the square, not frozen by
// a pin, has a move after which it attacks the square itself: pawn pushes and
// captures, knight jumps, bishop, rook and queen moves over clear lines (a
// move that uncovers a slider behind the man does not count). The white twin
// of CanBlackAttackSquareInOneMove without its battery rules.
bool HasWhiteMoveAttackingSquare(const TChessboard& board, int file, int rank);

// After the move the moved man (or a white line the move opens) bears on the
// square; the position is unchanged on return.
bool DoesWhiteMoveAttackSquare(TChessboard& board, const TMove& move, int square);
