// Small steps the position predicates share.
#pragma once

#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/black_king_box.h"

// The black king's flight squares with the king lifted from its square, so
// that it casts no shadow on the squares behind it.
inline BYTE CountBlackKingFlightSquaresLifted(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    if (king < 0)
        return 0;
    TChessboard lifted = position;
    lifted.m_aBoard[king] = PIECE_EMPTY;
    return CountBlackKingFlightSquares(lifted);
}

// The same count kept to the squares away from the edge (files b-g, ranks 2-7).
inline BYTE CountBlackKingInnerFlightSquaresLifted(const TChessboard& position)
{
    const int king = position.BlackKingSquare();
    if (king < 0)
        return 0;
    TChessboard lifted = position;
    lifted.m_aBoard[king] = PIECE_EMPTY;
    BYTE free = 0;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        free += f >= 1 && f <= 6 && r >= 1 && r <= 6 && !IsBlackPiece(lifted.m_aBoard[MakeSquare(f, r)]) &&
                !lifted.IsSquareAttackedByWhite(f, r);
        return false;
    });
    return free;
}

// Material of one side: pawn 1, bishop and knight 3, rook 5, queen 9.
inline int WhiteMaterialScore(const TChessboard& p)
{
    return p.m_nWhitePawns + 3 * (p.m_nWhiteBishops + p.m_nWhiteKnights) + 5 * p.m_nWhiteRooks + 9 * p.m_nWhiteQueens;
}
inline int BlackMaterialScore(const TChessboard& p)
{
    return p.m_nBlackPawns + 3 * (p.m_nBlackBishops + p.m_nBlackKnights) + 5 * p.m_nBlackRooks + 9 * p.m_nBlackQueens;
}
