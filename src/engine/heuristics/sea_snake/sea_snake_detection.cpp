// Detection of the Sea snake position type at the root.
#include "board/chessboard.h"
#include "engine/search/root_services.h"

// STAND-IN: no Sea snake is detected until the detection is built.
bool TChessboard::DetectSeaSnake(BYTE, const TMove*) { return false; }

// STAND-IN: no Sea snake is detected after a forced line until the detection is built.
bool TChessboard::DetectSeaSnakeAfterForcedLine() { return false; }

bool DetectSeaSnake(TChessboard& root, BYTE count, const TMove* moves) { return root.DetectSeaSnake(count, moves); }

// STAND-IN: the rest of the detection answers "nothing found" until it is built.
BYTE TChessboard::ListWhiteMovesForcingSingleReply(TMove*) { return 0; }
bool TChessboard::HasSingleSafeBlackReplyAvoidingShortMate(TMove&) { return false; }
BYTE TChessboard::CountMobileBlackMenAfterPass() { return 0; }
BYTE TChessboard::FindSingleBlackReplyAvoidingMateInFour(TMove&) { return 0; }
bool TChessboard::HasBlackRefutingReplyAtOnce() { return false; }
bool TChessboard::HasRunningBlackPawn() { return false; }
bool TChessboard::CanBlackPawnRunToPromotion(int) { return false; }
void TChessboard::CollectPawnsBoxingInBlackBishops() {}
