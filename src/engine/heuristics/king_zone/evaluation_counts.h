// Counts the per-move evaluators ask of a position.
#pragma once

#include "board/chessboard.h"

// The white rooks and queens with a free line into the black king's
// neighbourhood: along a file or rank next to the king, and for a queen once
// more along a diagonal. A queen may count twice.
BYTE CountWhiteMajorsOnBlackKingLines(const TChessboard& board);
