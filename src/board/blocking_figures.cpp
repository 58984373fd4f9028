// Whether a blocking figure that can only reach a square next to its home
// could go on from there (TChessboard::CanBlockingFigureLeaveHomeZone).
#include "board/chessboard.h"
#include "board/square_geometry.h"

namespace {

bool IsFreeOfBlackMan(const TChessboard& position, int file, int rank)
{
    return OnBoard(file, rank) && !IsBlackPiece(position.m_aBoard[MakeSquare(file, rank)]);
}

} // namespace

bool TChessboard::CanBlockingFigureLeaveHomeZone(int home, int square, BYTE piece, int fileStep, int rankStep) const
{
    const int f = SquareFile(square);
    const int r = SquareRank(square);
    switch (piece) {
    case BLACK_BISHOP:
        // The two diagonal neighbours across the line of travel.
        return IsFreeOfBlackMan(*this, f - fileStep, r + rankStep) || IsFreeOfBlackMan(*this, f + fileStep, r - rankStep);
    case BLACK_ROOK:
        if (rankStep == 0)
            return IsFreeOfBlackMan(*this, f, r - 1) || IsFreeOfBlackMan(*this, f, r + 1);
        return IsFreeOfBlackMan(*this, f - 1, r) || IsFreeOfBlackMan(*this, f + 1, r);
    case BLACK_QUEEN:
        return AnyNeighbour(f, r, [&](int nf, int nr) {
            if (IsBlackPiece(m_aBoard[MakeSquare(nf, nr)]))
                return IsFreeOfBlackMan(*this, 2 * nf - f, 2 * nr - r);
            return KingDistance(MakeSquare(nf, nr), home) >= 2;
        });
    default:
        return false;
    }
}
