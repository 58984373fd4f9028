// Locks of single white figures (members declared in board/chessboard.h).
#include "board/chessboard.h"

// STAND-IN: no white figure counts as locked in until the locks are built,
// so every white bishop, rook and knight is free.
bool TChessboard::IsWhiteBishopLockedIn(int) const { return false; }
bool TChessboard::IsWhiteRookLockedIn(int) const { return false; }
bool TChessboard::IsWhiteKnightLockedIn(int) const { return false; }
