// Forced mates after a black check in a Sea snake line: Black checks with a
// man that is, or just was, pinned to its king, and White must still mate in
// the plies left. Scratch positions are the search context's slots of the
// next plies; the position asked about keeps its SH_ mask and parameters.
#pragma once

#include "board/chessboard.h"

// White to move, in check after Black's last move: White still forces mate.
// Near the leaves the short mate searches answer (the deeper ones without
// SH_SEASNAKE); further up every answer to the check is tried, but only when
// the checking man was pinned two plies up and left the pin line, or is
// frozen by a pin now.
bool IsMateForcedAfterBlackCheck(TChessboard& board);

// Black to move after White took the checking man: Black has a reply that
// escapes the quicker-mate search (a refusal of the search counts as one).
bool HasBlackDefenceAfterCheckerCaptured(TChessboard& board);

// Black to move after White parried the check otherwise: Black has a reply
// that escapes the quicker-mate search and that the Sea snake rules do not
// answer (a promotion by White, a forcing check, a short search).
bool HasBlackDefenceAfterCheckParried(TChessboard& board);

// The black man on the square may be pinned to its king: it shares a line
// with the king and, on an edge, only along that edge with the king's edge
// distance 0; then the pin query answers.
bool MayBePinnedToBlackKing(const TChessboard& board, int square);
