// A short forced mate by a small search of its own, as the automatic choice's
// opening rules ask it.
#pragma once

#include "board/chessboard.h"

// A forced mate within n more white moves by a small search of its own; outer
// (non-zero) for the first call, which adds SH_ASSERTBLACKKINGSURROUNDED meanwhile.
// White must be to move (a checked invariant). A stopped probe finds no mate.
bool ProbeShortForcedMate(TChessboard& board, WORD n, BYTE outer);
