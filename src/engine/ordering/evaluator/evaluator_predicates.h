// What small facts does the per-move evaluator read: step squares, a black minor piece leaving the
// edge, a listed figure's index?
#pragma once

#include "board/chessboard.h"

// Step squares next to the square whose content shares no colour with the man on it.
BYTE CountOrthogonalStepSquares(const TChessboard& board, int square);
BYTE CountDiagonalStepSquares(const TChessboard& board, int square);

// Black's last move took an undefended bishop or knight off the edge to a defended square
// (a bishop only from a corner-like square with one free diagonal step to an open one).
bool DidBlackMinorPieceLeaveEdgeSafely(const TChessboard& board);
bool IsFindForcedMateBeyondMateInOne(const TChessboard& board);

// The index of the square in the position's must-not-unblock list, or NO_SQUARE.
BYTE FindListedFigureIndex(const TChessboard& board, int square);

// The listed figure on the square stood, when listed, on a square the immobility search recorded.
bool IsListedFigureRecordedImmobile(const TChessboard& board, int square);

// FindUnpinnedBlackAttackerExceptKing with one square emptied for the call.
bool FindUnpinnedBlackAttackerIgnoringSquare(TChessboard& board, int file, int rank, BYTE* out, int ignored);

// A white pass on a node copied from its parent; false, the node untouched, when White
// was in check there.
bool MakeWhiteNullMoveInPlace(TChessboard& board);

// Plays the black move on the next node and counts the black pieces walled in there;
// 0 when the move cannot be played. The context's must-not-unblock record is kept.
BYTE FindImmobileBlackPiecesAfterBlackMove(TChessboard& board, TMove move);

// No path of pushes into empty squares and captures of white men leads the pawn to the first rank.
bool IsBlackPawnBlockedFromPromotion(const TChessboard& board, int square, bool bRequirePawn);

// After a quiet white move and Black's reply: the black pawn above the square White left
// can step onto it and so free a listed figure, with nothing else of White's gained.
bool DoesVacatedSquareLetBlackPawnUnblock(TChessboard& board);
bool AreCapturableBlackMenUnchangedSince(const TChessboard& board, const TChessboard& before);
