// How do the heavy figures stand for the SH_DONTLETFIGUREUNBLOCK section: the listed ones left, the
// white rooks and queens lined up or near the king?
#pragma once

#include "board/chessboard.h"

// Predicates of the SH_DONTLETFIGUREUNBLOCK section (unblock_section_predicates.cpp).
// Listed black rooks and queens still on the board, plus those a key-figure setter
// dropped from the list.
BYTE CountListedBlackHeavyFigures(const TChessboard& board);

// A white rook or queen on the square's rank or file with at most one man between.
bool IsRookOrQueenLinedUpWithSquare(const TChessboard& board, int file, int rank);

// White queens within reach of the squares around the black king.
BYTE CountWhiteQueensReachingBlackKingZone(const TChessboard& board);

// White can capture on the square so that every black recapture still leaves
// White a promotion (a pawn on the seventh rank, at least 3 plies left).
bool CanWhiteCaptureOnSquareKeepingPromotion(TChessboard& board, int square);

// Black officers within two of the black king; the man on `square` (255: none)
// counts only when White does not attack it.
BYTE CountBlackOfficersNearBlackKing(const TChessboard& board, int square);

// Distinct unpinned white men (king aside) attacking the squares next to the black king.
BYTE CountWhiteAttackersOfBlackKingZoneForUnblock(const TChessboard& board);

// White's last move took a black officer and Black's remaining officers are hemmed
// in by their own men (or none is left).
bool IsDoubtfulDontLetFigureUnblockE(const TChessboard& board);
