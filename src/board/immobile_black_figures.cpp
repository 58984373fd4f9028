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

// STAND-IN: without the king-distance exceptions for bishops: a white knight,
// bishop or rook whose every first step (jump, or first square of each ray)
// is off the board or held by a white man other than the king.
bool TChessboard::IsWhitePieceImmobile(int square) const
{
    if (square < 0 || square > 63)
        return false;
    const BYTE man = m_aBoard[square];
    if (man != WHITE_KNIGHT && man != WHITE_BISHOP && man != WHITE_ROOK)
        return false;
    static constexpr int kJumps[8][2] = {{-1, -2}, {1, -2}, {-2, -1}, {2, -1}, {-2, 1}, {2, 1}, {-1, 2}, {1, 2}};
    static constexpr int kStraight[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    static constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    const int(*steps)[2] = man == WHITE_KNIGHT ? kJumps : man == WHITE_ROOK ? kStraight : kDiagonal;
    const int count = man == WHITE_KNIGHT ? 8 : 4;
    for (int i = 0; i < count; ++i) {
        const int f = SquareFile(square) + steps[i][0], r = SquareRank(square) + steps[i][1];
        if (f < 0 || f > 7 || r < 0 || r > 7)
            continue;
        const BYTE v = m_aBoard[MakeSquare(f, r)];
        if (!IsWhitePiece(v) || v == WHITE_KING)
            return false;
    }
    return true;
}
