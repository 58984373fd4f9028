// Check information of both kings and the left-right mirror of a position
// (members of TChessboard, declared in chessboard.h).
#pragma once

#include "board/chessboard.h"

// Square of the left-right mirror of a square (file a <-> h, rank kept).
constexpr int MirrorSquareFile(int sq) { return (sq & 0xF8) + 7 - (sq & 7); }

// Whether a side's king stands in check, by the checker the record keeps
// (a square, or DOUBLE_CHECK); valid wherever the checkers are kept current.
constexpr bool IsWhiteInCheck(const TChessboard& p) { return p.m_chWhiteKingChecker != NO_CHECKER; }
constexpr bool IsBlackInCheck(const TChessboard& p) { return p.m_chBlackKingChecker != NO_CHECKER; }
// After a pass (a null last move): the square of the man that checked the
// side's king in the position before it, or -1 (none, double check, no pass).
constexpr int CheckerBeforePass(const TChessboard& p, bool bWhiteKing)
{
    if (p.m_pParent == nullptr || !p.m_LastMove.IsNull())
        return -1;
    const signed char checker = bWhiteKing ? p.m_pParent->m_chWhiteKingChecker : p.m_pParent->m_chBlackKingChecker;
    return checker >= 0 && checker < 64 ? checker : -1;
}
