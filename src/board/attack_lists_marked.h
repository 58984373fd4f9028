// Attack lists of one side for a square with pin and x-ray marks, and the
// finds that return the first entry such a list would write (TChessboard
// members declared in board/chessboard.h).
//
// Entry: the attacker's square, +64 when it is pinned to its king off the line
// to the target, +128 when it stands behind another attacker of its line
// (x-ray). The king's entry is never marked.
#pragma once

#include "board/chessboard.h"

// Capacity an entry buffer of these lists must have: every man of a side is
// written at most once, and a side has at most 16 men. The lists stop there
// even on a board with more men, so a buffer of this size is never overrun.
inline constexpr int kMaxMarkedAttackEntries = 16;

inline constexpr BYTE kAttackEntryPinned = 64;
inline constexpr BYTE kAttackEntryXRay = 128;

// The man on the square shares a line with the target and with its own king,
// with every square between it and the king and between it and the target empty.
bool IsManLinedUpWithKingAndSquare(const TChessboard& board, int square, int target);

// The cheapest usable entry of a marked attacker list for a capture bearing
// on the target: x-ray entries never count, a pinned one only when it lines
// up with its king and the target. The entry as stored, or 255.
BYTE PickCheapestUsableAttacker(const TChessboard& board, int count, const BYTE* attackers, int target);
