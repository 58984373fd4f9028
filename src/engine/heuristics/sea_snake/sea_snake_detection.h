// Does the Sea snake apply at the root, or after a forced line?
#pragma once

#include "board/chessboard.h"

// The single-reply test the detection asks.
BYTE FindSingleBlackReplyAvoidingShortMate(TChessboard& board, TMove& out);

// The detection at the root and after a forced line, and the tests it asks.
bool DetectSeaSnake(TChessboard& board, BYTE count, const TMove* moves);
bool DetectSeaSnakeAfterForcedLine(TChessboard& board);
BYTE ListWhiteMovesForcingSingleReply(TChessboard& board, TMove* out);
bool HasSingleSafeBlackReplyAvoidingShortMate(TChessboard& board, TMove& out);
BYTE CountMobileBlackMenAfterPass(TChessboard& board);
BYTE FindSingleBlackReplyAvoidingMateInFour(TChessboard& board, TMove& out);
bool HasBlackRefutingReplyAtOnce(TChessboard& board);
bool HasRunningBlackPawn(TChessboard& board);
bool CanBlackPawnRunToPromotion(TChessboard& board, int square);
void CollectPawnsBoxingInBlackBishops(TChessboard& board);
