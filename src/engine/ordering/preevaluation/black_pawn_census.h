// The census of the black pawns that the scoring pass compares before and
// after a white move (black_pawn_census.cpp).
#pragma once

#include "board/chessboard.h"

struct TSquareList24;

// Counters of one census; the distances are 8 when no pawn qualifies.
struct TBlackPawnCensus {
    BYTE attacked = 0;           // pawns with at least one white attacker
    BYTE winnable = 0;           // attacked pawns White can win
    BYTE nearestFree = 8;        // white king to the nearest unprotected pawn not next to the black king
    BYTE nearestUnprotected = 8; // white king to the nearest unprotected pawn
    BYTE attackedLow = 0;        // attacked pawns on ranks 1 to 3
    BYTE winnableLow = 0;        // winnable pawns on ranks 1 to 3
    BYTE lostLow = 0;            // winnable pawns on ranks 1 to 3 that Black cannot save
};

// Takes the census of the pawns of the list that still hold a black pawn, in
// list order, or of every black pawn from a1 on when the list is null; the
// census starts afresh. Answers the number of white attacks on the pawns
// surveyed. The position is left as it was found.
BYTE SurveyBlackPawns(TChessboard& board, TBlackPawnCensus& census, const TSquareList24* pawns = nullptr);

// After the white man on `a` takes the black pawn on `b`, no other black pawn
// on the second rank promotes on a square White does not cover (a promotion
// while the capture gives check does not count). The position is changed for
// the test and put back whole.
bool IsCaptureSafeFromPromotion(TChessboard& board, int a, int b);

// A black pawn next to the pawn on the square, one rank up, may take on it.
bool IsBlackPawnProtected(const TChessboard& board, int square);
