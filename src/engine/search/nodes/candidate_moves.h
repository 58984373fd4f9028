// The candidate step of the white nodes (the main search's node and the nodes
// that take their moves the same way): which white moves a node tries, in
// which order, all at once or one white man at a time, and the marks the step
// leaves for the node.
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"

// One batch of candidates and what the node must know about it.
struct TWhiteCandidateBatch {
    TMove moves[kMaxMoves];
    BYTE count = 0;
    bool bMoreBatches = false; // per-man generation has further white men to deliver
    bool bPruned = false;      // a heuristic restricted the list: a no-mate answer is only doubtful
    bool bRelax = false;       // one repeat without SH_DONTLETFIGUREUNBLOCK is permitted
    BYTE schedulerHint = 0;
    BYTE savedCount = 0;       // the count right after the pre-evaluation
    bool bMateFound = false;   // the node returns 1 at once
};

// Fills the next batch for the node. handOverMode is the hand-over mode the
// node read at its entry; cursor is the node's per-man cursor (0 at first).
// May drop SH_SEASNAKE or SH_ZUGZWANG from the node's mask (parameters
// recomputed) and clears the context's hand-over mode when it takes the list.
void PrepareWhiteCandidates(TChessboard& node, BYTE handOverMode, BYTE& cursor, TWhiteCandidateBatch& batch);

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/nodes/candidate_moves.cpp).
bool HasPassedTrackedPawnNearFile(const TChessboard& board, int file);

