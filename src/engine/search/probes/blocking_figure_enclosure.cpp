// Whether the blocking figures of SH_DONTLETFIGUREUNBLOCK are still walled
// in after White's move: the black node's cut of a white move that leaves
// them so. Declared in engine/search/probes/blocking_figure_enclosure.h.
#include "engine/search/probes/blocking_figure_enclosure.h"

#include <cstdlib>

#include "board/chessboard.h"
#include "board/piece_history.h"
#include "board/square_geometry.h"
#include "engine/search/search_context.h"

namespace {

// The listed figure lies next to the last move's destination along a line it
// moves on, so the move may have opened its wall.
bool IsListedFigureNextTo(const TChessboard& b, int t)
{
    const TSearchContext* ctx = b.m_pSearchContext;
    const int n = ClampedBlockingFigureCount(ctx->m_unblockState.BlockingFigureCount());
    for (int i = 0; i < n; ++i) {
        const int s = ctx->m_unblockState.BlockingFigureSquares()[i];
        if (s >= 64 || KingDistance(s, t) != 1)
            continue;
        const BYTE man = b.m_aBoard[s];
        const int d = std::abs(s - t);
        if (man == BLACK_KNIGHT)
            continue;
        if (man == BLACK_QUEEN || ((man & TYPE_ROOK) && (d == 8 || d == 1)) || ((man & TYPE_BISHOP) && (d == 7 || d == 9)))
            return true;
    }
    return false;
}

// Every neighbour (jump square) of the figure's pattern on the board holds a black man.
bool IsWalledIn(const TChessboard& b, int s)
{
    const BYTE man = b.m_aBoard[s];
    const int f = SquareFile(s), r = SquareRank(s);
    auto black = [&](int df, int dr) { return !OnBoard(f + df, r + dr) || IsBlackPiece(b.m_aBoard[MakeSquare(f + df, r + dr)]); };
    switch (man) {
    case BLACK_BISHOP: return black(-1, -1) && black(-1, 1) && black(1, -1) && black(1, 1);
    case BLACK_ROOK: return black(-1, 0) && black(1, 0) && black(0, -1) && black(0, 1);
    case BLACK_QUEEN:
        return black(-1, -1) && black(-1, 0) && black(-1, 1) && black(0, -1) && black(0, 1) && black(1, -1) &&
               black(1, 0) && black(1, 1);
    case BLACK_KNIGHT:
        for (const auto& j : kKnightJumpSteps)
            if (!black(j[0], j[1]))
                return false;
        return true;
    default: return true;
    }
}

} // namespace

bool AreBlockingFiguresStillEnclosed(TChessboard& board)
{
    TSearchContext* ctx = board.m_pSearchContext;
    if (ctx == nullptr || ctx->m_unblockState.BlockingFigureCount() == 0 || board.m_LastMove.to >= 64)
        return false;
    if (!IsListedFigureNextTo(board, board.m_LastMove.to))
        return false;
    const int n = ClampedBlockingFigureCount(ctx->m_unblockState.BlockingFigureCount());
    for (int j = 0; j < n; ++j) {
        const BYTE listed = ctx->m_unblockState.BlockingFigureSquares()[j];
        const BYTE now = TracePieceFromRoot(board, listed);
        board.m_aBlockingFigureSquares[j] = now;
        if (now != listed)
            return false;
    }
    for (int j = 0; j < n; ++j) {
        const BYTE s = board.m_aBlockingFigureSquares[j];
        if (s < 64 && !IsWalledIn(board, s))
            return false;
    }
    return true;
}

