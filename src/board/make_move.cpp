#include "board/make_move.h"

#include <cstdint>
#include <cstdlib>

#include "board/attacks.h"
#include "board/make_move_core.h"
#include "board/reach_sets.h"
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

// The squares a black pawn on the square attacks.
constexpr std::uint64_t BlackPawnAttacks(int square)
{
    const std::uint64_t bit = std::uint64_t{1} << square;
    return ((bit >> 7) & ~0x0101010101010101ULL) | ((bit >> 9) & ~0x8080808080808080ULL);
}

// The man on square (of the mover's colour) attacks target directly. The
// squares a man of its type could reach on an empty board are put together
// without branching on the type; only a slider then looks along its line.
bool AttacksDirectly(const BYTE* board, int square, int target, bool bWhite)
{
    const BYTE type = PieceType(board[square]);
    const std::uint64_t pawn = bWhite ? kReachSets.whitePawnAttacks[square] : BlackPawnAttacks(square);
    std::uint64_t reach = type == TYPE_PAWN ? pawn : 0;
    reach |= type == TYPE_KNIGHT ? kReachSets.knightJumps[square] : 0;
    const bool bSlider = type != 0 && (type & ~TYPE_QUEEN) == 0; // a bishop, rook or queen
    reach |= bSlider && (type & TYPE_BISHOP) != 0 ? kReachSets.diagonals[square] : 0;
    reach |= bSlider && (type & TYPE_ROOK) != 0 ? kReachSets.straights[square] : 0;
    if ((reach >> target & 1) == 0)
        return false;
    if (type == TYPE_PAWN || type == TYPE_KNIGHT)
        return true;
    return board[target] != PIECE_EMPTY && IsRayClearUpTo(board, square, target, RayDirection(square, target));
}

// A slider of the given colour behind s, seen from the king: the first man
// on the king's line through s, when it moves along that kind of line; its
// square, or -1.
int DiscoveredChecker(const TChessboard& pos, int king, int s, bool bWhiteSlider)
{
    const int direction = RayDirection(king, s);
    if (direction == kNoRayDirection)
        return -1;
    const bool bDiagonal = IsDiagonalRayDirection(direction);
    if (!HasSliderFor(pos, bWhiteSlider, bDiagonal))
        return -1;
    const int first = FirstManOnRay(pos.m_aBoard, king, direction);
    if (first < 0)
        return -1;
    const BYTE piece = pos.m_aBoard[first];
    const BYTE colour = bWhiteSlider ? COLOR_WHITE : COLOR_BLACK;
    return (piece & colour) != 0 && (piece & (bDiagonal ? TYPE_BISHOP : TYPE_ROOK)) != 0 ? first : -1;
}

} // namespace

bool IsLineOpenedToKing(const TChessboard& pos, int kingSquare, int s, bool bWhiteKing)
{
    return DiscoveredChecker(pos, kingSquare, s, !bWhiteKing) >= 0;
}

signed char ComputeCheckerAfterMove(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int epSquare,
                                    int rookSquare)
{
    const int king = bWhiteMoved ? pos.BlackKingSquare() : pos.WhiteKingSquare();
    if (king < 0)
        return NO_CHECKER;
    const BYTE* board = pos.m_aBoard;
    int checker = -1;
    if (rookSquare >= 0) {
        if (AttacksDirectly(board, rookSquare, king, bWhiteMoved))
            checker = rookSquare;
    } else if (AttacksDirectly(board, move.to, king, bWhiteMoved)) {
        checker = move.to;
    }
    bool bSkipFrom = false;
    if (epSquare >= 0) {
        const int d = DiscoveredChecker(pos, king, epSquare, bWhiteMoved);
        if (d >= 0 && d != move.to) {
            checker = checker >= 0 && checker != d ? DOUBLE_CHECK : d;
            bSkipFrom = !IsDiagonalRayDirection(RayDirection(king, epSquare));
        }
    }
    if (!bSkipFrom) {
        const int d = DiscoveredChecker(pos, king, move.from, bWhiteMoved);
        if (d >= 0 && d != move.to)
            checker = checker >= 0 && checker != d ? DOUBLE_CHECK : d;
    }
    return static_cast<signed char>(checker);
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

BYTE MakePlainWhiteMove(TChessboard& board, TMove& move)
{
    return makemove::PlayWhiteMove<makemove::TNoMoveHooks>(board, move);
}

BYTE MakePlainBlackMove(TChessboard& board, TMove& move)
{
    return makemove::PlayBlackMove<makemove::TNoMoveHooks>(board, move, false);
}
