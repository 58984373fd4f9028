#include "engine/search/nodes/white_move_suppliers.h"

#include <utility>

#include "engine/search/search_context.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/search/short_mates/short_sub_searches.h"

// Near the leaves the node searches one man's moves before it generates the
// next man's, so a mate with an early man saves the rest of the generation.
bool GenerateNextWhitePieceMoves(const TChessboard& board, TMove* moves, BYTE& count, BYTE& cursor)
{
    if (board.m_chWhiteKingChecker != NO_CHECKER) {
        count = static_cast<BYTE>(count + board.GenerateWhiteMovesOutOfCheck(moves));
        cursor = kManCursorExhausted;
        return false;
    }
    for (int sq = cursor; sq < 64; ++sq) {
        if (!IsWhitePiece(board.m_aBoard[sq]))
            continue;
        const BYTE n = board.GenerateWhitePieceMoves(sq, moves);
        if (n != 0) {
            count = n;
            cursor = static_cast<BYTE>(sq + 1);
            return true;
        }
    }
    cursor = kManCursorExhausted;
    return false;
}

BYTE GetZugzwangTriangleQueenMoves(TChessboard& board, TMove* moves)
{
    if (board.m_nWhiteQueens != 1 || board.m_nBlackRooks == 0) {
        // The manoeuvre needs one white queen against a rook; off for this line.
        board.m_dwSpecialHeuristics &= ~static_cast<DWORD>(SH_ZUGZWANGTRIANGLES);
        board.m_dwHeurParams = ComputeHeurParams(board);
        return 0;
    }
    const TSearchContext* ctx = board.m_pSearchContext;
    const BYTE entry = ctx->m_pinnedRookState.PinnedRookQueenSquares()[0];
    const BYTE turning = ctx->m_pinnedRookState.PinnedRookQueenSquares()[1];
    const BYTE exits[2] = {ctx->m_pinnedRookState.PinnedRookQueenSquares()[2], ctx->m_pinnedRookState.PinnedRookQueenSquares()[3]};
    const BYTE q = board.m_byWhiteQueenSquare;

    if (q != turning) {
        moves[0] = TMove{q, q == entry ? turning : entry, 0, 0};
        return 1;
    }
    BYTE n = 0;
    for (const BYTE exit : exits)
        if (exit != NO_SQUARE)
            moves[n++] = TMove{q, exit, 0, 0};
    if (n == 2 && !DoesTriangleQueenMoveHold(board, moves[0]))
        std::swap(moves[0], moves[1]);
    return n;
}
