// SH_DONTLETBLACKQUEENCHECKTWICE: the rules that decide without a search, and
// the side search's fresh register, which leaves the problem's own as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chessboard.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "registers/temporary/aggregated_register.h"
#include "support/mate_search_setup.h"
#include "engine/heuristics/selection/queen_check_side_search.h"
#include "support/solve_mode_setup.h"

namespace {

struct TPosition : matesearch::TSearchSetup {
    explicit TPosition(const std::string& fen, int moves = 9) { EXPECT_TRUE(SetUp(fen, moves, 1)) << fen; }
};

// Black's queen far away, the black king without a flight square next to the
// white queen: only the side search can decide.
constexpr const char* kUndecided = "7k/5Q2/8/8/8/8/q7/4K3 w - - 0 1";

} // namespace

TEST(QueenCheckSideSearch, DecidedWithoutSearch)
{
    struct Case {
        const char* fen;
        int moves;
        int expected;
    };
    const Case cases[] = {
        {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 9, 0},  // no black queen
        {"4k3/8/8/8/8/8/q7/R3K3 w - - 0 1", 8, 1}, // 15 plies
        {"4k3/8/8/8/8/8/q7/R3K3 w - - 0 1", 9, 1}, // the king has flight squares
        // Two black officers and White far ahead in material.
        {"4k3/8/8/8/8/8/qn6/RQQ1K3 w - - 0 1", 9, 0},
        // One flight square (h7) and the queen on no line with the white king.
        {"7k/8/8/8/8/8/q7/4K1R1 w - - 0 1", 9, 1},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen, c.moves);
        const TChessboard before = p.root;
        EXPECT_EQ(TestDontLetBlackQueenCheckTwice(p.root), c.expected) << c.fen;
        EXPECT_EQ(std::memcmp(&before, &p.root, sizeof before), 0) << c.fen;
    }
    TPosition later(kUndecided);
    modesetup::StartRecordInMode(*later.problem, {.m_bHasMoveHistory = 1}, later.root.m_pSearchContext);
    EXPECT_EQ(TestDontLetBlackQueenCheckTwice(later.root), 1);
}

TEST(QueenCheckSideSearch, ProblemRegisterComesBackUnchangedAfterAStop)
{
    TPosition p(kUndecided);
    TAggregatedTemporaryChessboardRegister* reg = p.problem->GetTemporaryRegister();
    reg->Insert(7, p.root, true);
    const DWORD count = reg->GetCount();
    const BYTE strict = p.context->m_heuristicParams.EdgeStrict();
    const TChessboard* root = p.context->m_placement.Root();
    // A stop asked before the test: the side search gives up at once.
    p.problem->Run().m_schedulerState.StopAll();
    const TChessboard before = p.root;
    EXPECT_EQ(TestDontLetBlackQueenCheckTwice(p.root), 1);
    EXPECT_EQ(std::memcmp(&before, &p.root, sizeof before), 0);
    EXPECT_EQ(reg, p.problem->GetTemporaryRegister());
    EXPECT_EQ(reg->GetCount(), count);
    EXPECT_EQ(reg->Find(7, p.root, p.root.m_dwSpecialHeuristics, p.root.m_dwHeurParams), 1);
    EXPECT_EQ(p.context->m_heuristicParams.EdgeStrict(), strict);
    EXPECT_EQ(p.context->m_placement.Root(), root);
}

TEST(QueenCheckSideSearch, ProblemRegisterComesBackUnchangedAfterASearch)
{
    // The queen on g6 takes every flight square; the side search runs to its end.
    TPosition p("7k/8/6Q1/8/8/8/8/q3K3 w - - 0 1");
    TAggregatedTemporaryChessboardRegister* reg = p.problem->GetTemporaryRegister();
    // Sized otherwise and holding an entry: the search sizes it for the start
    // position, keeping the entry.
    reg->ResizeBuckets(64, true);
    reg->Insert(7, p.root, false);
    const DWORD count = reg->GetCount();
    const TChessboard before = p.root;
    const BYTE r = TestDontLetBlackQueenCheckTwice(p.root);
    EXPECT_TRUE(r == 0 || r == 1 || r >= 128) << int(r);
    EXPECT_EQ(std::memcmp(&before, &p.root, sizeof before), 0);
    EXPECT_EQ(reg->GetCount(), count);
    EXPECT_EQ(reg->Find(7, p.root, p.root.m_dwSpecialHeuristics, p.root.m_dwHeurParams), 0);
    EXPECT_EQ(reg->m_Table.m_nCount, RegisterBucketsForPlies(p.problem->GetStartPosition()->m_shPliesAtStart));
}
