#include "board/make_move.h"

#include <cstdint>
#include <cstdlib>

#include "board/attacks.h"
#include "board/make_move_core.h"
#include "board/square_geometry.h"

namespace makemove {
namespace {

// The side has a man that moves along the kind of line (queens both).
bool HasSliderFor(const TChessboard& pos, bool bWhite, bool bDiagonal)
{
    if (bWhite)
        return (bDiagonal ? pos.m_nWhiteBishops : pos.m_nWhiteRooks) + pos.m_nWhiteQueens != 0;
    return (bDiagonal ? pos.m_nBlackBishops : pos.m_nBlackRooks) + pos.m_nBlackQueens != 0;
}

// The first man met from the king in the direction is a man of the colour
// that moves along that kind of line: its square, or -1.
int SliderFirstOnRay(const BYTE* board, int king, int direction, BYTE colour)
{
    const int first = FirstManOnRay(board, king, direction);
    if (first < 0)
        return -1;
    const BYTE piece = board[first];
    return (piece & colour) != 0 && (piece & (IsDiagonalRayDirection(direction) ? TYPE_BISHOP : TYPE_ROOK)) != 0 ? first
                                                                                                                 : -1;
}

// A slider of the colour behind a vacated square, seen from the king along
// the direction: the first man on that ray, when it moves along that kind of
// line (and the colour has such men at all); its square, or -1.
int SliderBehind(const TChessboard& pos, int king, int direction, bool bWhiteSliders)
{
    if (!HasSliderFor(pos, bWhiteSliders, IsDiagonalRayDirection(direction)))
        return -1;
    return SliderFirstOnRay(pos.m_aBoard, king, direction, bWhiteSliders ? COLOR_WHITE : COLOR_BLACK);
}

} // namespace

namespace detail {

int AddDiscoveredCheckers(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int king, int epSquare, int checker)
{
    bool bSkipFrom = false;
    if (epSquare >= 0) {
        const int direction = RayDirection(king, epSquare);
        const int d = direction == kNoRayDirection ? -1 : SliderBehind(pos, king, direction, bWhiteMoved);
        if (d >= 0 && d != move.to) {
            checker = checker >= 0 && checker != d ? DOUBLE_CHECK : d;
            bSkipFrom = !IsDiagonalRayDirection(direction);
        }
    }
    if (!bSkipFrom) {
        const int direction = RayDirection(king, move.from);
        const int d = direction == kNoRayDirection ? -1 : SliderBehind(pos, king, direction, bWhiteMoved);
        if (d >= 0 && d != move.to)
            checker = checker >= 0 && checker != d ? DOUBLE_CHECK : d;
    }
    return checker;
}

} // namespace detail

bool IsLineOpenedToKingAlong(const TChessboard& pos, int kingSquare, int direction, bool bWhiteKing)
{
    return SliderBehind(pos, kingSquare, direction, !bWhiteKing) >= 0;
}

signed char ComputeCheckerAfterMove(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int epSquare,
                                    int rookSquare)
{
    return detail::CheckerAfterMove(pos, move, bWhiteMoved, epSquare, rookSquare);
}

// Not CanCastle: the generator has already applied the whole castling rule to
// the parent, and here the king has left its square. Only the rook is looked at
// again, for moves that reach make-move from lists the generator did not build
// for this position. The walk deliberately goes past the search root up to the
// first position without a parent: a rook that moved in the line played before
// the search started (a later start position, a worker's copied chain) is not
// a castling rook any more.
bool IsCastlingRookUntouched(const TChessboard& pos, int rookSquare, const TChessboard* root)
{
    const TChessboard* parent = pos.m_pParent;
    if (parent != nullptr && root != nullptr && parent->m_aBoard[rookSquare] != root->m_aBoard[rookSquare])
        return false;
    for (const TChessboard* p = parent; p != nullptr && p->m_pParent != nullptr; p = p->m_pParent)
        if (p->m_LastMove.to == rookSquare)
            return false;
    return true;
}

} // namespace makemove

TMakeMoveResult MakePlainWhiteMove(TChessboard& board, TMove& move)
{
    return makemove::PlayWhiteMove<makemove::TNoMoveHooks>(board, move);
}

TMakeMoveResult MakePlainBlackMove(TChessboard& board, TMove& move)
{
    return makemove::PlayBlackMove<makemove::TNoMoveHooks>(board, move, false);
}
