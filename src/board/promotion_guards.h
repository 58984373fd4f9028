// Who guards a pawn's promotion: the squares a pawn reaches by its push and
// captures, a man taken off the board with its counters, the white man that
// alone guards a black pawn's promotion square, and the black move that gives
// up the only guard of a white pawn's.
#pragma once

#include "board/chessboard.h"

// The squares a pawn on `from` reaches by a push and by its two captures, in
// that order: White's pawns go up, Black's down. -1 where the move is not
// there (square not empty, or no man of the other side to take).
template <class Capturable>
inline void PawnTargets(const BYTE* squares, int from, int forward, Capturable&& capturable, int (&targets)[3])
{
    const int file = SquareFile(from);
    const int ahead = from + forward;
    targets[0] = ahead >= 0 && ahead < 64 && squares[ahead] == PIECE_EMPTY ? ahead : -1;
    targets[1] = file > 0 && ahead - 1 >= 0 && ahead - 1 < 64 && capturable(squares[ahead - 1]) ? ahead - 1 : -1;
    targets[2] = file < 7 && ahead + 1 >= 0 && ahead + 1 < 64 && capturable(squares[ahead + 1]) ? ahead + 1 : -1;
}

// Takes the man off the square with its piece counter (and a white rook,
// bishop or knight out of the piece-square lists); PutPiece puts it back.
void LiftManWithCounters(TChessboard& board, int square);

// The man on the square is the only white guard of a black pawn's promotion
// square, the pawn's other promotion squares being covered.
bool IsOnlyGuardOfBlackPromotion(const TChessboard& board, int square);

// The black move gives up the only guard of the empty promotion square in
// front of the white pawn on `pawn`.
bool DoesBlackMoveReleasePromotionSquare(const TChessboard& board, const TMove& move, int pawn);
