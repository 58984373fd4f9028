// Services of the heuristic predicates, sub-searches and evaluators that the
// immobility search, the reach probes, the blockade tests and the white-king
// routes call (declared in engine/heuristics/pending_services.h). Each
// body is a STAND-IN until its owner is built: it answers the plain question
// its callers state, and says where it stops short. None changes the position.
#include <algorithm>
#include <iterator>

#include "board/attack_lists_marked.h"
#include "board/legality.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "board/position_flags.h"
#include "engine/heuristics/king_routes.h"
#include "board/sea_snake_records.h"
#include "engine/heuristics/predicates/black_move_trials.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "board/capture_safety.h"
#include "engine/heuristics/pending_services.h"
#include "engine/heuristics/sea_snake/candidate_call.h"
#include "engine/search/make_move_white.h"
#include "engine/search/mate_in_one.h"
#include "engine/search/mate_in_one_probes.h"
#include "engine/search/mate_in_two.h"
#include "engine/search/quicker_mate.h"

// STAND-IN: the forcing-move search of the move evaluators is not built; "no
// mate found" keeps every refutation the evaluator counted.
template <int Level>
BYTE FindMateFFMForMoveEvaluation(TChessboard& board, WORD)
{
    return 0;
}
template BYTE FindMateFFMForMoveEvaluation<2>(TChessboard&, WORD);
template BYTE FindMateFFMForMoveEvaluation<3>(TChessboard&, WORD);

// STAND-IN: the FindForcedMate generators' test, answered by its description
// until they are built: the promotion square in front of the white pawn is
// empty, the black man making the move guards it and no other black man does
// (an x-ray guard behind the mover counts as another guard), and after the
// move the man no longer guards it.
bool DoesBlackMoveUnguardPromotionSquare(TChessboard& board, const TMove& move, int pawnSquare)
{
    if (pawnSquare < 0 || pawnSquare >= 56 || move.from >= 64 || move.to >= 64 || move.IsNull())
        return false;
    const int promotion = pawnSquare + 8;
    const int f = SquareFile(promotion), r = SquareRank(promotion);
    if (board.m_aBoard[promotion] != PIECE_EMPTY || !IsBlackPiece(board.m_aBoard[move.from]) ||
        !DoesPieceAttackSquare(board, promotion, move.from) || board.IsSquareAttackedByBlackWithSquareEmptied(f, r, move.from))
        return false;
    const TTemporaryMoveGuard played(board, move.from, move.to, move.Promotion());
    return !DoesPieceAttackSquare(board, promotion, move.to);
}
