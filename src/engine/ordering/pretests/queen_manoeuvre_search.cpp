// The queen manoeuvre with Black's king moves only.
#include "engine/ordering/pretests/queen_manoeuvre_search.h"

#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/manoeuvres/queen_manoeuvre.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"

namespace {

// Searches for a queen manoeuvre to a target placement while Black answers with king moves only.
// Odd plies go to the shared white level and even plies to the king-reply level here, which hands
// the legal king moves back to the shared code to be answered one by one.
bool IsKingInFrontOfWhitePawn(const TChessboard& b)
{
    const int king = b.BlackKingSquare();
    // Requiring 56 or more also rejects a missing king and keeps the index on the board.
    return king >= 56 && b.m_aBoard[king - 8] == WHITE_PAWN;
}

bool SearchKingRepliesLevel(TChessboard& b, int plies, TMoveTreeLevel& level, const TChessboard& target, bool bTempo)
{
    const int king = b.BlackKingSquare();
    if (king < 0)
        return false;
    TMove replies[kMaxMovesPerMan];
    const BYTE count =
        b.FilterLegalBlackMoves(replies, b.GenerateBlackKingMoves(SquareFile(king), SquareRank(king), replies));
    // This comes before any reply is searched, so a king blocked by the pawn succeeds even with
    // legal moves left.
    if (count == 0 || IsKingInFrontOfWhitePawn(b))
        return true;
    // Every reply is a king move: the line stays one of king moves.
    return AnswerEveryQueenManoeuvreReply(b, replies, count, plies, level, target, true, bTempo && count == 1);
}

} // namespace

bool SearchQueenManoeuvreToPosition(TChessboard& board, WORD plies, TMoveTreeLevel& level, const TChessboard& target,
                                    bool /*bKingMoved*/, bool bTempo)
{
    if (plies == 0 || plies > 127 || board.m_pSearchContext == nullptr || IsSubSearchCalledOff(board))
        return false;
    if ((plies & 1) != 0)
        return SearchQueenManoeuvreWhiteLevel(board, plies, level, target, true, bTempo);
    return SearchKingRepliesLevel(board, plies, level, target, bTempo);
}
