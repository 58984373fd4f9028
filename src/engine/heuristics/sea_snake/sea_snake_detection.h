// Does the Sea snake apply at the root, or after a forced line?
#pragma once

#include "board/chessboard.h"

// STAND-IN declarations of services these routines call whose owners are not
// built yet (engine/heuristics/pending_services.cpp says what each answers).
BYTE TracePieceFromFirstMove(const TChessboard& board, int square);
BYTE FindSingleBlackReplyAvoidingShortMate(TChessboard& board, TMove& out);

// STAND-IN declarations (engine/heuristics/pending_services.cpp) of the
// services the Sea snake asks whose owners are not built yet.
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
