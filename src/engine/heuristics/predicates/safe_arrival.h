// Safe arrival of White's men on a square and the route filter (TChessboard
// members declared in board/chessboard.h), with the move tests the route
// filter asks.
#pragma once

#include "board/attack_lists.h"
#include "board/chessboard.h"
#include "engine/heuristics/predicates/predicate_services.h"

// The list of the safe-arrival tests: every attacker of a square, the white
// king and two en passant pawns.
inline constexpr int kMaxSafeArrivalEntries = kMaxAttackListEntries + 3;
