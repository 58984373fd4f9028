#include "engine/heuristics/king_zone/evaluation_counts.h"

#include <algorithm>
#include <cstdlib>

#include "board/square_geometry.h"

namespace {

struct TKingSide {
    int file;
    int rank;
};

// The squares of a line from the second one beyond `from` toward `to`, up to
// but not including the square next to `to`, are empty. `along` reads the
// square of the line at a coordinate.
template <class Along>
bool IsLineOpenUpToNeighbour(int from, int to, Along along)
{
    const int step = Sign(to - from);
    for (int x = from + 2 * step; x != to - step && Sign(to - step - x) == step; x += step)
        if (along(x) != PIECE_EMPTY)
            return false;
    return true;
}

// A rook or queen on (g, h) reaches the king's neighbourhood along its file or,
// failing that, along its rank.
bool HasStraightApproach(const TChessboard& b, int g, int h, TKingSide k)
{
    if (std::abs(g - k.file) <= 1) {
        if (std::abs(h - k.rank) <= 2)
            return true;
        if (IsLineOpenUpToNeighbour(h, k.rank, [&](int r) { return b.m_aBoard[MakeSquare(g, r)]; }))
            return true;
    }
    if (std::abs(h - k.rank) <= 1) {
        if (std::abs(g - k.file) < 3)
            return true;
        return IsLineOpenUpToNeighbour(g, k.file, [&](int f) { return b.m_aBoard[MakeSquare(f, h)]; });
    }
    return false;
}

// A queen on (g, h) reaches a square next to the king along a diagonal over
// empty squares.
bool HasDiagonalApproach(const TChessboard& b, int g, int h, TKingSide k)
{
    const int df = k.file - g, dr = k.rank - h;
    if (std::max(std::abs(df), std::abs(dr)) <= 2)
        return true;
    if (std::abs(std::abs(df) - std::abs(dr)) > 2)
        return false;
    const int sf = Sign(df), sr = Sign(dr);
    for (int f = g + sf, r = h + sr; OnBoard(f, r); f += sf, r += sr) {
        if (b.m_aBoard[MakeSquare(f, r)] != PIECE_EMPTY)
            return false;
        if (std::max(std::abs(k.file - f), std::abs(k.rank - r)) <= 1)
            return true;
    }
    return false;
}

// The squares of the white men of one kind: the listed ones while the lists
// are valid, else every square holding one.
int CollectSquares(const TChessboard& b, BYTE piece, int (&out)[10])
{
    int n = 0;
    if (b.m_bPieceSquaresValid) {
        if (piece == WHITE_ROOK) {
            for (int i = 0; i < std::min<int>(b.m_nWhiteRooks, 2); ++i)
                out[n++] = b.m_aWhiteRookSquares[i];
        } else if (b.m_nWhiteQueens > 0) {
            out[n++] = b.m_byWhiteQueenSquare;
        }
        return n;
    }
    for (int s = 0; s < 64 && n < 10; ++s)
        if (b.m_aBoard[s] == piece)
            out[n++] = s;
    return n;
}

} // namespace

BYTE CountWhiteMajorsOnBlackKingLines(const TChessboard& board)
{
    if (board.m_nWhiteRooks == 0 && board.m_nWhiteQueens == 0)
        return 0;
    const int king = board.BlackKingSquare();
    if (king < 0)
        return 0;
    const TKingSide k{SquareFile(king), SquareRank(king)};
    int rooks[10], queens[10];
    const int nRooks = CollectSquares(board, WHITE_ROOK, rooks);
    const int nQueens = CollectSquares(board, WHITE_QUEEN, queens);
    int count = 0;
    for (int i = 0; i < nRooks; ++i)
        count += HasStraightApproach(board, SquareFile(rooks[i]), SquareRank(rooks[i]), k);
    for (int i = 0; i < nQueens; ++i)
        count += HasStraightApproach(board, SquareFile(queens[i]), SquareRank(queens[i]), k);
    for (int i = 0; i < nQueens; ++i)
        count += HasDiagonalApproach(board, SquareFile(queens[i]), SquareRank(queens[i]), k);
    return static_cast<BYTE>(count);
}
