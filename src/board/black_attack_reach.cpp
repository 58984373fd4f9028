// Can Black bring an attack onto a square with one move (member declared in
// board/chessboard.h).
#include "board/legality.h"
#include "board/move_list.h"
#include "board/square_geometry.h"

// STAND-IN: every pseudo-legal move of a black man not on the square that the
// pin rule lets pass, played on a copy: the man, promoted when it promotes,
// then bears on the square. Uncovered lines are not counted.
bool TChessboard::CanBlackAttackSquareInOneMove(int file, int rank) const
{
    if (!OnBoard(file, rank))
        return false;
    const int target = MakeSquare(file, rank);
    for (int square = 0; square < 64; ++square) {
        if (!IsBlackPiece(m_aBoard[square]) || square == target)
            continue;
        TMove moves[kMaxMovesPerMan];
        const BYTE count = GenerateBlackPieceMoves(square, moves);
        for (BYTE i = 0; i < count; ++i) {
            const TMove& m = moves[i];
            if (m.to == target || (m_aBoard[square] != BLACK_KING && IsBlackMoveBlockedByPin(*this, m.from, m.to)))
                continue;
            TChessboard board = *this;
            board.m_aBoard[m.from] = PIECE_EMPTY;
            board.m_aBoard[m.to] = m.Promotion() != 0 ? static_cast<BYTE>(COLOR_BLACK | m.Promotion()) : m_aBoard[square];
            if (board.DoesPieceAttackSquare(target, m.to))
                return true;
        }
    }
    return false;
}
