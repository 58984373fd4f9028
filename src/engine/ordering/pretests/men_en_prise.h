// Static capture tests of the white-move pre-evaluation, without search
// (men_en_prise.cpp): winning captures for White, black pieces White attacks
// with profit, white pieces Black can win, and White's captures on given
// squares. Pieces here are bishops, rooks, queens and knights.
#pragma once

#include "board/chessboard.h"
#include "board/square_lists.h"

// Capacity of the output arrays of ListBlackPiecesEnPrise.
inline constexpr int kMaxBlackPiecesEnPrise = 16;

// Black can win a white piece: take it with the king where White does not
// cover it, or with another unpinned man; with the black king in check from
// another man only the king can take. The second form skips one square.
bool IsAnyWhitePieceEnPrise(const TChessboard& board);
bool IsAnyWhitePieceEnPriseExceptSquare(const TChessboard& board, int skipped);

// After White's man on from takes on to (a pawn reaching the eighth rank as a
// queen, which is then not examined), some white piece is en prise.
bool DoesWhiteCaptureLeavePieceEnPrise(const TChessboard& board, int from, int to);

// White to move: a capture by White's cheapest usable attacker wins a black
// piece (or, in check, the checker, or a piece the king takes) without
// leaving a white piece en prise.
bool CanWhiteWinMaterialByCapture(const TChessboard& board);

// The black pieces White can win, in square order, with flag 1 when the win
// is clear (a pawn takes it, a cheaper attacker takes it undefended, a queen
// hit by a man worth less than 6) and 0 when only an attacker not cheaper
// takes it undefended. Either array may be null; at most
// kMaxBlackPiecesEnPrise entries are written. Returns the count.
BYTE ListBlackPiecesEnPrise(const TChessboard& board, BYTE* squares, BYTE* flags);
// The same list would not be empty.
bool IsAnyBlackPieceEnPrise(const TChessboard& board);

// The first white piece Black can win (queens, rooks, bishops, knights in
// that order), 255 when none. A minor piece is not reported, with one black
// queen on the board and Black to move, while the last white move hits that
// queen, unless the queen is the attacker.
BYTE FindWhitePieceEnPriseUnlessQueenHit(const TChessboard& board);

// Under one-colour play only squares of the allowed colour count: White can
// take a black man other than the king there.
bool CanWhiteCaptureOnAllowedColour(const TChessboard& board);

// The square stays attacked by White when the man on the other square moves.
bool IsSquareAttackedByWhiteBesides(const TChessboard& board, int square, int other);

// 2 at the first listed edge square White can capture on, else 1 when White
// can capture on an inner listed square, else 0.
BYTE ClassifyWhiteCapturesOnListedSquares(const TChessboard& board, const TSquareList24& squares);
