// Mobility of single men and counts of the men that can move usefully
// (CanBlackManMove, HasUsefulBlackMoveFromSquare and its twin
// without the en-prise test, CountUsefullyMobileBlackMen and
// CountUsefullyMobileWhitePieces, declared here), with the
// one-man tests they ask.
#pragma once

#include "board/chessboard.h"

// The black bishop, rook or queen on (file, rank) can step to a neighbouring
// square on one of its lines that holds no black man, without leaving a pin
// to its king, and the step is legal.
bool CanBlackBishopMove(const TChessboard& position, int file, int rank);
bool CanBlackRookMove(const TChessboard& position, int file, int rank);
bool CanBlackQueenMove(const TChessboard& position, int file, int rank);

// The form of HasUsefulBlackMoveFromSquare that the count of usefully mobile
// black men asks. It answers as HasUsefulBlackMoveFromSquare: none of the
// refutations (the moved man taken, the queen test, the en-prise test) is
// waived, since no test is known that could excuse one safely. The strict
// answer counts fewer men as mobile, never more.
bool HasUsefulBlackMoveFromSquareTwin(TChessboard& position, int square, bool bCapturesOnly);

// Whether the man on the square has a move not refuted at once, and the counts
// of the men that have one, which the edge rules and the quick-mode check ask.
bool HasUsefulBlackMoveFromSquare(TChessboard& board, int square, bool bCapturesOnly);
bool HasUsefulBlackMoveFromSquareNoEnPriseTest(TChessboard& board, int square, bool bCapturesOnly);
BYTE CountUsefullyMobileBlackMen(TChessboard& board);
BYTE CountUsefullyMobileWhitePieces(TChessboard& board, struct TSquareList65* list);

// Black to move: a move of the man on the square (only captures when asked)
// that White neither takes at once, nor answers by taking Black's only queen
// on a diagonal through the square left, that leaves the man not en prise
// and White without a mate in one; a move the make-move cuts off counts.
bool HasBlackManUnpunishedMove(TChessboard& board, int square, bool bCapturesOnly);

// The black man on the square has a legal move (false for other squares).
bool CanBlackManMove(TChessboard& board, int file, int rank);
