// A black pawn on the second rank whose promotion White cannot stop by
// simple means: the white king is too far and no free white man guards the
// pawn's square or its promotion square.
#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "engine/ordering/reply_predicates/unstoppable_black_pawn.h"

BYTE FindUnstoppableBlackPawn(const TChessboard& board)
{
    for (int s = 0; s < 16; ++s)
        // The promotion weighed is the push, which a marked pawn may not make.
        if (board.m_aBoard[s] == BLACK_PAWN && IsBlackPawnPromotionUnstoppable(board, s))
            return static_cast<BYTE>(s);
    return NO_SQUARE;
}

bool IsBlackPawnPromotionUnstoppable(const TChessboard& board, int square)
{
    const int f = SquareFile(square), r = SquareRank(square);
    const int kf = board.m_byWhiteKingFile, kr = board.m_byWhiteKingRank;
    if (std::max(std::abs(f - kf), std::abs(r - kr)) <= 2 && kr < r + 2)
        return false;
    if (board.m_nWhiteKnights + board.m_nWhiteRooks + board.m_nWhiteQueens + board.m_nWhiteBishops == 0)
        return true;
    BYTE attacker[kMaxAttackListEntries];
    // Knights alone are let through: how far the nearest one stands is not weighed.
    return !board.FindUnpinnedWhiteAttackerExceptKing(f, 0, attacker) && !board.FindUnpinnedWhiteAttackerExceptKing(f, 1, attacker);
}
