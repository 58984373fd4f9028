// Reference answers for the attack tests, worked out man by man (from each
// man to the squares it attacks, the opposite direction of the code under
// test), and random positions to compare on.
#pragma once

#include <random>
#include <utility>

#include "board/chessboard.h"

namespace testboard {

// Whether the man on s attacks the square t (a king attacks its neighbours).
inline bool ManAttacks(const TChessboard& b, int s, int t)
{
    const BYTE p = b.m_aBoard[s];
    if (p == 0 || s == t)
        return false;
    const bool white = IsWhitePiece(p);
    const BYTE type = PieceType(p) & ~BLACK_PAWN_NO_PUSH;
    const int f = SquareFile(s), r = SquareRank(s);
    const int df = SquareFile(t) - f, dr = SquareRank(t) - r;
    switch (type) {
    case TYPE_KING: return df >= -1 && df <= 1 && dr >= -1 && dr <= 1;
    case TYPE_PAWN: return (df == 1 || df == -1) && dr == (white ? 1 : -1);
    case TYPE_KNIGHT: return df * dr == 2 || df * dr == -2;
    default: break;
    }
    const bool line = df == 0 || dr == 0;
    const bool diagonal = df == dr || df == -dr;
    if (!((line && (type & TYPE_ROOK)) || (diagonal && (type & TYPE_BISHOP))))
        return false;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int k = 1;; ++k) {
        const int sq = MakeSquare(f + k * sf, r + k * sr);
        if (sq == t)
            return true;
        if (b.m_aBoard[sq] != 0)
            return false;
    }
}

// Squares attacked by the men of one colour (own king's square included).
inline void MarkAttackedSquares(const TChessboard& b, bool white, bool withKing, bool attacked[64])
{
    for (int t = 0; t < 64; ++t) {
        attacked[t] = false;
        for (int s = 0; s < 64; ++s) {
            const BYTE p = b.m_aBoard[s];
            if (p == 0 || IsWhitePiece(p) != white || (!withKing && PieceType(p) == TYPE_KING))
                continue;
            if (ManAttacks(b, s, t) || (s == t && PieceType(p) == TYPE_KING))
                attacked[t] = true;
        }
    }
}

// After the man on s goes to t, is its own king exposed to an enemy slider
// on the king's line through s?
inline bool MoveExposesKing(const TChessboard& b, int s, int t)
{
    const BYTE man = b.m_aBoard[s];
    const bool white = IsWhitePiece(man);
    const int k = white ? b.WhiteKingSquare() : b.BlackKingSquare();
    const int df = SquareFile(s) - SquareFile(k), dr = SquareRank(s) - SquareRank(k);
    if (k < 0 || k == t || !(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    // The man must be the first one seen from its king on that line.
    const int step = ((dr > 0) - (dr < 0)) * 8 + ((df > 0) - (df < 0));
    for (int sq = k + step; sq != s; sq += step)
        if (b.m_aBoard[sq] != 0)
            return false;
    BYTE after[64];
    for (int i = 0; i < 64; ++i)
        after[i] = b.m_aBoard[i];
    after[s] = 0;
    after[t] = man;
    const int sf = (df > 0) - (df < 0), sr = (dr > 0) - (dr < 0);
    for (int f = SquareFile(k) + sf, r = SquareRank(k) + sr; f >= 0 && f < 8 && r >= 0 && r < 8; f += sf, r += sr) {
        const BYTE p = after[MakeSquare(f, r)];
        if (p == 0)
            continue;
        const BYTE need = (sf == 0 || sr == 0) ? TYPE_ROOK : TYPE_BISHOP;
        return IsWhitePiece(p) != white && PieceType(p) != TYPE_KNIGHT && (p & need) == need;
    }
    return false;
}

// Kings and up to 16 further men on random squares; lists valid when they
// can hold every white queen, rook, bishop and knight.
inline TChessboard RandomPosition(std::mt19937& rng, int maxExtra = 16)
{
    static constexpr BYTE kMen[] = {WHITE_PAWN, WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN,
                                    BLACK_PAWN, BLACK_PAWN | BLACK_PAWN_NO_PUSH, BLACK_KNIGHT, BLACK_BISHOP,
                                    BLACK_ROOK, BLACK_QUEEN, BLACK_PAWN};
    TChessboard b;
    b.m_bPieceSquaresValid = 1;
    std::uniform_int_distribution<int> square(0, 63), man(0, sizeof kMen - 1), extra(0, maxExtra);
    const int wk = square(rng);
    int bk;
    do
        bk = square(rng);
    while (bk == wk);
    b.PutPiece(wk, WHITE_KING);
    b.PutPiece(bk, BLACK_KING);
    for (int n = extra(rng); n > 0; --n) {
        const int s = square(rng);
        const BYTE p = kMen[man(rng)];
        if (b.m_aBoard[s] == 0 && !(PieceType(p) == TYPE_PAWN && (s < 8 || s >= 56)))
            b.PutPiece(s, p);
    }
    if (b.m_nWhiteQueens > 1 || b.m_nWhiteRooks > 2 || b.m_nWhiteBishops > 2 || b.m_nWhiteKnights > 2)
        b.m_bPieceSquaresValid = 0;
    return b;
}

} // namespace testboard
