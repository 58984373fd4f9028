// Who wins a pawn race: does a black pawn get through to promotion against White's answers, does a
// white pawn promote in time?
#pragma once

#include "board/chessboard.h"

// A black pawn on the file's second rank (mode 1) and White's answers to its
// promotion: 0 Black gets through, 1 nothing to fear, 2 or 255 read from the
// order keys of White's answering moves (engine/heuristics/predicates/pawn_race_outcomes.cpp: the
// route filter plays trial moves).
BYTE AnalyseBlackPawnPromotion(TChessboard& board, int file, BYTE mode);

// Pawn races (engine/heuristics/predicates/pawn_race_outcomes.cpp; the black pawn's walk in
// board/pawn_bands.cpp). In time (declared in the predicates' hook header): no
// free black officer; soon: at most one.
bool CanWhitePawnPromoteSoon(TChessboard& board, int square);
bool CanOtherBlackManReachPawnPath(const TChessboard& board, int file, int rank, int excludedSquare);
BYTE CountMobileBlackPawns(const TChessboard& board, int excludedSquare);

// The white pawn on the square promotes in time: no free black officer stops it.
bool CanWhitePawnPromoteInTime(TChessboard& board, int square);

// The black pawn that just moved attacks a white officer, or threatens to.
bool DoesMovedBlackPawnThreatenWhitePiece(const TChessboard& board);
