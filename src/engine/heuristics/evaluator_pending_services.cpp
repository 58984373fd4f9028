// Board queries the per-move evaluator asks whose owners are not built yet.
#include "board/chessboard.h"

// STAND-IN until the evaluation counts of the pre-evaluation are built: no
// white rook or queen is counted, so the root never takes the rook-pair depth.
BYTE TChessboard::CountWhiteMajorsOnBlackKingLines() const { return 0; }

// STAND-IN until the piece-win tests are built: no white man is counted as
// winning a black figure, so a defended answer to a queen check counts as good.
bool TChessboard::CanWhitePieceWinBlackFigure(int) { return false; }
