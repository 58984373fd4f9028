// The safety test of a white man that has just moved, shared by the checking-move
// tests and the forcing-move lists of the heuristic predicates.
#pragma once

#include "board/chessboard.h"

// With Black to move in q: Black cannot take the white man that just moved at
// once. A direct check is unsafe when the black king may take the checker or an
// unpinned black man attacks it (or, for a pawn's double step, takes it en
// passant); a discovered or double check only when the black king, lifted,
// may take the moved man.
bool IsMovedWhiteManSafe(TChessboard& q);

// A one-square step of the white king checks only by uncovering a white slider
// behind the king on its clear line to the black king, the step leaving that line.
bool IsDiscoveringKingStep(const TChessboard& b, const TMove& m);
