// Material of a position: sums of its piece counters, and the number of men
// found on the squares. The counters are kept by every operation that changes
// a square, so the sums need no scan.
#pragma once

#include "board/chessboard.h"

// Queens, rooks, bishops and knights of one side.
constexpr int WhiteOfficers(const TChessboard& p)
{
    return p.m_nWhiteQueens + p.m_nWhiteRooks + p.m_nWhiteBishops + p.m_nWhiteKnights;
}
constexpr int BlackOfficers(const TChessboard& p)
{
    return p.m_nBlackQueens + p.m_nBlackRooks + p.m_nBlackBishops + p.m_nBlackKnights;
}
// Queens and rooks of White.
constexpr int WhiteHeavyPieces(const TChessboard& p) { return p.m_nWhiteQueens + p.m_nWhiteRooks; }
constexpr int AllOfficers(const TChessboard& p) { return WhiteOfficers(p) + BlackOfficers(p); }

// Material by the counters: queen 9, rook 5, bishop and knight 3, pawn 1.
constexpr int MaterialValue(int queens, int rooks, int bishops, int knights, int pawns)
{
    return 9 * queens + 5 * rooks + 3 * (bishops + knights) + pawns;
}
constexpr int WhiteMaterial(const TChessboard& p)
{
    return MaterialValue(p.m_nWhiteQueens, p.m_nWhiteRooks, p.m_nWhiteBishops, p.m_nWhiteKnights, p.m_nWhitePawns);
}
constexpr int BlackMaterial(const TChessboard& p)
{
    return MaterialValue(p.m_nBlackQueens, p.m_nBlackRooks, p.m_nBlackBishops, p.m_nBlackKnights, p.m_nBlackPawns);
}

// Number of men other than the kings, from the piece counters.
constexpr int CountNonKingMen(const TChessboard& p) { return AllOfficers(p) + p.m_nWhitePawns + p.m_nBlackPawns; }

// The position's last move took a man (a pass never does; en passant is not seen).
constexpr bool LastMoveCaptured(const TChessboard& p)
{
    return p.m_pParent != nullptr && !p.m_LastMove.IsNull() && p.m_pParent->m_aBoard[p.m_LastMove.to] != PIECE_EMPTY;
}

// Number of men on the squares, kings included.
constexpr int CountMenOnBoard(const TChessboard& p)
{
    int men = 0;
    for (BYTE square : p.m_aBoard)
        men += square != PIECE_EMPTY;
    return men;
}
