// Which endgame patterns does the set-up of the pre-evaluation find: races, immobile and locked-in
// men, the blocked figures, the queen's manoeuvre?
#pragma once

#include "board/chessboard.h"

// Endgame patterns the set-up asks about (pattern_checks.cpp): races, immobile
// and locked-in men, the must-not-unblock list and the queen's manoeuvre.
// Trial moves are played in the next child slot; a man lifted is put back.
bool IsEdgeHeuristicActive(const TChessboard& board, bool bWithSurroundedKing);
BYTE GetWhiteBishopSquare(const TChessboard& board);

// Squares of the locked-in white figures from a1 on (out may be null); their count.
int ListLockedInWhitePieces(TChessboard& board, BYTE* out);
BYTE GetMostValuableBlockedFigure(const TChessboard& board);
void KeepOnlyBlockedFigure(TChessboard& board, int square);
bool HasBlackPawnAheadOfWhitePawn(const TChessboard& board, int file, int rank);
BYTE FindDangerousBlackPawn(TChessboard& board);

// -1 a white fast passer races a dangerous black pawn, 1 a black pawn outruns White, else 0.
int ClassifyBlackPawnRace(TChessboard& board);
bool AreBlackPawnsHarmlessForQueen(TChessboard& board);
bool DoesCapturingLastBlackPieceLoseRace(TChessboard& board);
bool IsRookGuardingPromotionRank(const TChessboard& board);
bool IsBlackDefenceFrozen(TChessboard& board);

// Fills the context's squares barred to the white king (emptied first) with the squares a queen manoeuvre needs.
void CollectQueenManoeuvreSquares(TChessboard& board);

// The queen manoeuvre's move tree replayed from this position: the squares
// Black could use against it are barred to the white king in the context.
void CollectManoeuvreTreeSquares(TChessboard& board, const struct TMoveTreeLevel& level, int nodeBlackKing);

// Some listed square holds a black rook or queen.
bool AnyListedBlackHeavyPiece(const TChessboard& position, int count, const BYTE* squares);
