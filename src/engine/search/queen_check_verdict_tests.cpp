// Tests of the heuristic verdict about a black queen that just moved.
#include "board/chessboard.h"

// STAND-IN: a white man attacks the square the black queen moved to (pins and
// recaptures not weighed), until the heuristic verdict's own test is built.
bool TChessboard::IsMovedBlackQueenCapturable() const
{
    const int to = m_LastMove.to;
    return to < 64 && m_aBoard[to] == BLACK_QUEEN && IsSquareAttackedByWhite(SquareFile(to), SquareRank(to));
}

// STAND-IN: the queen-and-pawn corner pattern is never recognised, so every
// repeated queen check gets the capture test, until the verdict's test is built.
bool TChessboard::IsQueenPawnCornerPattern() const { return false; }
