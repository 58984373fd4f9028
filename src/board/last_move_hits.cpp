// Whether the last white move hits a black queen: the moved man attacks it,
// or leaving its square opened a line from a white slider behind to the queen.
#include "board/last_move_hits.h"

#include "board/capture_safety.h"
#include "board/square_geometry.h"

namespace {

// Beyond `from`, seen from the queen, the first man is a white slider that
// moves along that line.
bool IsUncoveredByLeaving(const TChessboard& b, int queen, int from)
{
    if (!AreAligned(queen, from) || !IsPathClear(b.m_aBoard, queen, from))
        return false;
    const int df = Sign(SquareFile(from) - SquareFile(queen)), dr = Sign(SquareRank(from) - SquareRank(queen));
    const bool bStraight = df == 0 || dr == 0;
    for (int f = SquareFile(from) + df, r = SquareRank(from) + dr; OnBoard(f, r); f += df, r += dr) {
        const BYTE man = b.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        return man == WHITE_QUEEN || man == (bStraight ? WHITE_ROOK : WHITE_BISHOP);
    }
    return false;
}

} // namespace

bool IsBlackQueenHitByLastWhiteMove(const TChessboard& board)
{
    const int from = board.m_LastMove.from, to = board.m_LastMove.to;
    if (from > 63 || to > 63 || from == to || !IsWhitePiece(board.m_aBoard[to]))
        return false;
    for (int s = 0; s < 64; ++s)
        if (board.m_aBoard[s] == BLACK_QUEEN && (DoesPieceAttackSquare(board, s, to) || IsUncoveredByLeaving(board, s, from)))
            return true;
    return false;
}
