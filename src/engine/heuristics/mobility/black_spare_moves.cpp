#include "engine/heuristics/mobility/black_spare_moves.h"

#include "board/square_geometry.h"

namespace {

// Directions with the file offset outermost, -1 to +1.
constexpr int kStraight[4][2] = {{-1, 0}, {0, -1}, {0, 1}, {1, 0}};
// The rook's first steps: along the rank first, then along the file.
constexpr int kRookFirstSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kDiagonal[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
constexpr int kAround[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

bool IsFreeForBlack(const TChessboard& b, int f, int r) { return OnBoard(f, r) && !IsBlackPiece(b.m_aBoard[MakeSquare(f, r)]); }

// The man on (f, r) shares a rank, file or diagonal with its king.
bool SharesLineWithKing(const TChessboard& b, int f, int r)
{
    const int king = b.BlackKingSquare();
    return king >= 0 && AreAligned(MakeSquare(f, r), king);
}

// A step of the man on (f, r) to (tf, tr) stays on its line to the king, the
// man shares no line with the king, or it is not pinned.
bool IsPinSafeTarget(const TChessboard& b, int f, int r, int tf, int tr)
{
    if (!SharesLineWithKing(b, f, r))
        return true;
    const int kf = b.m_byBlackKingFile, kr = b.m_byBlackKingRank;
    if ((f - tf) * (r - kr) == (r - tr) * (f - kf))
        return true;
    return !b.IsPinnedToBlackKing(f, r);
}

template <int N>
bool HasSecondStep(const TChessboard& b, int f, int r, int nf, int nr, const int (&directions)[N][2])
{
    const int dx = nf - f, dy = nr - r;
    for (const auto& d : directions)
        if ((d[0] != dx || d[1] != dy) && IsFreeForBlack(b, f + d[0], r + d[1]) && IsPinSafeTarget(b, f, r, f + d[0], r + d[1]))
            return true;
    for (const auto& d : directions)
        if ((d[0] != -dx || d[1] != -dy) && IsFreeForBlack(b, nf + d[0], nr + d[1]) &&
            IsPinSafeTarget(b, f, r, nf + d[0], nr + d[1]))
            return true;
    return false;
}

// The queen's twin of the rook and bishop second-step tests, over all eight
// directions.
bool HasBlackQueenSecondStep(const TChessboard& b, int f, int r, int nf, int nr)
{
    return HasSecondStep(b, f, r, nf, nr, kAround);
}

template <int N, class SecondStep>
bool CanMoveTwice(const TChessboard& b, int f, int r, const int (&directions)[N][2], SecondStep second)
{
    if (!OnBoard(f, r))
        return false;
    for (const auto& d : directions) {
        const int tf = f + d[0], tr = r + d[1];
        if (IsFreeForBlack(b, tf, tr) && IsPinSafeTarget(b, f, r, tf, tr) && second(b, f, r, tf, tr))
            return true;
    }
    return false;
}

} // namespace

bool HasBlackRookSecondStep(const TChessboard& board, int file, int rank, int newFile, int newRank)
{
    return HasSecondStep(board, file, rank, newFile, newRank, kStraight);
}

bool HasBlackBishopSecondStep(const TChessboard& board, int file, int rank, int newFile, int newRank)
{
    return HasSecondStep(board, file, rank, newFile, newRank, kDiagonal);
}

bool CanBlackRookMoveTwice(const TChessboard& board, int file, int rank)
{
    return CanMoveTwice(board, file, rank, kRookFirstSteps, HasBlackRookSecondStep);
}

bool CanBlackBishopMoveTwice(const TChessboard& board, int file, int rank)
{
    return CanMoveTwice(board, file, rank, kDiagonal, HasBlackBishopSecondStep);
}

bool CanBlackQueenMoveTwice(const TChessboard& board, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    // The first admissible step decides: the second-step test accepts every
    // other admissible step from the queen's square as well.
    for (const auto& d : kAround) {
        const int tf = file + d[0], tr = rank + d[1];
        if (IsFreeForBlack(board, tf, tr) && IsPinSafeTarget(board, file, rank, tf, tr))
            return HasBlackQueenSecondStep(board, file, rank, tf, tr);
    }
    return false;
}
