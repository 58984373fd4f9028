// Mobility of single black men as far as pins go.
#pragma once

#include "board/chessboard.h"

// A black man on (file, rank) may go to (toFile, toRank) as far as pins go: it
// is on no line of its king, keeps to that line, stands on an edge along which
// no line to its king runs, or is not pinned.
bool IsBlackMoveFreeOfPin(const TChessboard& position, int file, int rank, int toFile, int toRank);

// A tracked white man on the file or next to it has a free way up to the
// last rank (engine/search/nodes/candidate_moves.cpp).
bool HasMoreBlackKingFreeSquaresThan(const TChessboard& board, int n);

// Plain mobility of one black man (pins and checks ignored but for the king).
bool CanBlackPieceMove(TChessboard& board, int file, int rank);
bool CanBlackQueenStep(const TChessboard& board, int file, int rank);
bool CanBlackPieceStepOrthogonally(const TChessboard& board, int file, int rank);
bool CanBlackPieceStepDiagonally(const TChessboard& board, int file, int rank);

// 1 the one reply that avoids a mate in one is in out; 0 none or several (or a
// stalemate, or too many flight squares); 2 no reply avoids it.
bool CanBlackKnightMove(const TChessboard& board, int file, int rank);
