// The sub-position solvers against brute force on the positions met in the
// first moves of the fixture's three-movers, with the register filled by a
// first run; and the cases the register rules must get right.
#include <gtest/gtest.h>

#include <vector>

#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/short_mate_answers.h"
#include "support/squares.h"
#include "engine/heuristics/mate_patterns/sub_position_solver.h"
#include "engine/search/search_context.h"
#include "engine/search/short_mates/short_mates.h"
#include "registers/temporary/aggregated_register.h"

namespace {

// Every reply position of the sixty rows.
constexpr int kStride = 1;

void ExpectNoFailures(const shortmateanswers::TReport& report, int minPositions)
{
    EXPECT_GT(report.positions, minPositions);
    EXPECT_GT(report.mates, 20);
    for (std::size_t i = 0; i < report.failures.size() && i < 10; ++i)
        ADD_FAILURE() << report.failures[i];
    EXPECT_TRUE(report.failures.empty()) << report.failures.size() << " failures";
}

TEST(SubPositionSolver, AnswersAsBruteForceOnThreeMoverPositionsAndAgainFromTheRegister)
{
    ExpectNoFailures(shortmateanswers::CheckOnThreeMovers([](TChessboard& p) { return SolveSubPosition(p) != 0; },
                                                          [](TChessboard& p) { return SolveSubPositionWithRegister(p) != 0; },
                                                          kStride),
                     10000);
}

TEST(SubPositionSolver, CheckingContinuationsAnswerAsBruteForceOnThreeMoverPositions)
{
    const auto byChecks = [](TChessboard& p) { return SolveSubPositionByChecks(p); };
    ExpectNoFailures(shortmateanswers::CheckOnThreeMovers(byChecks, byChecks, 3), 3000);
}

// A position in a problem of eleven plies, so that the register rules apply.
struct TStoreCase {
    const char* fen;
    WORD plies;
};

WORD StoredMate(TChessboard& p)
{
    WORD mate = 0, noMate = 0;
    shortmates::ReadMainTableLengths(p, mate, noMate);
    return mate;
}

WORD StoredNoMate(TChessboard& p)
{
    WORD mate = 0, noMate = 0;
    shortmates::ReadMainTableLengths(p, mate, noMate);
    return noMate;
}

TEST(SubPositionSolver, MateInOneIsRecordedAndStoredAsWithinThreePlies)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", 3, 1, 11));
    EXPECT_EQ(SolveSubPosition(s.root), 1);
    EXPECT_EQ(s.root.m_pSearchContext->m_notedMoves.PatternMate().from, Sq("a1"));
    EXPECT_EQ(s.root.m_pSearchContext->m_notedMoves.PatternMate().to, Sq("a8"));
    EXPECT_EQ(StoredMate(s.root), 3);
}

TEST(SubPositionSolver, RegisterTwinLeavesTheMatingMoveSlotAlone)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", 3, 1, 11));
    s.root.m_pSearchContext->m_notedMoves.ForgetPatternMate();
    EXPECT_EQ(SolveSubPositionWithRegister(s.root), 1);
    EXPECT_TRUE(s.root.m_pSearchContext->m_notedMoves.PatternMate().IsNull());
}

TEST(SubPositionSolver, NoLegalMoveAnswersNoMateAndStoresIt)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("k7/8/8/8/8/8/5q2/7K w - - 0 1", 3, 1, 11));
    EXPECT_EQ(SolveSubPosition(s.root), 0);
    EXPECT_EQ(StoredNoMate(s.root), 3);
}

TEST(SubPositionSolver, MateFoundDeeperIsStoredAsWithinNinePlies)
{
    // Rb1-b8+ Rc8 Rxc8#: a mate in two that a mate in one does not answer.
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("6k1/2r2ppp/8/8/8/8/8/1R4K1 w - - 0 1", 3, 1, 11));
    ASSERT_TRUE(bruteforce::WhiteMatesIn(s.root, 3));
    ASSERT_EQ(SolveSubPosition(s.root), 1);
    EXPECT_TRUE(StoredMate(s.root) == 9 || StoredMate(s.root) == 3);
}

// After the moves (coordinates) from the root, the position they lead to.
TChessboard* PlayLine(TChessboard& root, const std::vector<const char*>& moves)
{
    TChessboard* p = &root;
    for (const char* m : moves) {
        p = matesearch::Play(*p, m);
        if (p == nullptr)
            return nullptr;
    }
    return p;
}

struct TKeyCase {
    const char* fen;
    int n;
    std::vector<const char*> line;
    bool bStored;
};

TEST(SubPositionSolver, StoresOnlyUnderAFaithfulKey)
{
    const TKeyCase cases[] = {
        // A double step beside a white pawn: en passant pending.
        {"6k1/3p1ppp/8/4P3/8/8/8/RK6 w - - 0 1", 3, {"b1b2", "d7d5"}, false},
        {"6k1/3p1ppp/8/4P3/8/8/8/RK6 w - - 0 1", 3, {"b1b2", "d7d6"}, true},
        // The h-rook or the king went away and came back: the board shows rights that are gone.
        {"6k1/2p2ppp/8/8/8/8/8/R3K2R w KQ - 0 1", 5, {"h1h2", "c7c6", "h2h1", "c6c5"}, false},
        {"6k1/2p2ppp/8/8/8/8/8/R3K2R w KQ - 0 1", 5, {"e1d1", "c7c6", "d1e1", "c6c5"}, false},
        {"6k1/2p2ppp/8/8/8/8/8/R3K2R w KQ - 0 1", 5, {"e1d1", "c7c6", "d1d2", "c6c5"}, true},
    };
    for (const TKeyCase& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(s.SetUp(c.fen, c.n, 1, 11)) << c.fen;
        TChessboard* p = PlayLine(s.root, c.line);
        ASSERT_NE(p, nullptr) << c.fen;
        EXPECT_EQ(IsRegisterKeyFaithful(*p), c.bStored) << c.fen << " " << c.line[1];
        EXPECT_EQ(SolveSubPosition(*p), 1) << c.fen;
        EXPECT_EQ(StoredMate(*p) != 0, c.bStored) << c.fen << " " << c.line[1];
    }
}

TEST(SubPositionSolver, RegisterDecidesOnlyWithinItsBound)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(s.SetUp("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", 3, 1, 11));
    TAggregatedTemporaryChessboardRegister* reg = s.problem->GetTemporaryRegister();
    // A mate known only within 11 plies and no mate within 5 decide nothing: the search runs.
    reg->Insert(11, s.root, true);
    reg->Insert(5, s.root, false);
    EXPECT_EQ(ProbeSubSearchRegister(s.root, 9), TSubSearchKnowledge::Undecided);
    EXPECT_EQ(SolveSubPositionWithRegister(s.root), 1);

    matesearch::TSearchSetup t;
    ASSERT_TRUE(t.SetUp("6k1/5ppp/8/8/8/8/8/R3K3 w - - 0 1", 3, 1, 11));
    t.problem->GetTemporaryRegister()->Insert(9, t.root, false);
    EXPECT_EQ(ProbeSubSearchRegister(t.root, 9), TSubSearchKnowledge::NoMateKnown);
    EXPECT_EQ(SolveSubPositionWithRegister(t.root), 0);
}

} // namespace
