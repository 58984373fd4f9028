// The filters that the white nodes apply around each of White's moves (the
// main node takes the scheduler poll, the king-recession filter, the
// repetition test and the post-move cuts from here; the store that the nodes
// share comes with them from register_store.h). Each keeps no state between calls.
//
// The rights test is AgreesWithRegisterKey and the child slot is
// PrepareChildSlot (engine/search/search_context.h); the repetition walk is
// FindEarlierRepetition (engine/search/nodes/white_child_predicates.cpp)
// and the post-move heuristics are ApplyPostMoveHeuristics
// (engine/search/nodes/post_move_heuristics.cpp).
#pragma once

#include "board/chessboard.h"
#include "engine/search/nodes/post_move_heuristics.h"
#include "engine/search/register_store.h"
#include "engine/search/search_results.h"
#include "problems/scheduler_state.h"

// What a test tells its node about one move.
enum class TMoveTestOutcome : BYTE {
    Keep,       // search the move
    Prune,      // skip it; a final no-mate answer becomes doubtful
    Repetition, // skip it; the node counts a repetition and raises its result word
    Return,     // the node returns the given result at once
};

// The scheduler poll before move index of a white node's list: Keep to go on,
// Return with the result to give back. A reorder request for this node's
// level swaps or moves the moves before index (index steps back by one) and
// republishes the list for the node's ply.
TMoveTestOutcome PollSchedulerBeforeWhiteMove(TChessboard& node, int& index, BYTE count, TMove* moves, TSearchResult& result,
                                              const TSchedulerPollPolicy& policy = {});

// Before the move is played: under SH_DONTRECEDEBLACKKING in pass mode 1 a
// quiet white king move that ends farther from the black king is pruned.
TMoveTestOutcome ApplyKingRecessionFilter(const TChessboard& node, const TMove& move);

// After the move, on the child (Black to move): a repetition of an earlier
// position of the path raises the node's result word to that position's plies left.
TMoveTestOutcome ApplyRepetitionTest(const TChessboard& node, const TChessboard& child, WORD& resultWord);

// After the move, on the child: the SH_ heuristics that reject White's move
// (only in pass mode 1 with one of their bits in the child's mask); the one
// that cuts goes to *pReason when given; caller says whose form of the tests
// runs. They may clear SH_SWEEPINGWHITEROOK in the child or mark it with the
// lost-figure bit.
TMoveTestOutcome ApplyPostMoveCuts(const TChessboard& node, TChessboard& child, DWORD* pReason = nullptr,
                                   TPostMoveCaller caller = TPostMoveCaller::WhiteNode);
// The same test on a position with Black to move, after White's move from its
// parent: true when the post-move heuristics of its mask cut it, as they do
// in the search (the position needs a search context; without a parent
// nothing is cut).
bool IsBlackToMoveDoubtful(TChessboard& position);
