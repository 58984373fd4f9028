// How many men stand in the black king's zones, and is the ring round the king held by black men?
#pragma once

#include "board/chessboard.h"

// king's room in board/white_king_room.cpp) ---
// King-zone counters and collectors. Boxes are clipped to the board; the r-box of
// the black king holds its own square, so the black counts leave the king out.
BYTE CountBlackPiecesAdjacentToBlackKing(const TChessboard& board);
BYTE CountBlackPiecesNearBlackKing(const TChessboard& board);
BYTE CountBlackPiecesNearBlackKingExclPawns(const TChessboard& board);
BYTE CountBlackPawnsNearBlackKing(const TChessboard& board);
BYTE CountMenInBlackKingBox(const TChessboard& board, int radius);
bool IsBlackKingRingHeldByBlackMen(const TChessboard& board);
BYTE CountWhitePiecesAdjacentToBlackKing(const TChessboard& board);
BYTE CountWhitePiecesNearBlackKing(const TChessboard& board);
BYTE CountWhitePiecesNearBlackKingWide(const TChessboard& board);
BYTE CountWhitePawnsNearBlackKing(const TChessboard& board);
BYTE CountWhitePawnsNearBlackKingWide(const TChessboard& board);
BYTE CountWhiteAttackedSquaresAround(const TChessboard& board, int file, int rank);
BYTE CountWhiteAttackersOfBlackKingZoneInclPawns(const TChessboard& board);
BYTE CountWhiteAttackersOfBlackKingZoneExclPawns(const TChessboard& board);
BYTE CountWhiteAttackersOfBlackKingZoneExclPawnsAndKing(const TChessboard& board);
BYTE CollectWhiteAttackersOfBlackKingZoneExclPawnsAndKing(const TChessboard& board, struct TSquareList24& list);
BYTE CollectBlackDefendersOfBlackKingZoneInclPawns(const TChessboard& board, struct TSquareList24& list);
BYTE CollectBlackDefendersOfBlackKingZoneExclPawns(const TChessboard& board, struct TSquareList24& list);
BYTE CountFreeSquaresInBlackKingOuterRing(const TChessboard& board);
// The same count is at least `needed`; it stops once the answer is known.
bool HasFreeSquaresInBlackKingOuterRing(const TChessboard& board, int needed);
BYTE CountBlackPiecesNotListedImmobile(const TChessboard& board);
BYTE SumValueOfListedFiguresNextToSquare(const TChessboard& board, int square);
