// What do the pawn bands allow: black pawns in a pawn's path, free pawn pairs beside the king, line
// pieces shielded or flanked?
#pragma once

#include "board/chessboard.h"

// Pawn bands and the bishop line tests (board/pawn_bands.cpp).
BYTE CountBlackPawnsInPawnPath(const TChessboard& board, int file, int rank);
bool HasBlackPawnInFrontBand(const TChessboard& board, int file, int rank);
bool HasFreePawnPairBesideBlackKing(const TChessboard& board);
// A white pawn stands on the seventh rank.
bool HasWhitePawnOnSeventhRank(const TChessboard& board);

// A white pawn of the other square colour next to the square that promotes
// beside it (rank 7 or 8), or 0.
BYTE FindWhitePawnPromotingBeside(const TChessboard& board, int square);
bool IsShieldingBlackKingFromLinePiece(const TChessboard& board, int fileA, int rankA, int fileW, int rankW);
bool AreLinePieceFlanksClosed(const TChessboard& board, int file, int rank, int targetFile, int targetRank);

// Black keeps a bishop on the square: more than one free black guard, or no
// white attacker but excused ones; the first unexcused attacker is added.
bool IsSquareSafeForBlackBishop(const TChessboard& board, int file, int rank, const struct TSquareList24& excluded,
                                struct TSquareList24& attackers, const struct TSquareList65& excluded2);

// Pawn races (engine/heuristics/predicates/pawn_race_outcomes.cpp; the black pawn's walk in
// board/pawn_bands.cpp). In time: no free black officer; soon: at most one.
bool CanBlackPawnReachSquare(const TChessboard& board, int targetFile, int targetRank, int pawnSquare);

// A black pawn stands on files firstFile..lastFile on a rank from firstRank up to the 7th.
bool HasBlackPawnInRect(const TChessboard& board, int firstFile, int firstRank, int lastFile);
