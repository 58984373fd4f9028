// The white men that must keep squares against the black figures the blockade
// analysis left open, and the one white man that may be routed to free a rook.
#include <cstdlib>

#include "board/sea_snake_records.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "board/immobile_black_figures.h"
#include "engine/heuristics/material_gain/contested_squares.h"
#include "engine/heuristics/routes/king_route_targets.h"
#include "engine/heuristics/sea_snake/white_target_sets.h"

namespace {

TPieceLocator LocatorOf(const TSeaSnakeDescriptor& d)
{
    TPieceLocator locator;
    locator.squareA = d.m_ucPendulumSquare2;
    locator.squareB = d.m_ucPendulumSquare1;
    locator.piece = d.m_ucPendulumPiece;
    return locator;
}

// White men that cannot matter for the target sets: blocked by a black pawn,
// already guarding, a knight near the black king, or unable to move.
bool IsPassedOverForTargets(const TChessboard& b, int sq, const TSeaSnakeLists& lists)
{
    if (SquareRank(sq) < 7 && (b.m_aBoard[sq + 8] & ~BLACK_PAWN_NO_PUSH) == BLACK_PAWN)
        return true;
    if (lists.guards.Contains(static_cast<BYTE>(sq)) || lists.whiteGuards.Contains(static_cast<BYTE>(sq)))
        return true;
    const int bk = b.BlackKingSquare();
    if (b.m_aBoard[sq] == WHITE_KNIGHT && bk >= 0 && KingDistance(sq, bk) <= 3 &&
        !(std::abs(SquareFile(sq) - SquareFile(bk)) == 3 && std::abs(SquareRank(sq) - SquareRank(bk)) == 3))
        return true;
    return IsWhitePieceImmobile(b, sq);
}

} // namespace

bool CollectWhitePieceTargetSets(TChessboard& board, TSeaSnakeDescriptor& d, const TSeaSnakeLists& lists, TSquareList24& pawns,
                                 TSeaSnakeTargetSets& targetSets, TSeaSnakeRoute& route)
{
    const TPieceLocator locator = LocatorOf(d);
    const BYTE rook = d.m_ucPendulumSquare2 < 64 && d.m_ucPendulumSquare1 < 64 ? FindPinnedBlackRookForKingRoute(board, locator) : 0;
    pawns.Clear();
    TSeaSnakeTargetSets found;
    int routed = 0;
    BYTE routedMan = NO_SQUARE;
    for (int sq = 0; sq < 64; ++sq) {
        const BYTE man = board.m_aBoard[sq];
        if (!IsWhitePiece(man) || man == WHITE_KING || IsPassedOverForTargets(board, sq, lists))
            continue;
        std::map<BYTE, TSquareList24> share;
        // Only a false answer (no square stored) sends the man on a route; a man that an
        // open black figure attacks answers true with his share emptied: he keeps nothing
        // and is not routed either.
        if (CollectSoleContestedSquares(board, sq, lists.unresolved, share)) {
            if (!share.empty())
                found[static_cast<BYTE>(sq)] = share;
            continue;
        }
        if (rook == 0 || rook >= 64 || !CollectWhiteKingRouteWithBishopPin(board, sq, rook, locator, route))
            return false;
        ++routed;
        routedMan = static_cast<BYTE>(sq);
    }
    targetSets = found;
    if (routed == 0) {
        route.clear();
        return true;
    }
    if (routed > 1) {
        route.clear();
        return false;
    }
    d.m_cPinnedRookSquare = static_cast<signed char>(rook);
    d.m_ucRoutedWhiteMan = routedMan;
    return true;
}
