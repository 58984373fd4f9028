// Whether a blocking figure that can only reach a square next to its home
// could go on from there (CanBlockingFigureLeaveHomeZone).
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/blocking_figures.h"

namespace {

bool IsFreeOfBlackMan(const TChessboard& position, int file, int rank)
{
    return OnBoard(file, rank) && !IsBlackPiece(position.m_aBoard[MakeSquare(file, rank)]);
}

} // namespace

bool CanBlockingFigureLeaveHomeZone(const TChessboard& board, int home, int square, BYTE piece, int fileStep, int rankStep)
{
    const int f = SquareFile(square);
    const int r = SquareRank(square);
    switch (piece) {
    case BLACK_BISHOP:
        // The two diagonal neighbours across the line of travel.
        return IsFreeOfBlackMan(board, f - fileStep, r + rankStep) || IsFreeOfBlackMan(board, f + fileStep, r - rankStep);
    case BLACK_ROOK:
        if (rankStep == 0)
            return IsFreeOfBlackMan(board, f, r - 1) || IsFreeOfBlackMan(board, f, r + 1);
        return IsFreeOfBlackMan(board, f - 1, r) || IsFreeOfBlackMan(board, f + 1, r);
    case BLACK_QUEEN:
        return AnyNeighbour(f, r, [&](int nf, int nr) {
            if (IsBlackPiece(board.m_aBoard[MakeSquare(nf, nr)]))
                return IsFreeOfBlackMan(board, 2 * nf - f, 2 * nr - r);
            return KingDistance(MakeSquare(nf, nr), home) >= 2;
        });
    default:
        return false;
    }
}
