// In which order, and how many, of White's candidate moves does a white node try?
#pragma once

#include "board/chessboard.h"

// Scores, filters and orders White's candidate moves at a white node before
// it tries them (engine/ordering/white_move_ordering.cpp). Returns how many of
// the re-sorted moves to try; *pnTablebaseWins is the number of leading moves
// the online tablebase proves mating within the plies left, *pnPreferred the
// moves the evaluation pass preferred, *pbDlfuSwitchedOn (may be null) is set
// when the call switched SH_DONTLETFIGUREUNBLOCK on. Changes the node's SH
// mask, HeurParams and status bits for its subtree.
int SortWhiteMoves(TChessboard& board, int nMoves, TMove* moves, int* pnTablebaseWins, BYTE* pnPreferred, bool bMidDepth,
                   bool* pbDlfuSwitchedOn);
