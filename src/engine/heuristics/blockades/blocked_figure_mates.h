// Does White mate shortly when Black's escapes through the key blocked figure are set aside?
#pragma once

#include "board/chessboard.h"

// Short mates of White, to move, that set aside Black's escapes depending on
// the key blocked figure of SH_DONTLETFIGUREUNBLOCK (the search context's
// unblock figure index). Each answers 1 for a mate, 2 for a mate but for
// escapes set aside, 0 for none. Callers pass a copy capped at 3 plies (5 for
// the three-move test).

// Over every first move, every reply met by a mate in one.
BYTE IsMateInTwoExceptBlockedFigure(TChessboard& board);
// Over the checks: a check with no legal answer, or with a single one that is
// no capture, no king step but into a corner, met by a mate in one.
BYTE IsMateInTwoByCheckExceptBlockedFigure(TChessboard& board);
// Over every first move, every reply met by a mate in one or by a check with
// at most two answers, each met by a mate in one.
BYTE IsMateInThreeExceptBlockedFigure(TChessboard& board);

// After Black's reply (White to move): does the escape defeat White's move,
// given the blocked figure of the entry (false: it is set aside)?
bool DoesEscapeCountForBlockedFigure(TChessboard& board, int entry);
// Another listed figure still on the board, worth more (or at least as much)
// than the entry's figure, stands within two squares of it and could get
// away toward it.
bool HasStrongerBlockedFigureNearby(const TChessboard& board, int entry);
bool HasEqualOrStrongerBlockedFigureNearby(const TChessboard& board, int entry);
