// Candidate filters of the FindForcedMate generators: moves after which White
// would mate at once if Black could pass, captures of a black queen or of the
// man checking the white king, the broad checks-and-threats filter, captures
// of undefended black guards of the king's neighbourhood and of a lone black
// queen. Each appends after the `count` entries the list holds and returns
// the new count; First forms append at most one move.
#pragma once

#include "board/chessboard.h"
#include "engine/heuristics/predicates/white_threat_lists.h"

BYTE AddFirstSafeCaptureWithMateThreat(TChessboard& board, BYTE count, TMove* list);
BYTE AddSafeCapturesWithMateThreat(TChessboard& board, BYTE count, TMove* list);
BYTE AddFirstPawnStepWithMateThreat(TChessboard& board, BYTE count, TMove* list);
BYTE AddPawnStepsWithMateThreat(TChessboard& board, BYTE count, TMove* list);
BYTE AddFirstSafeBishopMoveWithMateThreat(TChessboard& board, BYTE count, TMove* list);
BYTE AddSafeBishopMovesWithMateThreat(TChessboard& board, BYTE count, TMove* list);
BYTE AppendFirstNonCheckingQueenOrCheckerCapture(TChessboard& board, BYTE count, TMove* list);
BYTE AppendNonCheckingQueenOrCheckerCaptures(TChessboard& board, BYTE count, TMove* list);
BYTE AddCheckingAndThreateningWhiteMoves(TChessboard& board, BYTE count, TMove* list);
BYTE AddCapturesOfBlackKingZoneDefenders(TChessboard& board, BYTE count, TMove* list);
BYTE AddCapturesOfLoneBlackQueen(TChessboard& board, BYTE count, TMove* list);

// Rules the filters share with the threat-move and root generators.
// After White's move, Black to move: Black can take the white man on the
// square (the king next to an unguarded one, or an unpinned man).
bool CanBlackRecapture(const TChessboard& after, int square);
// Black's queens, rooks, bishops and knights.
int CountBlackOfficers(const TChessboard& board);
// After White's move, which took `taken` on `square`: White is ahead, the
// black king keeps no flight square (one after winning a piece) and Black's
// safe moves agree with it, nothing of White's hangs, more than 2 plies left.
bool IsSqueezeAfterMove(TChessboard& after, BYTE taken, int square);
