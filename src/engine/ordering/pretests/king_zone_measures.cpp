// King-zone and geometry measures of the white-move pre-evaluation.
#include "engine/ordering/pretests/king_zone_measures.h"

#include <algorithm>
#include <cstdlib>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/position_flags.h"
#include "board/position_restore.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/routes/diagonal_routes.h"
#include "board/pin_lines.h"
#include "engine/search/search_context.h"

namespace {

// The value 255 also serves SquareAlongEdge as "no answer". It isn't zero, so a caller must
// compare with 1 rather than test for truth.
enum : BYTE { EDGE_SIDE_RANK_1 = 0, EDGE_SIDE_FILE_A = 1, EDGE_SIDE_RANK_8 = 2, EDGE_SIDE_FILE_H = 3, EDGE_SIDE_NONE = 255 };

// Measures the separation along the king's edge only: ranks for a side file, files for the first
// or last rank. With the black king on h5 and the square c2 the ranks 4 and 1 differ by 3, so the
// result is 1 for a reach of 2 and of 3; how far the files are apart doesn't matter.
BYTE SquareAlongEdge(const TChessboard& p, int square, int reach)
{
    const BYTE side = GetBlackKingEdgeSide(p);
    if (side == EDGE_SIDE_NONE || square < 0 || square >= 64)
        return EDGE_SIDE_NONE;
    const bool bFileSide = side == EDGE_SIDE_FILE_A || side == EDGE_SIDE_FILE_H;
    const int difference = bFileSide ? SquareRank(square) - p.m_byBlackKingRank : SquareFile(square) - p.m_byBlackKingFile;
    return std::abs(difference) >= reach ? 1 : 0;
}

// Sums one attack list over the squares next to the black king.
template <class List>
int SumAroundBlackKing(const TChessboard& p, List list)
{
    const int king = p.BlackKingSquare();
    if (king < 0)
        return 0;
    int sum = 0;
    // The callback returns false on each square so that no neighbour ends the walk early. The
    // listed men are dropped and only their number is added, so a man bearing on three of the
    // squares counts three times.
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        BYTE attackers[kMaxAttackListEntries];
        sum += (p.*list)(f, r, attackers);
        return false;
    });
    return sum;
}

} // namespace

// Names the edge for a king standing on it or one step inside it; further in there is no side.
BYTE GetBlackKingEdgeSide(const TChessboard& position)
{
    const int kf = position.m_byBlackKingFile, kr = position.m_byBlackKingRank;
    // File and rank are bytes, so the marker for a missing king (255) is caught by the upper bound
    // alone.
    if (kf > 7 || kr > 7)
        return EDGE_SIDE_NONE;
    switch (BlackKingEdgeDistance(position)) {
    case 0:
        // A corner belongs to two edges, so neither is chosen. The squares b2, g2, b7 and g7 are
        // treated alike one step further in.
        if ((kf == 0 || kf == 7) && (kr == 0 || kr == 7))
            return EDGE_SIDE_NONE;
        if (kf == 0)
            return EDGE_SIDE_FILE_A;
        if (kf == 7)
            return EDGE_SIDE_FILE_H;
        // The side files have been dealt with above, so at distance 0 the king can only be on the
        // first or last rank here.
        return kr == 7 ? EDGE_SIDE_RANK_8 : EDGE_SIDE_RANK_1;
    case 1:
        if ((kf == 1 || kf == 6) && (kr == 1 || kr == 6))
            return EDGE_SIDE_NONE;
        // A king on g5 has file 6 and edge distance 1, so it counts as being at the h-file.
        if (kf == 1)
            return EDGE_SIDE_FILE_A;
        if (kf == 6)
            return EDGE_SIDE_FILE_H;
        return kr == 1 ? EDGE_SIDE_RANK_1 : EDGE_SIDE_RANK_8;
    default: return EDGE_SIDE_NONE;
    }
}

// A difference of exactly 2 along the edge gives 1 here and 0 in the test with reach 3.
BYTE IsSquareOffBlackKingAlongEdge(const TChessboard& position, int square) { return SquareAlongEdge(position, square, 2); }

BYTE IsSquareFarFromBlackKingAlongEdge(const TChessboard& position, int square) { return SquareAlongEdge(position, square, 3); }

int CountWhiteAttacksOnBlackKingField(const TChessboard& position)
{
    return SumAroundBlackKing(position, &TChessboard::ListUnpinnedWhiteAttackersWithXRays);
}

BYTE CountAllWhiteAttacksAroundBlackKing(const TChessboard& position)
{
    // At most eight squares are summed, so the cast keeps the value unless the lists average 32
    // entries or more.
    return static_cast<BYTE>(SumAroundBlackKing(position, &TChessboard::ListWhiteAttackersMarkPinnedWithXRays));
}

BYTE CountBlackPawnsNearSquare(const TChessboard& position, int square)
{
    if (square < 0 || square >= 64)
        return 0;
    const int f = SquareFile(square), r = SquareRank(square);
    int count = 0;
    // The window of five by five squares is clipped at the board edge and includes the square
    // itself; for a1 it shrinks to the nine squares a1 to c3.
    for (int x = std::max(f - 2, 0); x <= std::min(f + 2, 7); ++x)
        for (int y = std::max(r - 2, 0); y <= std::min(r + 2, 7); ++y)
            count += IsBlackPawnByte(position.m_aBoard[MakeSquare(x, y)]) ? 1 : 0;
    return static_cast<BYTE>(count);
}

// Scans the rectangle spanned by the two squares, file by file from the lowest, and returns the
// first square Black doesn't attack. The two squares themselves are left out, but an occupied
// square can be returned, as the content isn't looked at.
BYTE FindSquareNotAttackedByBlackBetween(const TChessboard& position, int a, int b)
{
    if (a < 0 || a >= 64 || b < 0 || b >= 64)
        return NO_SQUARE;
    const auto range = [](int x, int y, int& low, int& high) {
        low = std::min(x, y);
        high = std::max(x, y);
        // Squares on one line would span no width, so that side is widened by one each way: e2 and
        // e5 give the files d to f and the ranks 2 to 5.
        if (x == y) {
            low = std::max(low - 1, 0);
            high = std::min(high + 1, 7);
        }
    };
    int f0, f1, r0, r1;
    range(SquareFile(a), SquareFile(b), f0, f1);
    range(SquareRank(a), SquareRank(b), r0, r1);
    for (int f = f0; f <= f1; ++f)
        for (int r = r0; r <= r1; ++r) {
            const int s = MakeSquare(f, r);
            if (s != a && s != b && !position.IsSquareAttackedByBlack(f, r))
                return static_cast<BYTE>(s);
        }
    return NO_SQUARE;
}

bool HasWhitePawnBelowSquare(const TChessboard& position, int file, int rank)
{
    if (!OnBoard(file, rank))
        return false;
    // The square's own rank is left out, so rank 0 gives false.
    for (int r = 0; r < rank; ++r)
        if (position.m_aBoard[MakeSquare(file, r)] == WHITE_PAWN)
            return true;
    return false;
}

bool DoesWhiteAttackFileSegment(TChessboard& position, int firstFile, int lastFile, int topRank, int liftedSquare)
{
    // The lift needs a name to last through the loops; as an unnamed temporary it would end before
    // the first square is tested.
    const TSquareLift lift(position, liftedSquare);
    // The scan covers each file from the first rank up to the top rank, and bounds beyond the
    // board are clipped.
    for (int f = std::max(firstFile, 0); f <= std::min(lastFile, 7); ++f)
        for (int r = 0; r <= std::min(topRank, 7); ++r)
            if (position.IsSquareAttackedByWhiteScanningLines(f, r))
                return true;
    return false;
}

bool CanBishopStepToInnerSquare(const TChessboard& position, int square)
{
    if (square < 0 || square >= 64)
        return false;
    const BYTE bishop = position.m_aBoard[square];
    if (PieceType(bishop) != TYPE_BISHOP)
        return false;
    const bool bWhite = IsWhitePiece(bishop);
    // Only the bishop's own colour bit is kept, so the mask test below rejects squares holding its
    // own men and lets through empty squares and enemy men.
    const BYTE colour = bishop & (COLOR_WHITE | COLOR_BLACK);
    for (const auto& step : kDiagonalNeighbourSteps) {
        const int f = SquareFile(square) + step[0], r = SquareRank(square) + step[1];
        if (!OnBoard(f, r) || !IsInnerSquare(MakeSquare(f, r)) || (position.m_aBoard[MakeSquare(f, r)] & colour) != 0)
            continue;
        // The pin is asked about for each target square, because a bishop pinned along a diagonal
        // may still move on that diagonal.
        if (IsFreeOfPinFor(position, square, MakeSquare(f, r), bWhite))
            return true;
    }
    return false;
}

BYTE GetDiagonalDistanceFromBlackKingZone(TChessboard& position, int bishopSquare, int queenSquare)
{
    const int king = position.BlackKingSquare();
    if (king < 0 || bishopSquare < 0 || bishopSquare >= 64 || queenSquare < 0 || queenSquare >= 64)
        return NO_SQUARE;
    // The queen is off the board while the routes are measured, so her square doesn't block the
    // bishop.
    const TPieceLiftGuard lift(position, queenSquare);
    TSquareList65 starts;
    AnyNeighbour(SquareFile(king), SquareRank(king), [&](int f, int r) {
        const int s = MakeSquare(f, r);
        // A bishop stays on its colour, so only neighbours of that colour can be its goal. Squares
        // with a black man are left out; those with a white man stay in.
        if (SquareColour(s) == SquareColour(bishopSquare) && !IsBlackPiece(position.m_aBoard[s]))
            starts.AddUnique(static_cast<BYTE>(s));
        return false;
    });
    BYTE best = NO_SQUARE;
    for (const BYTE start : starts) {
        BYTE distances[64];
        // The table is refilled for each start, as distances left from the previous one would
        // spoil the minimum. The value 255 means not reached and loses against any real distance,
        // so it remains the result when no start leads to the bishop.
        std::fill(std::begin(distances), std::end(distances), NO_SQUARE);
        distances[start] = 0;
        TSquareList65 frontier;
        frontier.AddUnique(start);
        ComputeDiagonalRouteDistances(position, distances, frontier, bishopSquare);
        best = std::min(best, distances[bishopSquare]);
    }
    return best;
}

// The square has to stand at the same index in the position's list and in the search context's
// list. Found at index 2 in one and 3 in the other, it doesn't count.
bool IsBlockedFigureStillListed(const TChessboard& position, int square)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if (ctx == nullptr || (position.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) == 0 || square < 0 || square >= 64)
        return false;
    // The count is capped at 8 before it bounds the index into both lists.
    const int listed = std::min<int>(ctx->m_unblockState.BlockingFigureCount(), 8);
    for (int k = 0; k < listed; ++k)
        if (position.m_aBlockingFigureSquares[k] == square && ctx->m_unblockState.BlockingFigureSquares()[k] == square)
            return true;
    return false;
}
