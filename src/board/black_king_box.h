// Where can the black king flee: its flight squares, counted or listed, and its open neighbours
// against White's few men?
#pragma once

#include <cstdint>

#include "board/chessboard.h"

// Flight squares of the black king (board/black_king_box.cpp): neighbours not held
// by a black man and not attacked by White, the king standing where it stands
// (lift it first for the true count). The list form writes them in visiting order.
BYTE CountBlackKingFlightSquares(const TChessboard& board);
BYTE ListBlackKingFlightSquares(const TChessboard& board, BYTE (&squares)[8]);

// The true count taken on the position itself, without a copy: the king is
// lifted and put back before the count returns.
inline BYTE CountBlackKingFlightSquaresLiftedInPlace(TChessboard& position)
{
    const int king = position.BlackKingSquare();
    if (king < 0)
        return 0;
    position.m_aBoard[king] = PIECE_EMPTY;
    const BYTE n = CountBlackKingFlightSquares(position);
    position.m_aBoard[king] = BLACK_KING;
    return n;
}

// Open neighbours of the black king by a static look at White's few men; only for
// White to move, no check, no white queen, at most one white rook, bishop or
// knight, no white pawn on the seventh rank, valid piece lists, the king off the
// edge. With 2 open, pairShape tells whether they lie on one diagonal (two on
// one file are not a pair); with 3, rowShape whether they share a rank.
BYTE AnalyseBlackKingBox(const TChessboard& board, BYTE& pairShape, BYTE& rowShape);
// The same answer from the squares of the white men, of the white pawns and of
// all men, which the caller has at hand.
BYTE AnalyseBlackKingBoxFromSets(const TChessboard& board, std::uint64_t whiteMen, std::uint64_t whitePawns,
                                 std::uint64_t occupied, BYTE& pairShape, BYTE& rowShape);

// White's pressure on the 5 x 5 area around the black king; may be negative.
WORD ScoreWhitePressureAroundBlackKing(TChessboard& board);

// White's legal checks onto squares Black does not attack (Black passes first when
// to move; 0 when Black is to move in check). The arguments are not read.
BYTE CountSafeWhiteChecks(TChessboard& board, BYTE, BYTE);

// The white queen on the square bears on the black king's zone: along a line
// no man blocks it attacks a square next to the black king, whether that
// square is empty, White's or held by a black man (the pawns in front of a
// castled king among them).
bool TestWhiteQueenSquareAgainstBlackKingZone(const TChessboard& board, int square);
