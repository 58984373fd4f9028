// What a black reply leaves to White and what it saves: the black figures
// that stood en prise before it, the black men it exposes on lines through
// the squares it emptied, and cover with one square read as empty
// (en_prise_ratings.cpp). Each test reads the reply position (White to move)
// and leaves it as it was.
#pragma once

#include "board/chessboard.h"

// Room the lists of ListWhiteLinesOpenedByLastMove need: eight lines through
// each of two emptied squares.
inline constexpr int kMaxOpenedLineEntries = 16;

// -4..5: the class of the best figure White still wins among the ones that
// stood en prise (squares and flags as the survey listed them before the
// reply), or minus the class of the best one the reply has covered; the
// difference when the covered one outweighs the lost one.
signed char RateEnPriseFiguresAfterReply(TChessboard& reply, int count, const BYTE* squares, const BYTE* flags,
                                         bool bPromotingPawn);

// The black men the last move exposed to a white queen, rook or bishop on a
// line through its from-square (and, after an en passant capture, through the
// square of the pawn taken) that White wins there: entry i of `men` is the
// black man's square, entry i of `pieces` the white piece's. Both arrays hold
// kMaxOpenedLineEntries; the count is returned.
int ListWhiteLinesOpenedByLastMove(TChessboard& reply, BYTE* men, BYTE* pieces);

// The same through one empty square: white line pieces that see the square
// over empty squares, and the black man first behind it on the line (not a
// pawn). Arrays of at least eight entries; 0 for an occupied square.
int ListBlackMenWonThroughSquare(TChessboard& reply, int square, BYTE* men, BYTE* pieces);

// FindBlackAttackerMarkPinned for (file, rank) with the man on `emptied`
// lifted for the question.
BYTE FindBlackAttackerWithSquareEmptied(TChessboard& board, int file, int rank, BYTE* out, int emptied);
