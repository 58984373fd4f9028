// The queen manoeuvre with Black's king moves only.
#include "engine/ordering/pretests/queen_manoeuvre_search.h"

#include "board/move_list.h"
#include "board/square_geometry.h"
#include "engine/heuristics/queen_manoeuvre.h"
#include "engine/heuristics/verdict/verdict.h"
#include "engine/ordering/preevaluation/move_tree_level.h"
#include "engine/search/make_move_black.h"
#include "engine/search/null_move_probes.h"
#include "engine/search/scheduler_requests.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"

namespace {

bool IsKingInFrontOfWhitePawn(const TChessboard& b)
{
    const int king = b.BlackKingSquare();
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
    if (count == 0 || IsKingInFrontOfWhitePawn(b))
        return true;
    if (!HasChildSlot(b))
        return false;
    const bool bNextTempo = bTempo && count == 1;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* after = PrepareChildSlot(b);
        TMove reply = replies[i];
        const BYTE made = MakeBlackMove(*after, reply);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        if ((made & 0x80) != 0 || IsMateDoubtful(*after) != 0)
            return false;
        if (DoesQueenManoeuvreReplyLoseQuickly(*after, plies))
            continue;
        TMoveTreeLevel& below = level.AddMove(replies[i]);
        if (!SearchQueenManoeuvreAgainstAllReplies(*after, static_cast<signed char>(plies - 1), below, target, true,
                                                   bNextTempo)) {
            level.RemoveMove(replies[i]);
            return false;
        }
    }
    return true;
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
