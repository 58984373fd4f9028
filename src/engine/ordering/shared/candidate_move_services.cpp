// Services of the per-move evaluators and the candidate-move preparation.
#include <algorithm>

#include "board/attack_lists.h"
#include "board/attacks.h"
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/heuristics/routes/king_routes.h"
#include "engine/search/probes/safe_checking_move.h"
#include "engine/ordering/shared/candidate_move_services.h"
#include "engine/ordering/pretests/queen_rook_win_search.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/short_mates/mate_in_one.h"
#include "engine/search/probes/null_move_probes.h"

// ---- Services the evaluation pass of the white-move pre-evaluation asks ----

int CountBlackFiguresNearBlackKing(const TChessboard& board)
{
    // Without a black king on the board the square is negative; the loop condition then fails
    // before the first pass, so no distance is measured from an invalid square and the answer is
    // 0.
    const int king = board.BlackKingSquare();
    int n = 0;
    for (int s = 0; s < 64 && king >= 0; ++s) {
        const BYTE man = board.m_aBoard[s];
        // The king is at distance 0 from itself, so without its type test every count would be one
        // too high. A king with a rook beside it and three pawns in front gives 1.
        if (IsBlackPiece(man) && PieceType(man) != TYPE_PAWN && PieceType(man) != TYPE_KING && KingDistance(s, king) <= 2)
            ++n;
    }
    return n;
}
