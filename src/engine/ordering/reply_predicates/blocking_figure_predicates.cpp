// How a black reply touches the black figures that SH_DONTLETFIGUREUNBLOCK
// keeps immobile: freeing a piece immobile at the root, blocking a listed
// figure further, and whether a square holds a listed figure.
#include "engine/ordering/reply_predicates/blocking_figure_predicates.h"

#include <algorithm>
#include <cstdlib>
#include <type_traits>

#include "board/attacks.h"
#include "board/special_heuristics.h"
#include "board/square_geometry.h"
#include "engine/ordering/reply_predicates/black_figure_attacks.h"
#include "engine/search/search_context.h"

namespace {

constexpr int kImmobileCapacity = 16;

bool IsMobile(const TChessboard& board, int square) { return CountBlackManFreeRuns(board, square) >= 2; }

// A man has moved onto the square since the root: the last move of the
// position or of an ancestor below the root went there.
bool WasSquareEnteredSinceRoot(const TChessboard& position, int square)
{
    for (const TChessboard* b = &position; b->m_pParent != nullptr; b = b->m_pParent)
        if (b->m_LastMove.to == square)
            return true;
    return false;
}

// Under the EFF parameter only pieces still standing unmoved on their root
// square count.
bool HasRootPieceMoved(const TChessboard& position, int square)
{
    const BYTE man = position.m_aBoard[square];
    const TChessboard* root = position.GetSearchRoot();
    return !IsBlackPiece(man) || (root != nullptr && root->m_aBoard[square] != man) ||
           WasSquareEnteredSinceRoot(position, square);
}

// How far the move from F frees the immobile piece p on h; -1 when it does not touch it.
int JudgeFreedPiece(const TChessboard& position, BYTE p, int h, int from, int to, bool bEff)
{
    if (PieceType(p) == TYPE_KNIGHT)
        return IsKnightJump(from, h) ? 2 : -1;
    const int diff = std::abs(from - h);
    const bool bAdjacent = KingDistance(from, h) <= 1;
    const bool bAlong = PieceType(p) == TYPE_QUEEN || (PieceType(p) == TYPE_ROOK && (diff == 1 || diff == 8)) ||
                        (PieceType(p) == TYPE_BISHOP && (diff == 7 || diff == 9));
    if (bAdjacent && bAlong) {
        const int bf = 2 * SquareFile(from) - SquareFile(h), br = 2 * SquareRank(from) - SquareRank(h);
        return OnBoard(bf, br) && !IsBlackPiece(position.m_aBoard[MakeSquare(bf, br)]) ? 2 : 1;
    }
    if (!bEff || KingDistance(from, h) != 2)
        return -1;
    const int middle = (from + h) / 2;
    const bool bMiddleFree = position.m_aBoard[middle] == PIECE_EMPTY && middle != to;
    if ((p & TYPE_BISHOP) && AreOnDiagonal(from, h) && bMiddleFree)
        return 2;
    if ((p & TYPE_ROOK) && AreOnFileOrRank(from, h) && bMiddleFree)
        return 2;
    return -1;
}

// The reply's to-square T lies in the way of the listed figure p on c.
bool BlocksFigure(const TChessboard& reply, BYTE p, int c, int to)
{
    const int u = std::abs(SquareFile(to) - SquareFile(c)), t = std::abs(SquareRank(to) - SquareRank(c));
    if (PieceType(p) == TYPE_KNIGHT)
        return u * t == 2;
    if (p & TYPE_PAWN)
        return u == 0 && SquareRank(to) == SquareRank(c) - 1;
    const bool bFits = PieceType(p) == TYPE_BISHOP ? u == t
                       : PieceType(p) == TYPE_ROOK ? u == 0 || t == 0
                                                   : u == 0 || t == 0 || u == t;
    if (!bFits || !IsPathClear(reply.m_aBoard, c, to))
        return false;
    const int df = Sign(SquareFile(to) - SquareFile(c)), dr = Sign(SquareRank(to) - SquareRank(c));
    const int bf = SquareFile(to) + df, br = SquareRank(to) + dr;
    if (OnBoard(bf, br) && !IsBlackPiece(reply.m_aBoard[MakeSquare(bf, br)]))
        return true;
    // A square next to the blocking man that is still open to the figure.
    const int cf = SquareFile(to) - dr, cr = SquareRank(to) + dr;
    const bool bAll = (p & (TYPE_BISHOP | TYPE_ROOK)) != 0;
    for (int nf = -1; nf <= 1; ++nf)
        for (int nr = -1; nr <= 1; ++nr) {
            if ((nf == 0 && nr == 0) || (!bAll && (nf == 0 || nr == 0)))
                continue;
            const int f = cf + nf, r = cr + nr;
            if (OnBoard(f, r) && !IsBlackPiece(reply.m_aBoard[MakeSquare(f, r)]) && MakeSquare(f, r) != c)
                return true;
        }
    return false;
}

// The updating twin writes the reply's list; the other only reads the reply.
template <bool bUpdateList>
BYTE DoesMoveBlockListedFigureImpl(std::conditional_t<bUpdateList, TChessboard&, const TChessboard&> reply, int to)
{
    const TSearchContext* ctx = reply.m_pSearchContext;
    if (ctx == nullptr)
        return 0;
    for (int i = 0; i < ListedBlockingFigureCount(ctx->m_unblockState); ++i) {
        int c = reply.m_aBlockingFigureSquares[i];
        if (c == NO_SQUARE)
            continue;
        if constexpr (bUpdateList) {
            if (c == reply.m_LastMove.from) {
                reply.m_aBlockingFigureSquares[i] = reply.m_LastMove.to;
                c = reply.m_LastMove.to;
            }
        }
        const int b = ctx->m_unblockState.BlockingFigureSquares()[i];
        if (c == to || c >= 64 || b >= 64 || IsMobile(reply, c) || KingDistance(b, to) > 2)
            continue;
        if (BlocksFigure(reply, reply.m_aBoard[c], c, to))
            return 1;
    }
    return 0;
}

} // namespace

BYTE CheckBlockingFigureListForMove(const TChessboard& position, int from, int to)
{
    const TSearchContext* ctx = position.m_pSearchContext;
    if (ctx == nullptr)
        return 0;
    const int n = ctx->m_immobilityState.ImmobileFigureCount(), d = ListedBlockingFigureCount(ctx->m_unblockState);
    if (n <= d || n == 0)
        return 0;
    const bool bEff = ctx->m_unblockState.EffParameter() != 0;
    const BYTE* listed = ctx->m_unblockState.BlockingFigureSquares();
    for (int i = 0; i < std::min(n, kImmobileCapacity); ++i) {
        const int h = ctx->m_immobilityState.ImmobileFigureSquares()[i];
        // An empty entry (255) names no square, with or without EFF.
        if (h >= 64 || std::find(listed, listed + d, h) != listed + d)
            continue;
        if ((bEff && HasRootPieceMoved(position, h)) || h == from || IsMobile(position, h))
            continue;
        const int verdict = JudgeFreedPiece(position, position.m_aBoard[h], h, from, to, bEff);
        if (verdict >= 0)
            return static_cast<BYTE>(verdict);
    }
    return 0;
}

BYTE DoesMoveBlockListedFigure(const TChessboard& reply, int to)
{
    return DoesMoveBlockListedFigureImpl<false>(reply, to);
}

BYTE DoesMoveBlockListedFigureUpdatingList(TChessboard& reply, int to)
{
    return DoesMoveBlockListedFigureImpl<true>(reply, to);
}

bool IsBlockingFigureSquare(const TChessboard& position, int square)
{
    if (!(position.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK) || position.m_pSearchContext == nullptr)
        return false;
    const BYTE* list = position.m_aBlockingFigureSquares;
    const int d = ListedBlockingFigureCount(position.m_pSearchContext->m_unblockState);
    return std::find(list, list + d, square) != list + d;
}
