// Does White mate in two or three by the narrow candidates, with the temporary register asked and told
// deep in a long search?
#pragma once

#include "board/chessboard.h"

// Register-probing short mates (engine/search/short_mates/register_probing_mates.cpp), White to
// move: a mate in two beginning with a check; a mate in two, or in three whose second
// move checks, over every first move, or over the narrow candidates (checks, king
// steps to distance two, captures reaching the black king's zone). Deep in a long
// search they look the position up in the temporary register first and store what
// they prove.
bool HasMateInTwoByCheckWithRegisterProbe(TChessboard& board);
bool HasMateInThreeNarrowWithRegisterProbe(TChessboard& board);
// The mate in two beginning with a check, a longer line searched on a copy in
// the child slot as if three plies were left (the copy keeps the position's parent).
bool HasQuickMateByChecks(TChessboard& board);
bool HasMateInThreeNarrowFromCandidates(TChessboard& board);

// The narrow first moves, in this order: White's checks; with the kings at
// most three apart, the king's steps to two squares from the black king; the
// captures that reach the black king's zone, each move listed once. The
// buffer holds kMaxMoves records; returns the count.
int CollectNarrowMateCandidates(const TChessboard& board, TMove* out);

// White to move: a check after which Black has no legal move, or at most two
// evasions, each allowing a mate in one (a refused or cut-off evasion does not).
bool CanCheckLeaveOnlyMatedEvasions(TChessboard& position);
