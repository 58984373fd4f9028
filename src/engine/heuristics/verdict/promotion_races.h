// How many white moves to a safe new queen, and can Black stop a pawn on the sixth or seventh rank?
#pragma once

#include "board/chessboard.h"

// The fewest white moves to a new queen in a one-sided look-ahead (pawn
// moves for White, passes or the first evasion for Black), 1 to 3, or 255.
BYTE CountWhiteMovesToSafePromotion(TChessboard& board, bool bAllowCaptures);

// The same after the white king takes back on the square.
BYTE CountPromotionMovesAfterKingRecapture(TChessboard& board, int square);

// Black can stop the white pawn on the square (6th or 7th rank) from queening;
// the 7th-rank test and the two below it have Black to move.
bool CanBlackStopSixthRankPawn(TChessboard& board, int square);
bool CanBlackStopSeventhRankPawn(TChessboard& board, int square);
bool CanBlackSecurePromotionSquare(TChessboard& board, int square);

// White to move cannot keep the white pawn on the square safe.
bool CanBlackWinSupportingPawn(TChessboard& board, int square);
