// The problem's main variant turned into sort indications for a solve.
#pragma once

#include <string>

#include "board/chessboard.h"

class TProblemVariant;

// The variant played from the start position (which must have a search
// context; its child slots hold the positions played, the start itself is not
// changed) as sort-indication text: each White move as "n.move" with "+" when
// it checks, items joined by "; ". Playing stops at the first move the
// make-move does not make, and when no plies are left. Empty without a context.
std::string ToSortIndicationsText(const TProblemVariant& variant, const TChessboard& start);
