// Sub-searches the Sea snake tests call; the bodies stand in for their owner.
#include "engine/heuristics/sea_snake_sub_searches.h"

#include "board/sea_snake_records.h"
#include "board/square_lists.h"
#include "engine/heuristics/king_square_verifiers.h"
#include "engine/search/quicker_mate.h"

// STAND-IN: the quicker-mate deepening up to the plies (the main search keeps
// the repetition, castling and en passant rules); the two squares are not read.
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

// STAND-IN: the first-stage verifier of the white king's field table, which
// passes White's turns and puts the king on the square itself.
bool VerifyWhiteKingSquareForSeaSnake(TChessboard& board, int file, int rank, const TSeaSnakeDescriptor& descriptor,
                                      TSquareList24& work)
{
    return VerifyWhiteKingSquareStage1(board, file, rank, descriptor, work);
}
