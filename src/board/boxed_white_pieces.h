// Are White's men boxed in by black pawns, and which white pawn can take on a square?
#pragma once

#include "board/chessboard.h"

// White men boxed in by black pawns and white captures onto a square
// (board/boxed_white_pieces.cpp).
// Every white man but the queens (and the pawns when White has no queen)
// stands below a black pawn that a black man other than the king protects.
bool AreWhiteMenExceptQueenBlocked(const TChessboard& board);
bool IsBlackManChainProtected(const TChessboard& position, int file, int rank);

// A white pawn that attacks the square and is not in the list, or 255.
BYTE FindWhitePawnAttackerNotListed(const TChessboard& board, int file, int rank, const struct TSquareList24& listed);

// A white pawn may take on the square now (en passant included).
bool CanWhitePawnCaptureOn(const TChessboard& board, int square);
bool CanWhiteBishopCaptureOn(const TChessboard& board, int file, int rank);

// Black guards the square with a pawn (or a bishop below) and White cannot
// take there with a pawn, bishop or knight.
bool IsSquareHeldByBlackAgainstWhite(const TChessboard& board, int file, int rank);

// An unpinned white piece (not king or pawn) bearing on the square is boxed in.
bool IsSquareAttackedByBoxedInWhitePiece(const TChessboard& board, int file, int rank);

// Immobile, or a knight whose every jump square is useless to it.
bool IsWhitePieceImmobileExtended(const TChessboard& board, int square);

// White knights, bishops, rooks and queens so immobile.
BYTE CountImmobileWhitePieces(const TChessboard& board);
