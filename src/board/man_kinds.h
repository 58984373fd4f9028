// Which kind of man a piece byte holds: an officer (queen, rook, bishop or
// knight) of either side or of one side, a black man other than the king, a
// rook or queen. Every answer reads the byte alone, so it is the same on any
// square; an empty square is of no kind.
#pragma once

#include "board/chessboard.h"

// A queen, rook, bishop or knight of either side.
constexpr bool IsOfficer(BYTE man)
{
    const BYTE type = PieceType(man);
    return type == TYPE_BISHOP || type == TYPE_ROOK || type == TYPE_QUEEN || type == TYPE_KNIGHT;
}
constexpr bool IsWhiteOfficer(BYTE man) { return IsWhitePiece(man) && IsOfficer(man); }
// The black men "above 0x82" read by type: a marked pawn (0xA2) lies above 0x82
// as a byte but is a pawn, never an officer.
constexpr bool IsBlackOfficer(BYTE man) { return IsBlackPiece(man) && IsOfficer(man); }

// A black man that can be taken: any but the king.
constexpr bool IsBlackManNotKing(BYTE man) { return IsBlackPiece(man) && man != BLACK_KING; }

// A rook or a queen (both move along files and ranks), of either side or of White.
constexpr bool IsRookOrQueen(BYTE man)
{
    const BYTE type = PieceType(man);
    return type == TYPE_ROOK || type == TYPE_QUEEN;
}
constexpr bool IsWhiteRookOrQueen(BYTE man) { return IsWhitePiece(man) && IsRookOrQueen(man); }

static_assert(IsWhiteOfficer(WHITE_KNIGHT) && !IsWhiteOfficer(WHITE_PAWN) && !IsWhiteOfficer(BLACK_QUEEN));
static_assert(IsBlackOfficer(BLACK_BISHOP) && !IsBlackOfficer(BLACK_KING) && !IsBlackOfficer(PIECE_EMPTY));
static_assert(IsRookOrQueen(BLACK_QUEEN) && !IsRookOrQueen(WHITE_KNIGHT) && IsWhiteRookOrQueen(WHITE_ROOK));
