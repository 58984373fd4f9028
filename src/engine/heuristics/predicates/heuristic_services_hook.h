// The hooks by which the position predicates ask the heuristics, the
// ordering and the forced-mate search above them: the evaluator's listed
// figures, White's mobility, the route tests and the forcing primitives. Declared here, below those areas, and defined by
// them (the file is named with each hook); each defining area's own header
// includes this one, so each call has one declaration and the predicates
// never include the area. The calls are direct, so they cost nothing. The
// plain board questions are the board's.
#pragma once

#include "board/chessboard.h"

// --- The evaluator's predicates (engine/ordering/evaluator/evaluator_predicates.cpp) ---

// A listed figure that attacks the square and is free to take there.
bool DoesUnpinnedListedFigureAttackSquare(const TChessboard& board, int target);

// --- White's mobility (engine/heuristics/mobility/mobility_counts.cpp) ---

// The white men that have a legal move (with Black to move, after Black's
// pass; 0 when Black is to move in check).
BYTE CountMobileWhiteMen(TChessboard& board);

// --- Route escapes (engine/heuristics/routes/route_escape_checks.cpp) ---

// White in check: the king steps onto the first square or next to the
// second, the captures of the checking man by men whose line or jump also
// reaches the second square, and the king steps that uncover a white line
// to it; order keys 0. Returns the number written (kMaxMoves at most).
BYTE GenerateWhiteRouteMovesOutOfCheck(TChessboard& board, int first, int second, TMove* out);

// Black to move: some reply other than the excluded one (its from and to)
// escapes White's short mate.
bool HasBlackReplyEscapingShortMateExcept(TChessboard& board, int excludedFrom, int excludedTo);

// --- Forcing primitives (engine/forcedmate/forcing_primitives.cpp) ---

// Black to move, not in check: Black has exactly one legal move.
bool HasBlackExactlyOneLegalMove(TChessboard& board);
