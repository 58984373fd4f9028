// What do the auxiliary searches answer until their owners are built (stand-ins, each saying what it
// answers)?
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these routines call whose owners are not
// built yet (engine/heuristics/pending_services.cpp says what each answers).

// STAND-IN declarations (engine/heuristics/pending_services.cpp) of the
// auxiliary searches the edge tests call, until their owners declare them.

// Services the per-move evaluator's analyses after its reply loop ask for. White to
// move: a forced mate by the move evaluators' forcing moves within the budget of White
// moves (1 mate, 0 none); a mate by a series of checks, Black's replies onto the
// excluded square (-1 none) left out.
template <int Level>
BYTE FindMateFFMForMoveEvaluation(TChessboard& board, WORD moves);

// STAND-IN declaration (engine/heuristics/pending_services.cpp) of the
// FindForcedMate generators' test: the black move gives up the only guard of the
// promotion square in front of the white pawn on the square.
bool DoesBlackMoveUnguardPromotionSquare(TChessboard& board, const TMove& move, int pawnSquare);
