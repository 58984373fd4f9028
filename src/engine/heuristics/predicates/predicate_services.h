// Services the heuristic predicates ask of the board queries, the auxiliary
// sub-searches, the per-move evaluators and the black-reply ordering.
#pragma once

#include "board/chessboard.h"

// STAND-IN: the move tests below belong to the board queries, the auxiliary
// sub-searches and the per-move evaluators; until those are built they answer
// from a copy of the position with the move played on its squares.
// After the move (castling and en passant left out), with the square `emptied`
// read as empty, the moved man or a line it opens attacks the square.
bool DoesWhiteMoveAttackSquare(const TChessboard& position, const TMove& move, int square, int emptied);
// After the move the black man on a is pinned to its king and its step to b leaves the pin line.
bool DoesWhiteMovePinAgainstStep(const TChessboard& position, const TMove& move, int a, int b);
// The pin is not worth keeping: never, until the per-move evaluators decide it.
bool DoesPinningMoveFail(TChessboard& position, const TMove& move, int a, int b);
// The move gives check (directly or by uncovering a line; castling and en passant left out).
bool IsCheckingWhiteMove(const TChessboard& position, const TMove& move);
// White in check: the legal evasions that also stop the man on a reaching b.
BYTE FilterWhiteEvasionsAlongRoute(const TChessboard& position, int a, int b, TMove* out);
// STAND-IN: the per-move evaluators' test: every knight jump from the square
// that stays on the board lands on a black man other than the king.
bool AreAllKnightJumpsOnBlackPieces(const TChessboard& position, int file, int rank);
// STAND-IN: the auxiliary sub-searches' test, Black to move: a legal reply other
// than the excluded one (from * 256 + to) is cut off by the make-move or leaves
// White without a short mate (the deeper mobility tests of a checking reply
// are not asked).
bool HasBlackReplyRefutingShortMate(TChessboard& position, WORD excludedMoveKey);
