// What do the high bits of a move's flag byte mean? TMove keeps the promotion
// type in bits 0-4 (TYPE_MASK); bits 5-7 are marks the ordering and the
// verdicts set. A bit means one thing on White's moves and another on Black's
// replies: each meaning has its name here, and every reader and writer of a
// mark uses these names.
#pragma once

#include "board/chessboard.h"

// The three mark bits.
inline constexpr BYTE kMoveMarkBit5 = 0x20;
inline constexpr BYTE kMoveMarkBit6 = 0x40;
inline constexpr BYTE kMoveMarkBit7 = 0x80;
inline constexpr BYTE kMoveMarksMask = kMoveMarkBit5 | kMoveMarkBit6 | kMoveMarkBit7;
static_assert((kMoveMarksMask & TYPE_MASK) == 0 && (kMoveMarksMask | TYPE_MASK) == 0xFF,
              "the marks sit above the promotion type and fill the byte");

// Bit 5, on a black reply: the heuristic verdict let the reply through as an
// exception (a lost queen or rook, an edge deferral); making the reply reads it.
inline constexpr BYTE kReplyExceptionMark = kMoveMarkBit5;

// Bit 6, on a first move: a quiet move whose threat Black must answer.
inline constexpr BYTE kFirstMoveQuietThreat = kMoveMarkBit6;
// Bit 6, on White's previous move as the pre-evaluation's recapture value
// reads it: a recapture on its square counts.
inline constexpr BYTE kMoveMarkRecaptureWatch = kMoveMarkBit6;

// Bit 7, on a white move: the ordering found that it leaves Black at most one
// answer. The first-move order and the pre-evaluation set it under their own
// names; a line that follows such moves keeps its start mark.
inline constexpr BYTE kMoveMarkedForcing = kMoveMarkBit7;
inline constexpr BYTE kFirstMoveFewAnswers = kMoveMarkedForcing;
inline constexpr BYTE kMoveMarkedByEvaluation = kMoveMarkedForcing;

// Bit 7, on a black reply: a verdict section let the reply pass, but the line
// is to be examined more closely.
inline constexpr BYTE kReplyExamineMark = kMoveMarkBit7;
