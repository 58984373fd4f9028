// Attack lists, mover lists, attacker collectors and attacker finds of a square.
#pragma once

#include "board/attacks.h"

// Capacity an attack-list buffer must have. Every man is written at most once,
// and only men on the eight knight squares and the 27 squares of the queen's
// lines through the target can bear on it, whatever the position.
inline constexpr int kMaxAttackListEntries = 35;
// Pair capacity a mover-list buffer must have (a pawn, eight knight squares,
// the first man of each of eight rays), in (file, rank) pairs.
inline constexpr int kMaxMoverListPairs = 17;
// Pairs one collector call can append (two pawns, eight knights, eight rays).
inline constexpr int kMaxCollectedPairsPerCall = 18;
