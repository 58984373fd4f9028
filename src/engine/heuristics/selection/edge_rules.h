// Which white line pieces control the black king's zone for the automatic choice's edge rules?
#pragma once

#include "board/chessboard.h"

// Edge rules of the automatic choice (engine/heuristics/selection/edge_rules.cpp).
void FilterRookAndQueenSquares(const TChessboard& board, struct TSquareList24& out, const struct TSquareList24& in);
bool DoesLinePieceControlBlackKingZone(const TChessboard& board, int square);
void FilterLinePiecesControllingBlackKingZone(const TChessboard& board, struct TSquareList24& out, const struct TSquareList24& in);
// A white pawn two ranks below the black king on its file (rank index of the
// king at least 4) that no unpinned black man attacks, beside it a white pawn
// that none attacks either (the left one tried first, then the right one).
bool HasSafePawnChainBelowKing(const TChessboard& board);
