// The walks shared by the short searches of the Sea snake line: White's
// trial moves in the pre-scored order, and Black's replies that the ordering
// keeps.
#pragma once

#include "board/chessboard.h"
#include "board/move_list.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/ordering/shared/ordering_moves.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/probes/mate_in_one_probes.h"
#include "engine/search/probes/null_move_probes.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "engine/search/nodes/black_reply_walk.h"
#include "engine/search/nodes/white_move_walk.h"

enum class TKeptRepliesAnswer { CutShort, Fails, AllMet };

// Black to move after White's move: Black's replies ordered and pruned by the
// reduced ordering (with or without the verdict), each kept one played on the
// next node and handed to met(position after it, reply). CutShort when the
// ordering cut the list; Fails at the first reply that is cut off or not met,
// or when Black has no kept reply and is not in check; AllMet when every kept
// reply is met and one was legal, or Black is mated.
template <bool bVerify, class Met>
TKeptRepliesAnswer AnswerKeptReplies(TChessboard& afterWhite, Met&& met)
{
    TMove replies[kMaxMoves];
    const BYTE generated = ordering::GenerateBlackTrialMoves(afterWhite, replies);
    const int kept = SortBlackMoves<bVerify, ordering::NoLog, ordering::Reduced>(afterWhite, generated, replies);
    if (kept < 0)
        return TKeptRepliesAnswer::CutShort;
    const TMove* list = replies;
    const bool bAllMet = AreRepliesAnswered(afterWhite, list, kept, [&](TChessboard& after, TMove&, int i) {
        return met(after, replies[i]);
    });
    return bAllMet ? TKeptRepliesAnswer::AllMet : TKeptRepliesAnswer::Fails;
}

// White to move: White's trial moves, pre-scored and sorted, each played on
// the child slot; a move after which Black has no ply left to reply in is
// passed over, the others are handed to wins(position after it, move as
// listed) until one wins. True when one does.
template <class Wins>
inline bool WalkOrderedWhiteTrialMoves(TChessboard& board, Wins&& wins)
{
    TMove moves[kMaxMoves];
    BYTE count = ordering::GenerateWhiteTrialMoves(board, moves);
    count = PreScoreAndSortWhiteMoves(board, count, moves);
    const TMove* list = moves;
    return ForEachWhiteMove(board, list, count, [&](TChessboard& afterWhite, TMove&, int i) {
        return HasChildSlot(afterWhite) && wins(afterWhite, moves[i]);
    }) == TWhiteWalkOutcome::Found;
}
