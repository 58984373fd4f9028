#include "board/make_move.h"

#include <cstdlib>

#include "board/make_move_core.h"
#include "board/square_geometry.h"

namespace makemove {
namespace {


// Walks from sq by step; returns the first occupied square or -1 at the edge.
int FirstOccupied(const BYTE* board, int sq, int step)
{
    const int df = ((step % 8) + 8 + 1) % 8 - 1; // -1, 0, +1
    int f = SquareFile(sq);
    int r = SquareRank(sq);
    const int dr = (step - df) / 8;
    for (;;) {
        f += df;
        r += dr;
        if (f < 0 || f > 7 || r < 0 || r > 7)
            return -1;
        const int s = MakeSquare(f, r);
        if (board[s] != PIECE_EMPTY)
            return s;
    }
}

// The man on square (of the mover's colour) attacks target directly.
bool AttacksDirectly(const BYTE* board, int square, int target, bool bWhite)
{
    const BYTE piece = board[square];
    const int df = SquareFile(target) - SquareFile(square);
    const int dr = SquareRank(target) - SquareRank(square);
    switch (PieceType(piece)) {
    case TYPE_PAWN: return std::abs(df) == 1 && dr == (bWhite ? 1 : -1);
    case TYPE_KNIGHT: return std::abs(df * dr) == 2;
    case TYPE_BISHOP:
    case TYPE_ROOK:
    case TYPE_QUEEN: {
        const int step = LineStep(square, target);
        if (step == 0)
            return false;
        const bool bDiagonal = df != 0 && dr != 0;
        if (bDiagonal ? (piece & TYPE_BISHOP) == 0 : (piece & TYPE_ROOK) == 0)
            return false;
        return FirstOccupied(board, square, step) == target;
    }
    default: return false;
    }
}

// A slider of the given colour behind s, seen from the king: its square, or -1.
int DiscoveredChecker(const BYTE* board, int king, int s, bool bWhiteSlider)
{
    const int step = LineStep(king, s);
    if (step == 0)
        return -1;
    const int first = FirstOccupied(board, king, step);
    if (first < 0)
        return -1;
    const BYTE piece = board[first];
    const BYTE colour = bWhiteSlider ? COLOR_WHITE : COLOR_BLACK;
    if ((piece & colour) == 0 || PieceType(piece) == TYPE_KNIGHT)
        return -1;
    const bool bDiagonal = SquareFile(s) != SquareFile(king) && SquareRank(s) != SquareRank(king);
    const BYTE kind = bDiagonal ? TYPE_BISHOP : TYPE_ROOK;
    return (piece & kind) != 0 ? first : -1;
}

} // namespace

bool IsLineOpenedToKing(const TChessboard& pos, int kingSquare, int s, bool bWhiteKing)
{
    return DiscoveredChecker(pos.m_aBoard, kingSquare, s, !bWhiteKing) >= 0;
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
        const int d = DiscoveredChecker(board, king, epSquare, bWhiteMoved);
        if (d >= 0 && d != move.to) {
            checker = checker >= 0 && checker != d ? DOUBLE_CHECK : d;
            bSkipFrom = SquareFile(epSquare) == SquareFile(king) || SquareRank(epSquare) == SquareRank(king);
        }
    }
    if (!bSkipFrom) {
        const int d = DiscoveredChecker(board, king, move.from, bWhiteMoved);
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
