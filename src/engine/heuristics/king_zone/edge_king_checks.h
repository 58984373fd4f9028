// Checks against a black king held on the edge: whether a back-rank square
// can be freed of its black guard, the checks whose checking man Black cannot
// remove, a check leaving Black a single answer, the interpositions against a
// check, and whether every reply to a check allows a mate within two moves.
#pragma once

#include "board/chessboard.h"

// The square of the file on rank 8 has no black guard White cannot deal with:
// no unpinned black man other than the king attacks it (x-rays counted), or
// its only guard can be taken (by the white king, by another white man, or en
// passant after a double step); in check from elsewhere only by the king.
bool IsBackRankSquareFreeOfBlackGuard(TChessboard& board, int file);

// White's checking moves whose checking man Black cannot take, in generator
// order, written to `out` (room for two); stops at the second. Returns 0 to 2.
BYTE ListUncapturableChecksUpToTwo(TChessboard& board, TMove* out);

// The only uncapturable check, when after it the black king (lifted) has at
// most one flight and flights plus interpositions come to at most one answer.
// The flight squares are left in the search context's list.
bool FindCheckWithSingleAnswer(TChessboard& board, TMove& out);

// Black's moves onto the squares between the checking slider and the black
// king, nearest the checker first; a pawn reaching rank 1 gives its four
// promotions (queen, rook, bishop, knight). Returns the count written.
BYTE ListBlackInterpositions(const TChessboard& board, int checker, int king, TMove* out);

// Black to move: every reply allows White a mate within two moves (a draw
// cut-off never does); with no reply at all, true only in check.
bool DoAllBlackRepliesAllowMateWithinTwo(TChessboard& board);
