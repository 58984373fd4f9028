// Is the side to move mated, and how is the mate classed?
#pragma once

#include "board/chessboard.h"

// Mates (board/mate_classification.cpp, engine/search/probes/checkmate_kind.cpp):
// 0 the side to move is not mated, 1 mate, with bClassify for a black king
// 2 model and 3 ideal. ClassifyMate grades a black king that is mated:
// 0 plain, 1 model, 2 ideal.
BYTE GetCheckmateKind(const TChessboard& board, bool bClassify);
