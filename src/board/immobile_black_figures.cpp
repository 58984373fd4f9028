// Tests of black figures that cannot move now (members declared in board/chessboard.h).
#include "board/chessboard.h"
#include "board/square_lists.h"

// STAND-IN: the test with both options off (the queen's square goes to the
// visited list; every neighbour on the board holds a black man other than the
// king) whatever the options, until the immobility tests are built.
bool TChessboard::IsBlackQueenBlockedNow(int file, int rank, TSquareList24& visited, TSquareList24&, bool, bool) const
{
    visited.AddUnique(static_cast<BYTE>(MakeSquare(file, rank)));
    for (int df = -1; df <= 1; ++df)
        for (int dr = -1; dr <= 1; ++dr) {
            const int f = file + df;
            const int r = rank + dr;
            if ((df == 0 && dr == 0) || f < 0 || f > 7 || r < 0 || r > 7)
                continue;
            const BYTE piece = m_aBoard[MakeSquare(f, r)];
            if (!IsBlackPiece(piece) || piece == BLACK_KING)
                return false;
        }
    return true;
}
