// The man giving check to either king, found on the board
// (king_checkers.cpp): a pawn first, then the first man on each line from the
// king (file step -1, 0, +1 outside, rank step inside), then a knight.
#pragma once

#include "board/chessboard.h"

// A black man attacking the white king, 255 when none does.
BYTE FindBlackCheckerOfWhiteKing(const TChessboard& board);

// A white man attacking the black king, 255 when none does.
BYTE FindWhiteCheckerOfBlackKing(const TChessboard& board);

// The piece code of the man giving check to the white king (the last mover in
// a double check with a parent position), its file and rank written out;
// asked only while the king is in check (PIECE_EMPTY and 255s otherwise).
BYTE GetWhiteKingCheckerPiece(const TChessboard& board, BYTE& file, BYTE& rank);

// The square of the man checking the black king (255 none): the checker field,
// and in a double check the last mover, or without a parent the first white
// checker found.
BYTE GetBlackKingCheckerSquare(const TChessboard& board);
