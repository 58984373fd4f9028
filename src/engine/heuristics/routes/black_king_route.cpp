/*
 * Looks for a walk of the black king to a square beside a target, depth first and with the nearest
 * squares tried first. The entry function sets up one walk buffer and one pair of maps, which the
 * whole recursion shares. The buffer holds the branch being tried and is overwritten after a dead
 * end, while the maps keep attack answers and finished squares. A stop gives the same result as
 * having no route.
 */
#include "engine/heuristics/routes/black_king_route.h"

#include <algorithm>
#include <iterator>

#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/scheduler_requests.h"

namespace {

constexpr BYTE kUnset = 255;
constexpr int kRouteCapacity = 66;

bool IsStopped(const TChessboard& board)
{
    return board.m_pProblem != nullptr && IsStopForBranch(board.m_pProblem->Run().m_schedulerState, board.m_pSearchContext);
}

// Attacked by White with the black king lifted; computed once per search.
bool IsAttackedByWhiteWithBlackKingLifted(TChessboard& board, int square, TKingRouteMaps& maps)
{
    if (maps.attack[square] == kUnset) {
        // The king would shield the squares behind him: with a white rook on a4 and the king on
        // d4, e4 looks free until he is lifted.
        const TSquareLift lift(board, board.BlackKingSquare());
        maps.attack[square] = board.IsSquareAttackedByWhiteScanningLines(SquareFile(square), SquareRank(square)) ? 1 : 0;
    }
    return maps.attack[square] != 0;
}

// Attacked by White with the king in place, unless already known.
bool IsAttackedKingInPlace(const TChessboard& board, int square, TKingRouteMaps& maps)
{
    if (maps.attack[square] == kUnset)
        maps.attack[square] = board.IsSquareAttackedByWhite(SquareFile(square), SquareRank(square)) ? 1 : 0;
    return maps.attack[square] != 0;
}

// A free common neighbour of an earlier route square and the candidate would
// have made the two-step detour shorter.
bool HasFreeCommonNeighbour(const TChessboard& board, int earlier, int m, TKingRouteMaps& maps)
{
    BYTE common[4];
    GetCommonNeighbourSquares(earlier, m, common);
    for (int i = 1; i <= common[0]; ++i)
        if (!IsBlackPiece(board.m_aBoard[common[i]]) && !IsAttackedKingInPlace(board, common[i], maps))
            return true;
    return false;
}

bool IsCandidate(TChessboard& board, int depth, const BYTE* route, int m, TKingRouteMaps& maps)
{
    if (IsBlackPiece(board.m_aBoard[m]) || IsAttackedByWhiteWithBlackKingLifted(board, m, maps))
        return false;
    if (std::find(route, route + depth, static_cast<BYTE>(m)) != route + depth)
        return false;
    // The current square, route[depth - 1], is left out because every candidate touches it.
    // Touching an older square means the king could have stepped here sooner. At distance 2 the
    // square just before the current one is exempt, since the current square already links the
    // two.
    for (int j = 0; j <= depth - 2; ++j) {
        const int d = KingDistance(route[j], m);
        if (d < 2)
            return false;
        if (j != depth - 2 && d == 2 && HasFreeCommonNeighbour(board, route[j], m, maps))
            return false;
    }
    return true;
}

} // namespace

BYTE SearchBlackKingRoute(TChessboard& board, int depth, BYTE* route, int current, int target, TKingRouteMaps& maps)
{
    // depth + 1 is the highest index written below, so it must stay under the capacity.
    if (IsStopped(board) || depth + 1 >= kRouteCapacity)
        return kNoKingRoute;
    TSquareList24 candidates;
    AnyNeighbour(SquareFile(current), SquareRank(current), [&](int f, int r) {
        const int m = MakeSquare(f, r);
        if (IsCandidate(board, depth, route, m, maps))
            candidates.AddUnique(static_cast<BYTE>(m));
        return false;
    });
    SortSquareListByDistance(candidates, target);
    for (const BYTE m : candidates) {
        route[depth] = m;
        // The start never gets this test, so a king already beside the target still takes a step.
        // A found length is therefore at least 1, which leaves 0 free to mark dead ends.
        if (KingDistance(m, target) <= 1) {
            route[depth + 1] = static_cast<BYTE>(target);
            return 1;
        }
        // A positive entry is stored only while a found route unwinds, so it matters to a caller
        // that passes the same maps again.
        if (maps.known[m] != kUnset) {
            if (maps.known[m] > 0)
                return static_cast<BYTE>(maps.known[m] + 1);
            continue;
        }
        const BYTE v = SearchBlackKingRoute(board, depth + 1, route, m, target, maps);
        if (v != kNoKingRoute) {
            maps.known[m] = v;
            return static_cast<BYTE>(v + 1);
        }
        maps.known[m] = 0;
    }
    return kNoKingRoute;
}

BYTE GetBlackKingRouteLength(TChessboard& board, int start, int target, BYTE* route)
{
    if (start < 0 || start > 63 || target < 0 || target > 63 || board.BlackKingSquare() < 0)
        return kNoKingRoute;
    BYTE walk[kRouteCapacity];
    walk[0] = static_cast<BYTE>(start);
    TKingRouteMaps maps;
    std::fill(std::begin(maps.attack), std::end(maps.attack), kUnset);
    std::fill(std::begin(maps.known), std::end(maps.known), kUnset);
    const BYTE length = SearchBlackKingRoute(board, 1, walk, start, target, maps);
    // Length 3 copies walk[0] to walk[3]; the target, in walk[4], is left out.
    if (length != kNoKingRoute && route != nullptr)
        std::copy(walk, walk + length + 1, route);
    return length;
}
