// Hands a FindForcedMate node's candidates to the workers of the next
// multithreading level. Answers 0 (no worker mated, or a stop), 1 (a worker
// mated), 128 (no worker was started: the node searches the moves itself) or
// a folded open answer (252, 253, 255).
#pragma once

#include "engine/forcedmate/ffm_variant.h"

BYTE StartMultithreadingLevelFFM(const TFFMVariant& v, TChessboard& board, BYTE count, TMove* list, WORD nMoves);

template <TFFMVariant V>
inline BYTE StartMultithreadingLevelFFM(TChessboard& board, BYTE count, TMove* list, WORD nMoves)
{
    return StartMultithreadingLevelFFM(V, board, count, list, nMoves);
}
