// Board queries the per-move evaluator asks whose owners are not built yet.
#include "board/chessboard.h"
#include "engine/heuristics/evaluator_pending_services.h"

// STAND-IN until the evaluation counts of the pre-evaluation are built: no
// white rook or queen is counted, so the root never takes the rook-pair depth.
BYTE CountWhiteMajorsOnBlackKingLines(const TChessboard& board) { return 0; }
