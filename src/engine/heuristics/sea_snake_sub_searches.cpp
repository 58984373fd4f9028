// Sub-searches the Sea snake tests call.
#include "engine/heuristics/sea_snake_sub_searches.h"

#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/heuristics/king_square_verifiers.h"
#include "engine/search/quicker_mate.h"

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

// STAND-IN: the quicker-mate deepening up to the depth; the tracked man's
// arrival on the partner square is not accepted early, so the answer is
// exact but may take longer than the owner's.
bool SearchMateWithRepetitionCheckLevel2(TChessboard& board, int depth, int tracked, int partner)
{
    (void)tracked;
    (void)partner;
    return depth > 0 && LookForQuickerMate(board, static_cast<std::int16_t>(depth));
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
