// The online tablebase as the pre-evaluation of White's moves reads it.
#pragma once

#include "board/chessboard.h"

// Asks the tablebase about the node (or finds the cached answer) and files
// White's moves by their scores, each keyed with the answer's distance to
// zeroing. False without an answer, or with one that names a move the node
// does not have (an answer for another position). Meant for
// SetWhiteMoveTablebaseSource.
bool ReadTablebaseScoresOfWhiteMoves(const TChessboard& node, TWhiteMoveScoreMap& map);
// The same from the cached answers only: no request is made. Meant for
// SetCachedTablebaseSource.
bool ReadCachedTablebaseScoresOfWhiteMoves(const TChessboard& node, TWhiteMoveScoreMap& map);
