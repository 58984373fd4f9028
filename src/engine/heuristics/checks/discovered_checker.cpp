/*
 * Finds the white slider that checks the black king once a white man leaves the line between them,
 * reading the board as it stands before the move.
 */
#include "engine/heuristics/checks/discovered_checker.h"

#include "board/attacks.h"
#include "board/black_checking_moves.h"
#include "board/movegen_partial.h"
#include "board/square_geometry.h"

int FindDiscoveredWhiteChecker(const TChessboard& board, const TMove& move)
{
    const int from = move.from, to = move.to;
    // An en passant capture takes two men off their lines at once, so the walk along a single line
    // below does not fit it.
    if (board.m_aBoard[from] == WHITE_PAWN && SquareFile(from) != SquareFile(to) && board.m_aBoard[to] == PIECE_EMPTY) {
        const BYTE g = GetDiscoveredCheckerOfWhitePawnMove(board, move);
        return g < 64 ? g : -1;
    }
    const int king = board.BlackKingSquare();
    if (king < 0 || !AreAligned(from, king) || !IsPathClear(board.m_aBoard, king, from))
        return -1;
    const int sf = Sign(SquareFile(from) - SquareFile(king)), sr = Sign(SquareRank(from) - SquareRank(king));
    if (IsMoveAlongDirection(move, sf, sr))
        return -1;
    const BYTE slider = (sf == 0 || sr == 0) ? TYPE_ROOK : TYPE_BISHOP;
    // With the king on e8 and the man on e4 the step is (0, -1): the walk tries e3, e2, e1 and
    // returns e1 for a rook there.
    for (int f = SquareFile(from) + sf, r = SquareRank(from) + sr; OnBoard(f, r); f += sf, r += sr) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        if (man == PIECE_EMPTY)
            continue;
        return IsWhitePiece(man) && (PieceType(man) == slider || PieceType(man) == TYPE_QUEEN) ? MakeSquare(f, r) : -1;
    }
    return -1;
}
