// Pins, men frozen by a pin, first men on a ray and the null-move probes
// (members of TChessboard, declared in chessboard.h), with the pin-rule
// shortcut that decides whether a pin test is needed at all.
#pragma once

#include "board/chessboard.h"

// Whether a man on s, moving to (or attacking) t, could be held by a pin
// against its king on k: s shares a line with k; a man on an edge can only be
// pinned along that edge, with the king on it (no pinner fits beyond the
// edge); and t leaves the line through k and s. Only then is the pin test
// worth asking.
constexpr bool CanPinMatter(int s, int t, int k, bool kingOnEdge)
{
    const int sf = SquareFile(s), sr = SquareRank(s), kf = SquareFile(k), kr = SquareRank(k);
    const int df = sf - kf, dr = sr - kr;
    if (s == k || !(df == 0 || dr == 0 || df == dr || df == -dr))
        return false;
    if (sf == 0 || sf == 7 || sr == 0 || sr == 7) {
        if (!kingOnEdge)
            return false;
        if (!((sf == kf && (sf == 0 || sf == 7)) || (sr == kr && (sr == 0 || sr == 7))))
            return false;
    }
    const int tf = SquareFile(t), tr = SquareRank(t);
    return (sf - tf) * (sr - kr) != (sr - tr) * (sf - kf);
}

constexpr bool IsWhiteKingOnEdge(const TChessboard& b)
{
    return b.m_byWhiteKingFile == 0 || b.m_byWhiteKingFile == 7 || b.m_byWhiteKingRank == 0 || b.m_byWhiteKingRank == 7;
}

// The white line piece on the square shares a line with the black king it
// moves along, and the first man on the way is a black man other than a pawn
// or a slider of the piece's kind on that line, with the rest of the way to
// the king empty: that man is pinned.
bool DoesWhitePiecePinToBlackKing(const TChessboard& board, int square);
