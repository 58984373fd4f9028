// Capture and safety tests of the position record (members declared in
// board/chessboard.h).
#include "board/chessboard.h"
#include "board/move_list.h"

#include <cstdlib>

// STAND-IN: White has a legal move onto the square of the man that just moved
// (an en passant capture is not looked for), until the capture and safety
// tests of the position record are built.
bool TChessboard::IsLastMovedPieceCapturable() const
{
    if (m_LastMove.IsNull() || !IsBlackPiece(m_aBoard[m_LastMove.to]))
        return false;
    TMove moves[kMaxMovesOntoSquare];
    return GenerateLegalWhiteMovesOntoSquare(m_LastMove.to, moves) != 0;
}

// STAND-IN: Black's only queen stands on a diagonal through the last move's
// from-square and White has a legal move onto it, until the capture and
// safety tests of the position record are built.
bool TChessboard::IsCapturableBlackQueenOnLastFromDiagonal() const
{
    if (m_nBlackQueens != 1)
        return false;
    const int from = m_LastMove.from;
    for (int square = 0; square < 64; ++square) {
        if (m_aBoard[square] != BLACK_QUEEN)
            continue;
        if (square == from ||
            std::abs(SquareFile(square) - SquareFile(from)) != std::abs(SquareRank(square) - SquareRank(from)))
            return false;
        TMove moves[kMaxMovesOntoSquare];
        return GenerateLegalWhiteMovesOntoSquare(square, moves) != 0;
    }
    return false;
}

// STAND-IN: answers false (no black pawn counts as firmly protected, so the
// rook walks that ask stop there) until the pawn tests of the board queries
// are built.
bool TChessboard::IsBlackPawnFirmlyProtected(int, int) const { return false; }
