// In which order are White's moves tried before a short mate test? One trial
// move each scores them.
#pragma once

#include "board/chessboard.h"

// Scores White's moves by one trial move each (a check first, then a mate in
// one after a black pass; a queen promotion Black cannot take back earlier, an
// officer Black can take or a black promotion later; an illegal move 127),
// sorts them by score and answers how many are legal.
BYTE PreScoreAndSortWhiteMoves(TChessboard& board, BYTE count, TMove* moves);
