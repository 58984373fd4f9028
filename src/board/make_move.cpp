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

// What a man reaches on an empty board, by the kind of man: the kind of a
// piece byte's type (kinds 1 and 2 are the white and the black pawn, the
// black one chosen by adding one), and the squares of each kind.
enum TReachKind : BYTE { REACH_NONE, REACH_WHITE_PAWN, REACH_BLACK_PAWN, REACH_KNIGHT, REACH_BISHOP, REACH_ROOK, REACH_QUEEN, REACH_KINDS };

struct TDirectReach {
    BYTE kindOfType[32]{};
    std::uint64_t squares[REACH_KINDS][64]{};
};

constexpr TDirectReach MakeDirectReach()
{
    TDirectReach t{};
    t.kindOfType[TYPE_PAWN] = REACH_WHITE_PAWN;
    t.kindOfType[TYPE_KNIGHT] = REACH_KNIGHT;
    t.kindOfType[TYPE_BISHOP] = REACH_BISHOP;
    t.kindOfType[TYPE_ROOK] = REACH_ROOK;
    t.kindOfType[TYPE_QUEEN] = REACH_QUEEN;
    for (int sq = 0; sq < 64; ++sq) {
        const std::uint64_t bit = std::uint64_t{1} << sq;
        t.squares[REACH_WHITE_PAWN][sq] = kReachSets.whitePawnAttacks[sq];
        t.squares[REACH_BLACK_PAWN][sq] = ((bit >> 7) & ~0x0101010101010101ULL) | ((bit >> 9) & ~0x8080808080808080ULL);
        t.squares[REACH_KNIGHT][sq] = kReachSets.knightJumps[sq];
        t.squares[REACH_BISHOP][sq] = kReachSets.diagonals[sq];
        t.squares[REACH_ROOK][sq] = kReachSets.straights[sq];
        t.squares[REACH_QUEEN][sq] = kReachSets.diagonals[sq] | kReachSets.straights[sq];
    }
    return t;
}

inline constexpr TDirectReach kDirectReach = MakeDirectReach();

// The man on square (of the mover's colour) attacks target directly: the
// target lies in its empty-board reach, and a slider's line to it is clear.
inline bool AttacksDirectly(const BYTE* board, int square, int target, bool bWhite)
{
    int kind = kDirectReach.kindOfType[PieceType(board[square])];
    if (!bWhite && kind == REACH_WHITE_PAWN)
        kind = REACH_BLACK_PAWN;
    if ((kDirectReach.squares[kind][square] >> target & 1) == 0)
        return false;
    if (kind < REACH_BISHOP)
        return true;
    return board[target] != PIECE_EMPTY && IsRayClearUpTo(board, square, target, RayDirection(square, target));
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

// The direct checker (or -1) with the checks the move uncovers: through the
// square of a pawn taken en passant, then through the from-square. Kept out
// of line: the few moves that need it do not burden the others' calls.
[[gnu::noinline]] int AddDiscoveredCheckers(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int king, int epSquare, int checker)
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

} // namespace

bool IsLineOpenedToKingAlong(const TChessboard& pos, int kingSquare, int direction, bool bWhiteKing)
{
    return SliderBehind(pos, kingSquare, direction, !bWhiteKing) >= 0;
}

signed char ComputeCheckerAfterMove(const TChessboard& pos, const TMove& move, bool bWhiteMoved, int epSquare,
                                    int rookSquare)
{
    const int king = bWhiteMoved ? pos.BlackKingSquare() : pos.WhiteKingSquare();
    if (king < 0)
        return NO_CHECKER;
    const int direct = rookSquare >= 0 ? rookSquare : move.to;
    const int checker = AttacksDirectly(pos.m_aBoard, direct, king, bWhiteMoved) ? direct : -1;
    // Most moves leave no line of the king: nothing to uncover.
    if (epSquare < 0 && RayDirection(king, move.from) == kNoRayDirection)
        return static_cast<signed char>(checker);
    return static_cast<signed char>(AddDiscoveredCheckers(pos, move, bWhiteMoved, king, epSquare, checker));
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
