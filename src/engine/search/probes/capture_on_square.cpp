/*
 * Judges the standing position without playing a move, trying the king's own capture first and
 * then the unpinned attacks of the other black men.
 */
#include "engine/search/probes/capture_on_square.h"

#include "board/square_geometry.h"

bool CanBlackCaptureOnSquare(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    const int king = board.BlackKingSquare();
    if (king >= 0 && KingDistance(king, MakeSquare(file, rank)) <= 1 && !board.IsSquareAttackedByWhite(file, rank))
        return true;
    BYTE attacker = 0;
    return board.FindUnpinnedBlackAttackerExceptKing(file, rank, &attacker);
}
