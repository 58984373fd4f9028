// Does a white move give check (directly, by promotion, en passant, castling
// or by uncovering a white line piece), and does it pin a black man to its
// king?
#pragma once

#include "board/chessboard.h"

// The move gives check, directly or by uncovering a white line piece;
// castling by its rook alone, a queen move only directly. The man is still on
// its from square.
bool DoesWhiteMoveGiveCheck(TChessboard& position, const TMove& move);

// After the move the black man on manSquare is pinned to its king and its
// step to routeSquare would leave the pin line. Plays the move on the
// position for the test and takes it back.
bool DoesWhiteMovePinBlackMan(TChessboard& position, const TMove& move, int manSquare, int routeSquare);

// A pawn's move to the eighth rank: the promoted man checks (the pawn lifted
// meanwhile, so a line through its square counts), or the move uncovers a line.
bool DoesWhitePromotionGiveCheck(TChessboard& position, const TMove& move);
// An en passant capture: the pawn checks from its destination, or a line
// through its square or the taken pawn's opens onto the black king.
bool DoesWhiteEnPassantGiveCheck(const TChessboard& position, const TMove& move);

// The move leaves a white line piece with a clear line to the black king:
// the man on the move's from square stood between them and leaves the line.
bool DoesWhiteMoveUncoverCheck(const TChessboard& position, const TMove& move);

// The move has the shape of an en passant capture: a white pawn stepping
// diagonally onto an empty square.
inline bool IsEnPassantShape(const TChessboard& p, const TMove& move)
{
    return p.m_aBoard[move.from] == WHITE_PAWN && SquareFile(move.from) != SquareFile(move.to) &&
           p.m_aBoard[move.to] == PIECE_EMPTY;
}
