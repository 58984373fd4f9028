// What a white man is winning, and the figure material of each side: the
// capture steps of Black's reply ordering weigh a capture with them.
#pragma once

#include "board/chessboard.h"

namespace ordering {

// The square of the most valuable black man that the white man on the square
// wins by a capture (worth more than White's cheapest free attacker there, or
// not defended by a free black man and not only next to the black king), the
// first of equal ones in the order of the man's captures; 255 when none.
// Under SH_SWEEPINGWHITEROOK only White's rooks count as attackers.
BYTE FindBestWinningCaptureTarget(const TChessboard& position, int square);

// 9 per queen, 5 per rook, 3 per bishop or knight, from the piece counters
// (pawns and the king do not count), as a byte.
BYTE GetWhiteMaterialValue(const TChessboard& position);
BYTE GetBlackMaterialValue(const TChessboard& position);

} // namespace ordering
