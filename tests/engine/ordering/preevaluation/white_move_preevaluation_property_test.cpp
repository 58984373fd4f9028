// The white-move pre-evaluation on the white nodes a solve meets: every call
// hands back exactly the moves it was given (only keys and the evaluation's
// mark written), counts them all, and leaves the nesting as it found it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/ordering/preevaluation/evaluation_pass.h"
#include "engine/ordering/preevaluation/white_move_sort_call.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/white_moves/white_move_ordering.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/make_move/make_move_white.h"

namespace {

struct TTally {
    int calls = 0;
    int evaluated = 0; // calls that ran the evaluation pass
};

std::vector<TMove> Normalised(const TMove* moves, int count)
{
    std::vector<TMove> list(moves, moves + count);
    for (TMove& m : list) {
        m.key = 0;
        m.flags &= static_cast<BYTE>(~kMoveMarkedByEvaluation);
    }
    std::sort(list.begin(), list.end(), [](const TMove& a, const TMove& b) { return a.ToWord() < b.ToWord(); });
    return list;
}

void CheckOneCall(TChessboard& node, const std::string& where, TTally& tally)
{
    TMove legal[kMaxMoves] = {};
    const int count = GenerateLegalWhiteMoves(node, legal);
    TMove sorted[kMaxMoves] = {};
    std::copy_n(legal, count, sorted);
    // The call may switch heuristics on for the node's subtree; the walk goes
    // on from the position as the solve found it.
    const TChessboard before = node;
    TSearchContext* X = node.m_pSearchContext;
    const BYTE nesting = X->m_preEvaluationState.PreEvaluationNesting();
    X->m_preEvaluationState.EndEvaluationPass();
    const TWhiteMoveOrder order = SortWhiteMoves(node, count, sorted, false);
    const int kept = order.nToTry;
    ++tally.calls;
    tally.evaluated += X->m_preEvaluationState.EvaluationPassRunning() != 0 ? 1 : 0;
    EXPECT_EQ(X->m_preEvaluationState.PreEvaluationNesting(), nesting) << where;
    EXPECT_EQ(kept, count) << where << ": a move was dropped";
    EXPECT_LE(static_cast<int>(order.nPreferred), count) << where;
    // A switch of SH_DONTLETFIGUREUNBLOCK that the call reports is one the node keeps.
    if (order.bDlfuSwitchedOn) {
        EXPECT_NE(node.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK, 0u) << where;
    }
    EXPECT_EQ(Normalised(sorted, count), Normalised(legal, count)) << where << ": the list is not the one given";
    node = before;
}

// Every White-to-move node of the tree with more than seven plies left, down
// to two White moves below the root.
void VisitWhiteNodes(TChessboard& white, int levels, const std::string& line, TTally& tally)
{
    if (white.m_shPliesLeft <= 7)
        return;
    CheckOneCall(white, line, tally);
    if (levels == 0)
        return;
    matesearch::ForEachSampledWhiteChild(white, [&](TChessboard& next, const TMove& move, const TMove& reply) {
        VisitWhiteNodes(next, levels - 1,
                        line + " " + matesearch::MoveCoordinates(move) + " " + matesearch::MoveCoordinates(reply), tally);
    });
}

TEST(WhiteMovePreEvaluationProperty, KeepsEveryMoveOnTheWhiteNodesOfLongerProblems)
{
    TTally tally;
    for (const DWORD mask : {DWORD{0}, DWORD{SH_FINDFORCEDMATE}}) {
        int index = 0;
        for (const auto& row : matesearch::LoadDirectMates(3)) {
            if (index++ % 4 != 0)
                continue;
            // The three-movers set as six-movers: the white nodes near the
            // root have eleven and nine plies left, where the pass runs.
            matesearch::TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(row.fen, 6, 1)) << row.fen;
            setup.root.m_dwSpecialHeuristics = mask;
            setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
            VisitWhiteNodes(setup.root, 1, row.fen, tally);
        }
    }
    EXPECT_GT(tally.calls, 500);
    EXPECT_GT(tally.evaluated, 50);
}

} // namespace
