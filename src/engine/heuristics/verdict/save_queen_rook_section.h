// Is the save-queen/rook verdict doubtful: a mate the register knows, a retake or evasion that leaves
// Black short of replies?
#pragma once

#include "board/chessboard.h"

// Tests of the save-queen/rook section: the temporary register knows a mate
// here; a retake, evasion or pass leaves Black short of replies (0, 1 or 2).
bool IsDoubtfulSaveQueenRookA(TChessboard& board);
BYTE IsDoubtfulSaveQueenRookB(TChessboard& board);

