// Whether a blocking figure that can only reach a square next to its home
// could go on from there (CanBlockingFigureLeaveHomeZone).
#include "board/chessboard.h"
#include "board/square_geometry.h"
#include "board/blocking_figures.h"
#include "board/square_lists.h"

namespace {

// Off-board coordinates count as not free, so callers may pass neighbours beyond the edge. A white
// man counts as free because it can be taken.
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
    // Arriving on e7 by steps -1, -1, the bishop is tested for f6 and d8.
    case BLACK_BISHOP:
        // The two diagonal neighbours across the line of travel.
        return IsFreeOfBlackMan(board, f - fileStep, r + rankStep) || IsFreeOfBlackMan(board, f + fileStep, r - rankStep);
    case BLACK_ROOK:
        // A rook that came along a rank is tested up and down, otherwise sideways.
        if (rankStep == 0)
            return IsFreeOfBlackMan(board, f, r - 1) || IsFreeOfBlackMan(board, f, r + 1);
        return IsFreeOfBlackMan(board, f - 1, r) || IsFreeOfBlackMan(board, f + 1, r);
    case BLACK_QUEEN:
        // A neighbour held by a black man is judged by the square behind it: from e7 over f6 that
        // is g5. Any other neighbour must lie at least two king steps from home.
        return AnyNeighbour(f, r, [&](int nf, int nr) {
            if (IsBlackPiece(board.m_aBoard[MakeSquare(nf, nr)]))
                return IsFreeOfBlackMan(board, 2 * nf - f, 2 * nr - r);
            return KingDistance(MakeSquare(nf, nr), home) >= 2;
        });
    default:
        return false;
    }
}

// An on-board square enters listA even when the answer is false.
bool AreAllNeighboursBlocked(TChessboard& board, int file, int rank, TSquareList24& listA, TSquareList24& listB, BYTE bKingCounts,
                             BYTE bQueenTest, TQueenStillBlockedTest queenTest)
{
    if (!OnBoard(file, rank))
        return false;
    listA.AddUnique(static_cast<BYTE>(MakeSquare(file, rank)));
    bool blocked = true;
    AnyNeighbour(file, rank, [&](int f, int r) {
        const BYTE man = board.m_aBoard[MakeSquare(f, r)];
        const bool open = !IsBlackPiece(man) || (man == BLACK_KING && bKingCounts == 0);
        // The test gets the centre square, not the open neighbour.
        if (open && !(bQueenTest != 0 && queenTest != nullptr && queenTest(board, file, rank, listA, listB)))
            blocked = false;
        return !blocked;
    });
    return blocked;
}
