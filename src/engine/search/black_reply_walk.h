// Black's replies walked on the child slot of a position.
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"
#include "board/side_moves.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/make_move_black.h"

// After White's move (Black to move): every legal reply of the list is met by
// `answer` on the reply's position; with no legal reply, true exactly when
// Black is mated. A reply that make-move cuts off counts as unanswered: the
// search would not follow it, so it shows nothing.
template <class Answer>
bool AreRepliesAnswered(TChessboard& afterWhite, TMove* replies, int count, Answer&& answer)
{
    bool bLegal = false;
    for (int i = 0; i < count; ++i) {
        TChessboard* reply = PrepareChildSlot(afterWhite);
        const BYTE made = MakeBlackMove(*reply, replies[i]);
        if (made == BLACK_MOVE_REFUSED)
            continue;
        bLegal = true;
        if (made != BLACK_MOVE_MADE || !answer(*reply))
            return false;
    }
    return bLegal || afterWhite.m_chBlackKingChecker != NO_CHECKER;
}

// The same over Black's replies as the search tries them.
template <class Answer>
bool AreAllRepliesAnswered(TChessboard& afterWhite, Answer&& answer)
{
    TMove replies[kMaxMoves + 1];
    const int count = GenerateBlackReplies(afterWhite, replies);
    return AreRepliesAnswered(afterWhite, replies, count, answer);
}
