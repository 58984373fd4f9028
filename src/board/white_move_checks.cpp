// Does a white move give check (directly, by promotion, en passant, castling
// or by uncovering a white line piece), and does it pin a black man to its
// king (declared in board/white_move_checks.h)?
#include <cstdlib>

#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/movegen_partial.h"
#include "board/position_flags.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/white_move_checks.h"

namespace {

// The square is on a line with the black king and the squares between are empty.
bool SeesBlackKingAlong(const TChessboard& p, int square, bool bStraight, bool bDiagonal)
{
    // Reads the board as it stands: a man not yet lifted from its old square still blocks the
    // line, so the promotion test lifts its pawn first.
    const int k = p.BlackKingSquare();
    if (k < 0 || square == k)
        return false;
    const bool bLine = (bStraight && AreOnFileOrRank(square, k)) || (bDiagonal && AreOnDiagonal(square, k));
    return bLine && IsPathClear(p.m_aBoard, square, k);
}

// A white pawn attacks one rank up on the two neighbouring files: from e5 it checks a king on d6
// or f6.
bool IsPawnCheckSquare(const TChessboard& p, int square)
{
    const int k = p.BlackKingSquare();
    return k >= 0 && SquareRank(square) + 1 == SquareRank(k) && std::abs(SquareFile(square) - SquareFile(k)) == 1;
}

// Castling: the rook lands on the square half-way between the king's squares.
bool DoesCastlingRookCheck(const TChessboard& p, const TMove& move)
{
    const int k = p.BlackKingSquare();
    if (k < 0)
        return false;
    // Squares count along the rank, so e1 to g1 gives (4 + 6) / 2 = 5, f1, and e1 to c1 gives 3,
    // d1.
    const int rook = (move.from + move.to) / 2;
    // With the black king on the first rank the rook looks along it through the square the white
    // king has just left, so the walk starts one step beyond that square. With the black king on
    // b1 and e1 to g1 played, d1 and c1 must be empty.
    if (SquareRank(k) == 0) {
        const int step = Sign(k - move.from);
        for (int s = move.from + step; s != k; s += step)
            if (p.m_aBoard[s] != PIECE_EMPTY)
                return false;
        return true;
    }
    if (SquareFile(k) != SquareFile(rook))
        return false;
    // The black king is above the rook on the same file here, so steps of 8 must reach it.
    for (int s = rook + 8; s != k; s += 8)
        if (p.m_aBoard[s] != PIECE_EMPTY)
            return false;
    return true;
}

// A black man counts as standing on the edge line it shares with its king.
bool MayBePinnedOnEdge(const TChessboard& p, int s, int k)
{
    if (!IsEdgeSquare(s))
        return true;
    // A man on the edge cannot screen a king standing further in, since the pinning slider would
    // have to be off the board.
    if (BlackKingEdgeDistance(p) != 0)
        return false;
    const int f = SquareFile(s), r = SquareRank(s);
    return ((f == 0 || f == 7) && f == SquareFile(k)) || ((r == 0 || r == 7) && r == SquareRank(k));
}

// Order along the line is not tested. The third diagonal test rejects a bend: c1, e3 and g1 are
// diagonal pair by pair except c1 and g1.
bool AreThreeOnOneLine(int a, int b, int c)
{
    const bool bFile = SquareFile(a) == SquareFile(b) && SquareFile(b) == SquareFile(c);
    const bool bRank = SquareRank(a) == SquareRank(b) && SquareRank(b) == SquareRank(c);
    return bFile || bRank || (AreOnDiagonal(a, b) && AreOnDiagonal(b, c) && AreOnDiagonal(a, c));
}

} // namespace

bool DoesWhiteMoveUncoverCheck(const TChessboard& position, const TMove& move)
{
    const int k = position.BlackKingSquare();
    if (k < 0 || move.from >= 64 || !AreAligned(k, move.from))
        return false;
    // Direction from the king to the moving man. A man moving along it, such as a pawn from e4 to
    // e5 below a king on e8, still blocks the line.
    const int df = Sign(SquareFile(move.from) - SquareFile(k)), dr = Sign(SquareRank(move.from) - SquareRank(k));
    if (IsMoveAlongDirection(move, df, dr) != 0)
        return false;
    return IsWhiteSliderBehind(position.m_aBoard, k, move.from);
}

bool DoesWhiteEnPassantGiveCheck(const TChessboard& position, const TMove& move)
{
    return IsPawnCheckSquare(position, move.to) || position.DoesWhitePawnMoveDiscoverCheck(move);
}

bool DoesWhitePromotionGiveCheck(TChessboard& position, const TMove& move)
{
    const int k = position.BlackKingSquare();
    if (k < 0)
        return false;
    bool bDirect = false;
    {
        // With a pawn on e7 and the king on e5, a queen on e8 checks only through the pawn's
        // square. The block ends the lift before the uncover test, which expects the man on its
        // from square.
        const TPieceLiftGuard lift(position, move.from);
        switch (move.Promotion()) {
        case TYPE_BISHOP: bDirect = SeesBlackKingAlong(position, move.to, false, true); break;
        case TYPE_ROOK: bDirect = SeesBlackKingAlong(position, move.to, true, false); break;
        case TYPE_QUEEN: bDirect = SeesBlackKingAlong(position, move.to, true, true); break;
        case TYPE_KNIGHT: bDirect = IsKnightJump(move.to, k); break;
        default: break;
        }
    }
    return bDirect || DoesWhiteMoveUncoverCheck(position, move);
}

bool DoesWhiteMoveGiveCheck(TChessboard& position, const TMove& move)
{
    if (move.from >= 64 || move.to >= 64 || position.BlackKingSquare() < 0)
        return false;
    switch (position.m_aBoard[move.from]) {
    case WHITE_KING:
        if (std::abs(SquareFile(move.from) - SquareFile(move.to)) >= 2)
            return DoesCastlingRookCheck(position, move);
        break;
    case WHITE_PAWN:
        if (SquareRank(move.to) == 7)
            return DoesWhitePromotionGiveCheck(position, move);
        if (IsPawnCheckSquare(position, move.to))
            return true;
        // Kept apart from ordinary pawn moves because the taken pawn leaves a third square, which
        // can open a line too.
        if (IsEnPassantShape(position, move))
            return DoesWhiteEnPassantGiveCheck(position, move);
        break;
    case WHITE_BISHOP:
        if (SeesBlackKingAlong(position, move.to, false, true))
            return true;
        break;
    case WHITE_ROOK:
        if (SeesBlackKingAlong(position, move.to, true, false))
            return true;
        break;
    // No uncover test is needed: a queen standing alone between a white slider and the king would
    // already be attacking the king along that line.
    case WHITE_QUEEN: return SeesBlackKingAlong(position, move.to, true, true);
    case WHITE_KNIGHT:
        if (IsKnightJump(move.to, position.BlackKingSquare()))
            return true;
        break;
    default: break;
    }
    return DoesWhiteMoveUncoverCheck(position, move);
}

bool DoesWhiteMovePinBlackMan(TChessboard& position, const TMove& move, int s, int t)
{
    const int k = position.BlackKingSquare();
    if (k < 0 || s < 0 || s >= 64 || t < 0 || t >= 64 || move.from >= 64 || move.to >= 64 || move.to == s)
        return false;
    const BYTE mover = position.m_aBoard[move.from];
    // A filter before the move is played; it does not match the slider's kind to the line, which
    // is left to the pin test at the end.
    const bool bPinsFromDestination = AreThreeOnOneLine(move.to, s, k) && move.to != s && s != k && move.to != k &&
                                      (mover & (TYPE_BISHOP | TYPE_ROOK)) != 0 && PieceType(mover) != TYPE_KNIGHT &&
                                      IsPathClear(position.m_aBoard, move.to, s);
    // The other way to pin: the mover stands on the same ray from the king as the black man and
    // steps aside for a slider, as with king e8, man e6, mover e4 and rook e1.
    const bool bUncovers = !bPinsFromDestination && AreAligned(k, s) && AreAligned(k, move.from) &&
                           LineStep(k, s) == LineStep(k, move.from) && move.from != s &&
                           IsPathClear(position.m_aBoard, move.from, s);
    if (!bPinsFromDestination && !bUncovers)
        return false;
    // The move guard may put two listed white men of a kind back in the other
    // order; the record guard leaves the position byte for byte as it was.
    const TRecordRestoreGuard restore(position);
    // Declared after the record guard, so it is destroyed first: the move is taken back, then the
    // bytes are restored.
    const TTemporaryMoveGuard played(position, move.from, move.to, move.Promotion());
    const int kNow = position.BlackKingSquare();
    if (kNow < 0 || !AreAligned(s, kNow) || !MayBePinnedOnEdge(position, s, kNow))
        return false;
    const int fs = SquareFile(s), rs = SquareRank(s);
    // Cross product of the man's step and its line to the king; equal products mean the step stays
    // on the line. With man e6 and king e8, a step to e5 gives 0 and 0, a step to d5 gives -2 and
    // 0.
    const bool bLeavesLine = (fs - SquareFile(t)) * (rs - SquareRank(kNow)) != (rs - SquareRank(t)) * (fs - SquareFile(kNow));
    return bLeavesLine && position.IsPinnedToBlackKing(fs, rs);
}
