// Tests of locked positions: black men frozen behind pawns, squares White
// cannot use, and white bishops and rooks shut in by blocked pawns.
#pragma once

#include "board/chessboard.h"

// A white pawn whose square in front holds a black man and which has no black
// man to take diagonally in front.
bool IsBlockedWhitePawn(const TChessboard& position, int square);

// Algorithm shared by the locked-in tests: from the square (file, rank), which
// is blocked for White and empty, follows the ray (df, dr). True when the ray
// reaches a square that is not blocked and holds no white man, or a white man
// there that can move (one held by a black pawn coming down onto its front
// square is not asked); empty squares, blocked or not, are passed over, and
// any other man ends the ray.
bool DoesRayEscapeBeyondBlockedSquare(const TChessboard& position, int file, int rank, int df, int dr);

// The files next to (file, rank), from the rank below down to the first, hold
// no white king or pawn, no white figure on the file (or bearing on it from a
// neighbouring file) that is shut in where it stands, and no black man on the
// file pinned to its king across it. On the first rank: the white king stands
// more than a step away from the square.
bool IsBandBelowSquareClearForWhite(const TChessboard& position, int file, int rank);

// Black wins a white man standing on (file, rank), Black to move: with Black
// not in check (or in check from that square) the black king next to it while
// White does not defend it, or an unpinned black man other than the king
// attacking it; with Black in check from elsewhere only the king, next to it,
// when White does not attack it with the king lifted.
bool DoesBlackRecaptureOn(const TChessboard& position, int file, int rank);
// The same for the white man on a square.
inline bool IsWhiteManLost(const TChessboard& position, int square)
{
    return DoesBlackRecaptureOn(position, SquareFile(square), SquareRank(square));
}

// Locked positions (board/locked_positions.cpp); squares and counters are
// restored before they return. The work list collects visited queen squares.
bool AreBlackPiecesBlockedPermanently(TChessboard& board);
bool AreBlackPiecesBlockedNow(TChessboard& board, struct TSquareList24& workList);
bool IsQueenOnlyBlockadePosition(TChessboard& board, bool bPermanent);
bool IsSquareBlockedForWhite(const TChessboard& board, int file, int rank);
bool IsSquareEnclosedForWhite(const TChessboard& board, int square);
bool IsWhiteBishopLockedByBlockedPawns(TChessboard& board, int square);
bool IsWhiteRookLockedByBlockedPawns(TChessboard& board, int square);

// The locks of single white figures on their squares.
bool IsWhiteBishopLockedIn(const TChessboard& board, int square);
bool IsWhiteRookLockedIn(const TChessboard& board, int square);
bool IsWhiteKnightLockedIn(const TChessboard& board, int square);

// A black pawn one step from promoting, blocked by a white officer and
// protected by an unpinned black pawn diagonally behind it.
bool IsProtectedBlackPawnBlockedOnSecondRank(const TChessboard& board);
