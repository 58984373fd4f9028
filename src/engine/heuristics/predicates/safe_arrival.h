// Safe arrival of White's men on a square and the route filter, with the move tests the route
// filter asks.
#pragma once

#include "board/attack_lists.h"
#include "board/chessboard.h"

// The list of the safe-arrival tests: every attacker of a square, the white
// king and two en passant pawns.
inline constexpr int kMaxSafeArrivalEntries = kMaxAttackListEntries + 3;

// a bishop, short-mate sub-searches, single-queen mate (engine/heuristics/predicates/,
// engine/heuristics/mate_patterns/single_queen_mate.cpp) ---
// Which white men take on (or go to) the square and stay there; the list (of
// kMaxSafeArrivalEntries bytes) is the work list too, accepted squares from its front.
bool FindWhitePieceSafelyReachingSquare(const TChessboard& board, int file, int rank, BYTE* list);
BYTE ListWhitePiecesSafelyReachingSquare(const TChessboard& board, int file, int rank, BYTE* list);

// The white man on the square is close enough to the black king for a mating net.
bool IsWhitePieceNearBlackKing(const TChessboard& board, int file, int rank);

// White's moves that stop the black man on the from square reaching the to square,
// keyed 0 direct, 1 mover exposed, 2 check or found by trial, sorted by key
// (buffer of kMaxMoves records).
BYTE FilterWhiteMovesAlongRoute(TChessboard& board, int fromFile, int fromRank, int toFile, int toRank, TMove* out);
