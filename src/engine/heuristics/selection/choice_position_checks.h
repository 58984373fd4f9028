// How do Black's men and White's threats stand for the automatic choice: men avoiding a mate in one,
// quiet mate threats, short forcing mates?
#pragma once

#include "board/chessboard.h"

// Position tests only the automatic choice asks (engine/heuristics/selection/choice_position_checks.cpp).
// Black-to-move counters; with White to move they answer for the position after a white pass.
BYTE CountBlackMenAvoidingMateInOne(TChessboard& board, struct TSquareList24* list = nullptr);
BYTE HasBlackOfficerMoveAvoidingMateInFour(TChessboard& board);
BYTE CountBlackNonPawnsAvoidingMateInOne(TChessboard& board);
BYTE CountBlackOfficersWithSafeMove(TChessboard& board);
BYTE CountBlackNonPawnsAvoidingMateInOneCapped(TChessboard& board);

// White to move: quiet threats and short forcing mates.
bool HasQuietWhiteMoveThreateningMateInOne(TChessboard& board);
bool HasWhiteMateInTwoByCheckOrThreat(TChessboard& board);
BYTE HasFreeWhiteOfficerMove(TChessboard& board);

// White men around the black king's neighbourhood (each list cleared first).
BYTE CollectSoleGuardsOfBlackKingZone(TChessboard& board, struct TSquareList24& out);
BYTE CollectWhiteNonPawnGuardsOfBlackKingZone(const TChessboard& board, struct TSquareList24& out);
BYTE CollectWhiteSliderGuardsOfBlackKingZone(const TChessboard& board, struct TSquareList24& out);
bool CanBlackTakeListedWhiteMan(const TChessboard& board, const struct TSquareList24& list);

// Plain counts and geometry.
BYTE CountWhitePawnsOnSeventhRank(const TChessboard& board);
BYTE CountPromotablePawnsOnSeventhRank(const TChessboard& board);
BYTE CountWhitePawnsInBlackKingBox(const TChessboard& board);
BYTE CountSafeSquaresAtDistanceTwoFromBlackKing(const TChessboard& board);
BYTE CountBlackPawnsAroundBlackKing(const TChessboard& board);
BYTE CountBlackKnightsAttackingWhiteKingZone(const TChessboard& board);
BYTE CountKingNeighboursOnWhiteRookLines(const TChessboard& board);
bool IsWhiteRookOrQueenCloseToBlackKing(const TChessboard& board);

// Drops the unblock-list figures standing on either square of the pair (the
// Sea snake's pendulum squares when none is given); HeurParams is the caller's.
void RemoveSquaresFromUnblockList(TChessboard& board, const BYTE* pair = nullptr);
