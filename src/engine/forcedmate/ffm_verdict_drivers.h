// The multithreading drivers of the heuristic verdict's forced-mate nodes.
// The verdict's nodes search alone: they are entered with 4 or 10 moves and
// hand on one move less (or the queen cap), so no budget of theirs carries
// the hand-off mark, and none of their members can run on a worker. Each
// driver therefore starts no thread and answers so at once, and no move is
// ever dealt to a worker that could not run it.
#pragma once

#include "board/chessboard.h"
#include "engine/search/ffm_hand_off.h"

// The level-3 node's driver.
TFFMHandOff StartMultithreadingLevelFFMLevel3ForIsMateDoubtful(TChessboard& board, BYTE count, TMove* list, WORD nMoves);
// The level-0 node's driver (queen-move cap).
TFFMHandOff StartMultithreadingLevelFFMLevel0ForIsMateDoubtful(TChessboard& board, BYTE count, TMove* list, WORD nMoves);
// The level-3 continuation's driver (queen-move cap).
TFFMHandOff StartMultithreadingLevelFFMLevel3QCapForIsMateDoubtful(TChessboard& board, BYTE count, TMove* list, WORD nMoves);
