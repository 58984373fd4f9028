// Short mate tests the pre-evaluation asks of a white move: the heuristic mates
// in three and four, and whether every black reply runs into one of them.
#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/black_reply_walk.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates.h"
#include "engine/ordering/evaluator/heuristic_short_mates.h"

// STAND-IN: the exact mate in one or two, which is what the heuristic search
// answers below five plies; deeper it will also look for mates in three
// against the replies the black-reply ordering keeps. Until then a longer mate
// is simply not seen, so a threat is never claimed that is not there.
bool IsMateInThreeHeuristic(TChessboard& board)
{
    return board.m_pSearchContext != nullptr && DoesWhiteMateWithinMoves(board, 2);
}

// STAND-IN: below seven plies the heuristic mate in four is the mate in three,
// and so it is here until the seven-ply search is built.
bool IsMateInFourHeuristic(TChessboard& board)
{
    return IsMateInThreeHeuristic(board);
}

bool DoAllBlackRepliesLoseQuickly(TChessboard& board)
{
    if (board.m_pSearchContext == nullptr || board.IsWhiteToMove() || board.m_shPliesLeft == 0)
        return false;
    return AreAllRepliesAnswered(board, [](TChessboard& after) {
        return DoesWhiteMateWithinMoves(after, 2) || IsMateInThreeHeuristic(after);
    });
}
