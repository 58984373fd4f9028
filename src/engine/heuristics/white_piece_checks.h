// The safety test of a white man that just moved, shared by the checking-move
// tests and the forcing tests (engine/heuristics/white_piece_checks.cpp).
#pragma once

#include "board/chessboard.h"

// The man that just moved on q (Black to move) cannot be taken at once: in a
// discovered or double check only by the king, next to it and unguarded;
// otherwise by the king onto an unguarded square, an unpinned black man, or a
// pawn taking a double-stepped pawn en passant.
bool IsMovedWhiteManSafe(TChessboard& q);
