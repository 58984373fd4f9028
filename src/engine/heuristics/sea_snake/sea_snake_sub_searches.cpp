// Sub-searches the Sea snake tests call.
#include "engine/heuristics/sea_snake/sea_snake_sub_searches.h"

#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/heuristics/king_march/king_square_verifiers.h"
#include "engine/heuristics/sea_snake/kept_replies.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/nodes/white_move_walk.h"

// The quicker-mate deepening up to the plies: the main search it runs refuses
// repeated positions and keeps castling and en passant rights. The two
// squares (the checking man's new and old squares at the caller) take no part
// in the search.
bool SearchShortMateWithRepetitionRules(TChessboard& board, int plies, int square1, int square2)
{
    (void)square1;
    (void)square2;
    return plies > 0 && LookForQuickerMate(board, static_cast<std::int16_t>(plies));
}

// The second level of the mate search that follows one black man: a mate
// within the depth (the quicker-mate deepening), or a white move after which
// every reply the ordering keeps either brings the tracked man onto the
// partner square or allows a mate within the depth less two plies.
bool SearchMateWithRepetitionCheckLevel2(TChessboard& board, int depth, int tracked, int partner)
{
    if (depth <= 0 || board.m_pSearchContext == nullptr || !HasChildSlot(board))
        return false;
    if (LookForQuickerMate(board, static_cast<std::int16_t>(depth)))
        return true;
    if (depth < 2 || tracked >= 64 || partner >= 64)
        return false;
    return WalkOrderedWhiteTrialMoves(board, [&](TChessboard& afterWhite, const TMove& move) {
        const auto met = [&](TChessboard& after, const TMove& reply) {
            // The tracked man is followed until White's move lands on its square.
            if (move.to != tracked && reply.from == tracked && reply.to == partner)
                return true;
            return depth > 2 && LookForQuickerMate(after, static_cast<std::int16_t>(depth - 2));
        };
        return AnswerKeptReplies<ordering::Verify>(afterWhite, met) == TKeptRepliesAnswer::AllMet;
    });
}

// The first-stage verifier of the white king's field table, the one the
// stage-1 square test asks as well: it passes White's turns, puts the king on
// the square and meets every black move with a mate in one or the stage's
// answer test.
bool VerifyWhiteKingSquareForSeaSnake(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                      TSquareList24& work)
{
    return VerifyWhiteKingSquareStage1(board, file, rank, descriptor, work);
}
