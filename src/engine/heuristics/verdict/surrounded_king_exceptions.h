// Which exceptions spare a reply from the surrounded-king section: a boxing king step, a replaced man,
// a safe queen capture on the king's line?
#pragma once

#include "board/chessboard.h"

// A quiet white king step two from the black king boxes it in (true keeps the reply).
bool IsDoubtfulAssertBlackKingSurroundedD(TChessboard& board);

// Exceptions of the surrounded-king section.
bool CanWhiteReplaceCapturedMan(const TChessboard& board);
BYTE ListDiscoveredCheckKingSteps(const TChessboard& board, BYTE* out);
BYTE FindSafeQueenCaptureOnKingLine(TChessboard& board);
BYTE FindSafeQueenCaptureOnKingLineByScan(TChessboard& board);
