// Route, attack and escape tests: White's answers to a check while steering
// towards a square, whether a white move brings a man to bear on a square,
// Black's escapes from a short mate, and small generators and lists
// (route_escape_checks.cpp).
#pragma once

#include "board/chessboard.h"

// The queen promotions of the white pawn on the seventh rank that the check
// state and pins allow: the push, then the captures left and right (flags 12).
BYTE GenerateWhiteQueenPromotions(const TChessboard& board, TMove* out, int pawn);

// A square next to the first square (not towards the second) or next to the
// second (not back towards the first) that the black man on the first
// square may use with respect to its pin and that holds no black man.
bool HasFreeSquareAroundBlackManPath(const TChessboard& board, int first, int second);

// The pawns beside the arrival square of a double step that could take it en
// passant, unless the step uncovers a check on the capturing side's king
// (none written then); left first. Returns their count (two at most).
BYTE ListEnPassantCapturers(const TChessboard& board, const TMove& doubleStep, BYTE* out);

// White in check: the king steps onto the first square or next to the
// second, the captures of the checking man by men whose line or jump also
// reaches the second square, and the king steps that uncover a white line
// to it; order keys 0. Returns the number written (kMaxMoves at most).
BYTE GenerateWhiteRouteMovesOutOfCheck(TChessboard& board, int first, int second, TMove* out);

// Black to move: some reply other than the excluded one (its from and to)
// escapes White's short mate.
bool HasBlackReplyEscapingShortMateExcept(TChessboard& board, int excludedFrom, int excludedTo);
