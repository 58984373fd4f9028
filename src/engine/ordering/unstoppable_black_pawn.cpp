// A black pawn on the second rank whose promotion White cannot stop by
// simple means: the white king is too far and no free white man guards the
// pawn's square or its promotion square.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"

BYTE TChessboard::FindUnstoppableBlackPawn() const
{
    for (int s = 0; s < 16; ++s)
        if (m_aBoard[s] == BLACK_PAWN && IsBlackPawnPromotionUnstoppable(s))
            return static_cast<BYTE>(s);
    return NO_SQUARE;
}

bool TChessboard::IsBlackPawnPromotionUnstoppable(int square) const
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int kf = m_byWhiteKingFile, kr = m_byWhiteKingRank;
    if (std::max(std::abs(f - kf), std::abs(r - kr)) <= 2 && kr < r + 2)
        return false;
    if (m_nWhiteKnights + m_nWhiteRooks + m_nWhiteQueens + m_nWhiteBishops == 0)
        return true;
    BYTE attacker[kMaxAttackListEntries];
    // Knights alone are let through: how far the nearest one stands is not weighed.
    return !FindUnpinnedWhiteAttackerExceptKing(f, 0, attacker) && !FindUnpinnedWhiteAttackerExceptKing(f, 1, attacker);
}
