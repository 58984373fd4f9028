// White's candidate moves kept or dropped by the online tablebase's answer for
// the node (tablebase_answer_filter.cpp).
#pragma once

#include "board/chessboard.h"

// The answer belongs to this position: White is to move and every move it
// files is a legal White move of the node. An answer failing this (cached for
// another position) is never used to filter or to report a mate.
bool IsTablebaseAnswerForPosition(const TChessboard& node, const TWhiteMoveScoreMap& map);

// Keeps the moves the answer rates as winning within the node's plies left,
// winning at a distance not given, or not determined, each keyed with the
// answer's value (the last selected score wins when a move is filed twice);
// the others are removed, the rest keeping their order. A list with no such
// move, or an answer for another position, is left as it was. Returns the
// new count.
int FilterWhiteMovesByTablebaseAnswer(const TChessboard& node, TMove* moves, int count, const TWhiteMoveScoreMap& map);

// The answer holds a score that is a distance (neither draw, nor a win or
// loss without distance, nor unknown).
bool HasDecisiveTablebaseScore(const TWhiteMoveScoreMap& map);
