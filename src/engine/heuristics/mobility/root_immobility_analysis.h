// Which black figures does the root watch after the immobility search?
#pragma once

#include "board/chessboard.h"

// The watch list of black figures built at the root after the immobility
// search (engine/heuristics/mobility/root_immobility_analysis.cpp).
void AnalyseImmobileBlackPiecesAtRoot(TChessboard& board, const BYTE* result, BYTE count);
