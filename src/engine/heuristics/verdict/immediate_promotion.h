// Has White a new queen, or one at once that stays, and is a white man's arrival square safe?
#pragma once

#include "board/chessboard.h"

// White to move holds a new queen or will at once: a queen promoted on this
// line (by White's last move for the second form), else a 7th-rank pawn
// promoting now onto a square where it stays. The byte is not read.
bool IsWhiteQueenAssured(TChessboard& board, BYTE unused = 1);
bool IsWhiteQueenAssuredByLastMove(TChessboard& board);

// The 7th-rank scan of the two above, without the queen shortcut.
bool HasWhiteImmediatePromotion(TChessboard& board);

// A white man arriving on `to` (from `from`, lifted meanwhile) cannot be taken there.
bool IsWhiteArrivalSafe(TChessboard& board, int from, int to);
