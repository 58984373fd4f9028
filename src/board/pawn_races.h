// Does a white pawn promote safely or unstoppably, and who wins its race against the black men?
#pragma once

#include "board/chessboard.h"

// Pawn promotion and races (board/pawn_races.cpp).
// A white pawn on the seventh rank promotes (or takes on the last rank) onto a
// square the black king does not touch and no other black man attacks.
bool CanWhitePawnPromoteSafely(const TChessboard& board);
bool IsWhitePawnPromotionUnstoppable(const TChessboard& board, int square);
bool HasUnstoppableWhitePawnPromotion(const TChessboard& board);
bool HasWhitePromotionMove(const TChessboard& board);
bool IsWhitePromotionMoveSafe(const TChessboard& board, int fromFile, int fromRank, int toFile, int toRank);

// The promotion race of the white pawn on the square: it promotes at once, or
// runs home before Black can stop it within the plies left. Black's officers
// that are still free are counted by the caller; with more of them than the
// limit only the pawn's square rule and White's support can win the race.
bool IsWhitePawnRaceWon(const TChessboard& board, int square, int freeBlackOfficers, int officerLimit);

// True when the white man on a may go to b without letting a black pawn
// through (its guard gone and nothing else in its way).
bool CanBlackPawnPromoteWithSquaresVacated(const TChessboard& board, int a, int b);

// The black bishop on the square can stop the white pawn on (file, rank).
bool CanBlackBishopStopWhitePawn(TChessboard& board, int bishopSquare, int file, int rank);

// The white pawn runs through: no black officer stops it, the black king is
// outside its square, nothing stands or guards ahead of it.
bool IsPassedWhitePawnOutsideKingSquare(TChessboard& board, int file, int rank);

// Bishop moves from the frontier squares (their distances set in dist, every
// other entry 255) outward along diagonals until the frontier runs dry: black
// men other than the target stop a walk before them, other white men than the
// king after them; a square where White would win the target's man, or where
// the white king could take it unhindered, is counted but not passed through.
void SpreadWhiteBishopDistances(TChessboard& board, BYTE (&dist)[64], struct TSquareList65& frontier, int target);

// No white pawn promotes or comes near the black king within White's moves left.
bool AreWhitePawnsOutOfReach(const TChessboard& board);
bool HasBlackPawnNearLowBlackKing(const TChessboard& board);

// The queen promotions (push and captures) of the white pawn on the seventh
// rank square that leave the white king safe, written to out (room for
// three). Returns their number.
BYTE ListWhitePawnQueenPromotions(const TChessboard& position, int square, TMove* out);
