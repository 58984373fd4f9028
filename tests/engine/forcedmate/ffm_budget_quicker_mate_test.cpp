// A forced-mate node held to a budget of moves and its quicker-mate test: the
// test's last deepening steps may accept a longer mate through additional
// moves (a register's or the precalculated data's), which is a mate of the
// test's depth plus two plies per credited move. The node answers such a mate
// as its own only when it fits in the budget; otherwise it stores it at its
// length and searches its candidates. A test seam stands in for the register
// at the node's own deepening step.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "board/special_heuristics.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/ffm_variant.h"
#include "engine/forcedmate/ffm_evaluator_nodes.h"
#include "engine/forcedmate/ffm_verdict_node.h"
#include "engine/search/short_mates/quicker_mate.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "support/ffm_pass_setup.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

// Kings and two pawns blocking each other on the a-file: White cannot mate
// within ten moves (the white king needs four moves to take the a3 pawn and
// the a-pawn five more to promote, before any mate can be given), so any
// mate a node answers here comes from the seam alone.
constexpr const char* kBlocked = "k7/8/8/8/8/p7/P7/K7 w - - 0 1";

const TChessboard* g_pNode = nullptr;
WORD g_wMateStep = 0;

// The node's own test, at the given step: a longer mate taken through the
// additional moves, as a register would answer it.
TSearchResult MateThroughAdditionalMoves(TChessboard& position, TSearchResult result)
{
    const TQuickerMateState& state = position.m_pSearchContext->m_quickerMateState;
    if (state.QuickerMateStartBoard() != g_pNode || state.QuickerMateNesting() != 1 ||
        position.m_shPliesLeft != g_wMateStep)
        return result;
    position.m_pSearchContext->m_quickerMateState.MarkQuickerMateAdditionalTaken();
    return SEARCH_MATE;
}

struct TStepHookScope {
    TStepHookScope(const TChessboard& node, WORD step)
    {
        g_pNode = &node;
        g_wMateStep = step;
        SetQuickerMateStepHookForTesting(&MateThroughAdditionalMoves);
    }
    ~TStepHookScope()
    {
        SetQuickerMateStepHookForTesting(nullptr);
        g_pNode = nullptr;
    }
};

constexpr TFFMVariant MainMember(int level)
{
    return TFFMVariant{static_cast<BYTE>(level), 1, false, true, false, 9};
}

struct TCase {
    const char* why;
    int n;            // the position's plies left: 2n - 1
    int level;        // the context's forced-mate level
    WORD nMoves;      // the node's budget
    WORD step;        // the deepening step that mates through additional moves
    WORD matePlies;   // that step's plies plus two per credited move
    std::function<TSearchResult(TChessboard&, WORD)> node;
};

void PrintTo(const TCase& c, std::ostream* os) { *os << c.why; }

class FFMBudgetQuickerMate : public ::testing::TestWithParam<TCase> {};

// The node answers the seam's mate only within its budget; the mate is stored
// at its length either way, and never shorter.
TEST_P(FFMBudgetQuickerMate, AMatePastTheBudgetIsNoMateOfTheNode)
{
    const TCase& c = GetParam();
    TSearchSetup setup;
    ASSERT_TRUE(ffmpass::SetUpPass(setup, kBlocked, c.n, 2 * c.n + 1, c.level));
    TChessboard& node = setup.root;
    ASSERT_EQ(node.m_shPliesLeft, 2 * c.n - 1);
    const WORD budgetPlies = static_cast<WORD>(2 * c.nMoves - 1);
    TSearchResult answer;
    {
        TStepHookScope hook(node, c.step);
        answer = c.node(node, c.nMoves);
    }
    const bool bFits = c.matePlies <= budgetPlies;
    EXPECT_EQ(answer, bFits ? SEARCH_MATE : SEARCH_NO_MATE)
        << "a mate of " << c.matePlies << " plies answered within a budget of " << budgetPlies;
    TAggregatedTemporaryChessboardRegister* reg = setup.problem->GetTemporaryRegister();
    const DWORD mask = node.m_dwSpecialHeuristics, params = node.m_dwHeurParams;
    EXPECT_EQ(reg->Find(c.matePlies, node, mask, params), REGISTER_MATE) << "stored at its length";
    EXPECT_NE(reg->Find(static_cast<WORD>(c.matePlies - 2), node, mask, params), REGISTER_MATE) << "stored shorter";
    if (!bFits) {
        EXPECT_NE(reg->Find(budgetPlies, node, mask, params), REGISTER_MATE) << "stored within the budget";
    }
    EXPECT_EQ(setup.context->m_quickerMateState.QuickerMateNesting(), 0);
}

TSearchResult VerdictNode(TChessboard& node, WORD nMoves) { return FindMateFFMForIsMateDoubtful<3, ffm::NoQCap>(node, nMoves); }
TSearchResult EvaluatorNode(TChessboard& node, WORD nMoves) { return FindMateFFMForMoveEvaluation<2>(node, nMoves); }
TSearchResult MainNode(TChessboard& node, WORD nMoves) { return RunFindMateFFM(MainMember(2), node, nMoves); }

// 21 plies and an 11-ply test: its step at 5 plies grants additional moves,
// and the allowance at the last step is (21 - 11) / 2 = 5 moves. 19 plies and
// a 9-ply test: (19 - 9) / 2 = 5 at its last step. The main node with 21
// plies and no limit below 15 runs the 9-ply test: (21 - 9) / 2 = 6.
INSTANTIATE_TEST_SUITE_P(
    Nodes, FFMBudgetQuickerMate,
    ::testing::Values(TCase{"VerdictSevenMoves", 11, 3, 7, 11, 21, VerdictNode},
                      TCase{"VerdictTenMoves", 11, 3, 10, 11, 21, VerdictNode},
                      TCase{"VerdictElevenMoves", 11, 3, 11, 11, 21, VerdictNode},
                      TCase{"EvaluatorSixMoves", 10, 2, 6, 9, 19, EvaluatorNode},
                      TCase{"EvaluatorEightMoves", 11, 2, 8, 11, 21, EvaluatorNode},
                      TCase{"EvaluatorTenMoves", 11, 2, 10, 11, 21, EvaluatorNode},
                      TCase{"EvaluatorElevenMoves", 11, 2, 11, 11, 21, EvaluatorNode},
                      TCase{"MainNodeEightMoves", 11, 2, 8, 11, 21, MainNode},
                      TCase{"MainNodeElevenMoves", 11, 2, 11, 9, 21, MainNode}),
    [](const auto& info) { return std::string(info.param.why); });

} // namespace
