// Services the heuristic predicates ask of the board queries, the auxiliary
// sub-searches, the per-move evaluators and the black-reply ordering.
#pragma once

#include "board/chessboard.h"

// STAND-IN: the move tests below belong to the board queries, the auxiliary
// sub-searches and the per-move evaluators; until those are built they answer
// from a copy of the position with the move played on its squares.
// After the move the black man on a is pinned to its king and its step to b leaves the pin line.
bool DoesWhiteMovePinAgainstStep(const TChessboard& position, const TMove& move, int a, int b);
// The pin is not worth keeping: never, until the per-move evaluators decide it.
bool DoesPinningMoveFail(TChessboard& position, const TMove& move, int a, int b);
// The move gives check (directly or by uncovering a line; castling and en passant left out).
bool IsCheckingWhiteMove(const TChessboard& position, const TMove& move);
