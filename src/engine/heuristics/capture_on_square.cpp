#include "board/chessboard.h"

#include <cstdlib>
#include "engine/heuristics/capture_on_square.h"

// STAND-IN: the plain definition (the black king takes an unguarded man next to
// it, or an unpinned black man other than the king attacks the square), until
// the auxiliary sub-searches bring their own test.
bool CanBlackCaptureOnSquare(const TChessboard& board, int file, int rank)
{
    if (file < 0 || file > 7 || rank < 0 || rank > 7)
        return false;
    if (board.m_byBlackKingFile < 8 && std::abs(file - board.m_byBlackKingFile) <= 1 && std::abs(rank - board.m_byBlackKingRank) <= 1 &&
        !board.IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE attacker = 0;
    return board.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
}
