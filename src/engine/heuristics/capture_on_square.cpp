#include "board/chessboard.h"

#include <cstdlib>

// STAND-IN: the plain definition (the black king takes an unguarded man next to
// it, or an unpinned black man other than the king attacks the square), until
// the auxiliary sub-searches bring their own test.
bool TChessboard::CanBlackCaptureOnSquare(int file, int rank) const
{
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return false;
    if (m_byBlackKingFile < 8 && std::abs(file - m_byBlackKingFile) <= 1 && std::abs(rank - m_byBlackKingRank) <= 1 &&
        !IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE attacker = 0;
    return FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
}
