// A self-contained mate search for the position after a black reply: does
// White, to move, mate within a budget of plies? It follows one black man
// (the tracked square) and counts a line as answered once that man reaches
// the goal square; a safe queen promotion, or a safe capture of a piece Black
// has just promoted, earns six more plies. Every move is tried on the next
// nodes of the search context; the caller's position is left as it was.
#pragma once

#include "board/chessboard.h"

// White to move. budget: plies (the callers start with 9 or 11); tracked and
// goal: squares, or a value with the top bit set for none. Gives up with
// false when its thread is to stop.
bool IsMateWithTrackedSquare(TChessboard& position, WORD budget, BYTE tracked, BYTE goal);
// The same, where only the capture of a just-promoted black piece earns the
// extension, whenever the capturing man is safe.
bool IsMateWithTrackedSquareCaptureRule(TChessboard& position, WORD budget, BYTE tracked, BYTE goal);

// 1 when Black, to move in the ancestor and not in check there, could pass and
// White would then mate in at most three moves; else 0. The positions from the
// descendant up to the ancestor (exclusive) are put back byte for byte.
BYTE IsShortMateAfterBlackPassInAncestor(TChessboard& descendant, const TChessboard& ancestor);
