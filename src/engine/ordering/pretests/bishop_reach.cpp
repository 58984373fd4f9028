// Reach tests of a bishop towards a square's block and the centre.
#include <algorithm>
#include <cstdlib>

#include "board/legality.h"
#include "board/line_predicates.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "engine/ordering/pretests/bishop_reach.h"

namespace {

// The run of a diagonal is long enough only while the two distances to the
// block's corner differ by at most three: otherwise the diagonal passes it by.
bool HasSlack(int fileDifference, int rankDifference)
{
    return std::abs(std::abs(fileDifference) - std::abs(rankDifference)) <= 3;
}

struct TZone {
    int loFile, hiFile, loRank, hiRank;
};

// Clipping at the board's edge can shrink the block to 4 x 4: centre a1 gives files 0..3 and ranks
// 0..3, while e4 gives files 1..7 and ranks 0..6.
TZone ZoneAround(int centre)
{
    const int cf = SquareFile(centre), cr = SquareRank(centre);
    return {std::max(0, cf - 3), std::min(7, cf + 3), std::max(0, cr - 3), std::min(7, cr + 3)};
}

// How far the coordinate lies outside [low, high].
int DistanceOutside(int x, int low, int high) { return x > high ? x - high : x < low ? low - x : 0; }

} // namespace

bool CanBishopReachZoneAroundSquare(const TChessboard& board, int bishopSquare, int centreSquare)
{
    if (bishopSquare < 0 || bishopSquare >= 64 || centreSquare < 0 || centreSquare >= 64)
        return false;
    const TZone z = ZoneAround(centreSquare);
    const int bf = SquareFile(bishopSquare), br = SquareRank(bishopSquare);
    const int d = std::max(DistanceOutside(bf, z.loFile, z.hiFile), DistanceOutside(br, z.loRank, z.hiRank));
    if (d <= 1)
        return true;
    // A diagonal step changes file and rank by one each, so the block is at least d steps away,
    // and a run of d - 1 squares is asked to be free. With centre a1 and the bishop on g1, d is 3
    // and the slack is |3 - 0| = 3, so f2 and e3 lead to d4, the block's corner. From h1 the slack
    // is 4: that diagonal goes over e4 and misses the block.
    const int n = d - 1;
    const auto ur = [&] { return IsDiagonalRunEmptyUpRight(board, bf, br, n); };
    const auto dr = [&] { return IsDiagonalRunEmptyDownRight(board, bf, br, n); };
    const auto ul = [&] { return IsDiagonalRunEmptyUpLeft(board, bf, br, n); };
    const auto dl = [&] { return IsDiagonalRunEmptyDownLeft(board, bf, br, n); };
    const int toLoFile = bf - z.loFile, toHiFile = bf - z.hiFile, toLoRank = br - z.loRank, toHiRank = br - z.hiRank;
    // Here the files already fit and d is at least 2, so the bishop stands clearly below or above
    // the block. One comparison with the upper rank is therefore enough to choose between the two
    // upward and the two downward diagonals.
    if (bf >= z.loFile + 2 && bf <= z.hiFile - 2) {
        if (br < z.hiRank - 1)
            return (HasSlack(toHiFile, toLoRank) && ur()) || (HasSlack(toLoFile, toLoRank) && ul());
        return (HasSlack(toHiFile, toHiRank) && dr()) || (HasSlack(toLoFile, toHiRank) && dl());
    }
    if (bf >= z.hiFile - 1 && bf > z.loFile + 1) {
        if (br <= z.loRank + 1)
            return HasSlack(toHiFile, toLoRank) && ul();
        if (br >= z.hiRank - 1)
            return HasSlack(toHiFile, toHiRank) && dl();
        return (HasSlack(toHiFile, toHiRank) && ul()) || (HasSlack(toHiFile, toLoRank) && dl());
    }
    if (br <= z.loRank + 1)
        return HasSlack(toLoFile, toLoRank) && ur();
    if (br >= z.hiRank - 1)
        return HasSlack(toLoFile, toHiRank) && dr();
    return (HasSlack(toLoFile, toHiRank) && ur()) || (HasSlack(toLoFile, toLoRank) && dr());
}

bool CanBishopStepTowardsCentre(const TChessboard& board, int bishopSquare)
{
    if (bishopSquare < 0 || bishopSquare >= 64)
        return false;
    const bool bWhite = board.m_aBoard[bishopSquare] == WHITE_BISHOP;
    const int bk = board.BlackKingSquare();
    const int bf = SquareFile(bishopSquare), br = SquareRank(bishopSquare);
    for (const int fo : {-1, 1})
        for (const int ro : {-1, 1}) {
            const int f = bf + fo, r = br + ro;
            if (!OnBoard(f, r))
                continue;
            const int n = MakeSquare(f, r);
            // This comes before the centre, own-man and pin tests, so a square beside the black
            // king counts even at the board's edge, when occupied or when the bishop is pinned.
            if (bk >= 0 && KingDistance(n, bk) == 1)
                return true;
            if (kEdgeDistanceOfLine[f] < 2 || kEdgeDistanceOfLine[r] < 2)
                continue;
            const BYTE man = board.m_aBoard[n];
            // Only the bishop's own men bar the step; an enemy man on the square may be captured.
            if (bWhite ? IsWhitePiece(man) : IsBlackPiece(man))
                continue;
            const bool bPinned =
                bWhite ? IsWhiteMoveBlockedByPin(board, bishopSquare, n) : IsBlackMoveBlockedByPin(board, bishopSquare, n);
            if (!bPinned)
                return true;
        }
    return false;
}
