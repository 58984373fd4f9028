// Who can take on a square: does a man attack it, can Black take there, can White take the checking
// man?
#pragma once

#include "board/chessboard.h"

// Capture and safety tests (board/capture_safety.cpp). A man moving from one
// square to another is free under the pin rule of board/legality.h.
// Whether the man on `square` attacks `target` (a king its own square too).
bool DoesPieceAttackSquare(const TChessboard& board, int target, int square);

// Black can take on the square: the king onto an unguarded one, an unpinned
// man, a pawn en passant; in check from elsewhere only the king, lifted.
bool CanBlackTakeOnSquare(const TChessboard& board, int square);
bool CanBlackCaptureLastMovedWhitePiece(const TChessboard& board);
bool CanWhiteCaptureCheckingPiece(const TChessboard& board);

// Black can take a white queen (a rook when White has none) other than on the square.
bool CanBlackCaptureWhiteQueenOrRook(const TChessboard& board, BYTE skippedSquare);
bool CanBlackCaptureOnSquareIgnoringSquare(TChessboard& board, int file, int rank, int emptiedSquare);

// Black has a check whose checker White cannot take (White passes first when
// to move; 1 when White is in check already), engine/search/probes/capture_probes.cpp.
bool CanBlackCaptureOnFirstRankBesidePawn(const TChessboard& board, int file);
bool IsSquareCoveredDiagonallyFromBelow(const TChessboard& board, int square);
bool CanWhitePawnCaptureOnSquare(const TChessboard& board, int file, int rank);

// Some white pawn can take now (en passant included); pins are not looked at.
bool HasWhitePawnCapture(const TChessboard& board);

// A black pawn on the file, ranks 2-7.
bool HasBlackPawnOnFile(const TChessboard& board, int file);

// Arithmetic only: the square differs from both ends of the move by multiples
// of 9, or of 7 (fromTo = from + 256 * to; the first argument is not read).
bool IsSquareOnDiagonalOfMove(const TChessboard& board, BYTE, int square, WORD fromTo);

// True when Black can win the white man that just moved.
bool IsLastMovedWhitePieceSafe(const TChessboard& board);

// The man that just moved can be taken without loss by the side to move.
bool IsLastMovedPieceCapturable(const TChessboard& board);

// Black to move: Black can take on the square with its next move.
bool CanBlackTakeOnSquareAtOnce(TChessboard& board, int square);

// With Black to move in q: Black cannot take the white man that just moved at
// once. A direct check is unsafe when the black king may take the checker or an
// unpinned black man attacks it (or, for a pawn's double step, takes it en
// passant); a discovered or double check only when the black king, lifted,
// may take the moved man.
bool IsMovedWhiteManSafe(TChessboard& q);
