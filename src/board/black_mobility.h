// Mobility of single black men as far as pins go.
#pragma once

#include "board/chessboard.h"

// A black man on (file, rank) may go to (toFile, toRank) as far as pins go: it
// is on no line of its king, keeps to that line, stands on an edge along which
// no line to its king runs, or is not pinned.
bool IsBlackMoveFreeOfPin(const TChessboard& position, int file, int rank, int toFile, int toRank);
