// Small position measures shared by the rule sets of the FindForcedMate choice.
#pragma once

#include "board/chessboard.h"
#include "board/material_counts.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"

namespace ffmrules {

// The squares of White's rooks: the piece-square list when it is valid, else a scan from a1.
inline TSquareList24 WhiteRookSquares(const TChessboard& b)
{
    TSquareList24 rooks;
    if (b.m_bPieceSquaresValid) {
        for (int i = 0; i < b.m_nWhiteRooks && i < 2; ++i)
            rooks.AddUnique(b.m_aWhiteRookSquares[i]);
        return rooks;
    }
    for (int square = 0; square < 64; ++square)
        if (b.m_aBoard[square] == WHITE_ROOK)
            rooks.AddUnique(static_cast<BYTE>(square));
    return rooks;
}

// The square of White's queen: the list entry when valid, else the first from a1; 255 for none.
inline BYTE WhiteQueenSquare(const TChessboard& b)
{
    if (b.m_nWhiteQueens == 0)
        return NO_SQUARE;
    if (b.m_bPieceSquaresValid)
        return b.m_byWhiteQueenSquare;
    for (int square = 0; square < 64; ++square)
        if (b.m_aBoard[square] == WHITE_QUEEN)
            return static_cast<BYTE>(square);
    return NO_SQUARE;
}

// The squares of the r-box of the black king (clipped to the board) whose man matches,
// the king's own square left out.
template <class Match>
int CountAroundBlackKing(const TChessboard& b, int radius, Match&& match)
{
    const int bk = b.BlackKingSquare();
    if (bk < 0)
        return 0;
    int count = 0;
    for (int r = SquareRank(bk) - radius; r <= SquareRank(bk) + radius; ++r)
        for (int f = SquareFile(bk) - radius; f <= SquareFile(bk) + radius; ++f)
            if (OnBoard(f, r) && MakeSquare(f, r) != bk && match(b.m_aBoard[MakeSquare(f, r)]))
                ++count;
    return count;
}

inline int CountBlackMenAroundBlackKing(const TChessboard& b, int radius)
{
    return CountAroundBlackKing(b, radius, [](BYTE man) { return IsBlackPiece(man); });
}

} // namespace ffmrules
