// Which men capture on a square, and which lines and rays are open to White's line pieces?
#pragma once

#include "board/chessboard.h"

// Capture lists, ray and line tests. The capture lists write one move per capturer
// (a promoting pawn with the knight type) into a buffer of kMaxAttackListEntries records.
BYTE GenerateBlackCapturesOnSquare(const TChessboard& board, int square, TMove* out);
BYTE GenerateWhiteCapturesOnSquare(const TChessboard& board, int square, TMove* out);
bool IsWhiteRookOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep);
bool IsWhiteBishopOrQueenOnRay(const TChessboard& board, int file, int rank, int fileStep, int rankStep);
bool AreKnightTargetsAllBlack(const TChessboard& board, int file, int rank, BYTE bAllowBlackKing);
BYTE CollectWhiteFiguresWithDirectionalMove(const TChessboard& board, struct TSquareList24& list);
