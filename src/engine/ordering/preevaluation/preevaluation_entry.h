// Which of White's moves does the tablebase keep before the pre-evaluation orders them, and where is
// it read?
#pragma once

#include "board/chessboard.h"

// Keeps the moves the tablebase scores win for White, those mating within the
// plies left first; failing any, drops the drawn and too slow ones. result[0]
// the new count, result[1] the number of moves mating within the plies left.
int* PutTablebaseWinningMovesFirst(const TChessboard& board, int (&result)[2], TMove* moves, int count, const TWhiteMoveScoreMap& map);

// Installs where the pre-evaluation reads the online tablebase (null: nowhere).
void SetWhiteMoveTablebaseSource(TWhiteMoveTablebaseSource source);
// Asks the installed online tablebase about the position (White to move) and
// files the scores of White's moves; false without a source or an answer.
// The source itself keeps to the tablebase settings.
bool ReadOnlineTablebaseScores(const TChessboard& node, TWhiteMoveScoreMap& map);
