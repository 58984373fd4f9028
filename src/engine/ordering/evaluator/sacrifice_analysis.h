// Whether a white move gives material away, and whether the gift pays: the
// per-move evaluators ask TChessboard::AnalyseWhiteMoveSacrifice before they
// play Black's replies to a move that is no pawn move, and the candidate rules
// of the white nodes use the arrival generators. The members are declared with
// TChessboard (board/chessboard.h) and built in sacrifice_analysis.cpp.
#pragma once

#include "board/chessboard.h"
#include "engine/ordering/evaluator/white_move_evaluation.h"

// Room a caller gives GenerateWhiteArrivalsOnSquare / GenerateBlackArrivalsOnSquare.
inline constexpr int kMaxArrivalsOnSquare = 64;
