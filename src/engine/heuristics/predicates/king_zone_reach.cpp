// Whether a black man covers a square next to its own king.
#include "engine/heuristics/predicates/king_zone_reach.h"

#include <algorithm>
#include <cstdlib>

#include "board/square_geometry.h"

namespace {

bool IsNextToOrOn(int f, int r, int kf, int kr) { return std::max(std::abs(f - kf), std::abs(r - kr)) <= 1; }

// From the man's square in steps of (sf, sr): true on reaching a square
// within one step of the king, whatever stands there; false at the first
// occupied square before that, or at the edge.
bool StepsIntoKingZone(const TChessboard& b, int f, int r, int sf, int sr, int kf, int kr)
{
    for (int x = f + sf, y = r + sr; OnBoard(x, y); x += sf, y += sr) {
        if (IsNextToOrOn(x, y, kf, kr))
            return true;
        if (b.m_aBoard[MakeSquare(x, y)] != PIECE_EMPTY)
            return false;
    }
    return false;
}

// Along the man's file (or rank) towards the king's rank (file).
bool WalksLineIntoKingZone(const TChessboard& b, int f, int r, int kf, int kr, bool bAlongFile)
{
    return StepsIntoKingZone(b, f, r, bAlongFile ? 0 : Sign(kf - f), bAlongFile ? Sign(kr - r) : 0, kf, kr);
}

// Along the diagonal that leads from the man towards the king's file and
// rank (none when the man shares the king's file or rank).
bool WalksDiagonallyIntoKingZone(const TChessboard& b, int f, int r, int kf, int kr)
{
    const int sf = Sign(kf - f), sr = Sign(kr - r);
    return sf != 0 && sr != 0 && StepsIntoKingZone(b, f, r, sf, sr, kf, kr);
}

bool RookReachesKingZone(const TChessboard& b, int f, int r, int kf, int kr)
{
    const int df = std::abs(f - kf), dr = std::abs(r - kr);
    if (std::max(df, dr) <= 1)
        return true;
    if (df <= 1 && dr > 1)
        return WalksLineIntoKingZone(b, f, r, kf, kr, true);
    if (dr <= 1 && df > 1)
        return WalksLineIntoKingZone(b, f, r, kf, kr, false);
    return false;
}

bool BishopReachesKingZone(const TChessboard& b, int f, int r, int kf, int kr)
{
    if (f == kf || r == kr)
        return std::max(std::abs(f - kf), std::abs(r - kr)) <= 2;
    return WalksDiagonallyIntoKingZone(b, f, r, kf, kr);
}

} // namespace

bool CanBlackPieceReachBlackKingZone(const TChessboard& board, int file, int rank)
{
    const int king = board.BlackKingSquare();
    if (!OnBoard(file, rank) || king < 0)
        return false;
    const int kf = SquareFile(king), kr = SquareRank(king);
    const int df = std::abs(file - kf), dr = std::abs(rank - kr);
    const BYTE man = board.m_aBoard[MakeSquare(file, rank)];
    if (!IsBlackPiece(man))
        return false;
    switch (PieceType(man)) {
    case TYPE_KNIGHT: return std::max(df, dr) <= 3 && (df <= 2 || dr <= 2);
    case TYPE_ROOK: return RookReachesKingZone(board, file, rank, kf, kr);
    case TYPE_BISHOP: return BishopReachesKingZone(board, file, rank, kf, kr);
    case TYPE_QUEEN:
        return RookReachesKingZone(board, file, rank, kf, kr) || BishopReachesKingZone(board, file, rank, kf, kr);
    default: return false;
    }
}
