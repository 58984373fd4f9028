// Tests of the key white figure of SH_KEYWHITEFIGURE.
#include "board/chessboard.h"

// STAND-IN: reports no pinned figure (the node then generates normally) until
// the heuristic predicates are built.
bool TChessboard::FindKeyFigurePinOnBlackKing() const { return false; }
