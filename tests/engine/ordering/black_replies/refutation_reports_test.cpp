// The members of Black's reply ordering that report refutations to the
// defence analysis: where their twins end the node they report the reply
// (without heuristic pruning only) and go on.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "board/legality.h"
#include "board/special_heuristics.h"
#include "engine/search/heur_params.h"
#include "engine/ordering/black_replies/black_reply_ordering.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "support/solve_mode_setup.h"

namespace {

TMove MoveOf(const char* text) { return TMove{static_cast<BYTE>(Sq(text)), static_cast<BYTE>(Sq(text + 2)), 0, 0}; }

int g_reports = 0;
std::string g_lastText;
void CountReport(TChessProblem*, const TMove&, const char* text)
{
    ++g_reports;
    g_lastText = text;
}

// After c2c3 the rook mates on a1 (the pawns g2 and h2 box the king h1), far
// from the horizon: the check block refutes a8a1.
struct TBackRank {
    matesearch::TSearchSetup setup;
    TChessboard* black = nullptr;

    TBackRank(BYTE passMode, DWORD mask, bool bCallback)
    {
        EXPECT_TRUE(setup.SetUp("r5k1/5ppp/8/8/8/8/2P3PP/7K w - - 0 1", 9, passMode));
        setup.root.m_dwSpecialHeuristics = mask;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        TSolveMode mode{.m_bDefenceAnalysis = 1};
        mode.m_pfnRefutationsSoFar = bCallback ? &CountReport : nullptr;
        modesetup::StartRecordInMode(*setup.problem, mode, setup.context.get());
        black = PrepareChildSlot(setup.root);
        TMove first = MoveOf("c2c3");
        EXPECT_TRUE(perft::Make(*black, first));
        g_reports = 0;
    }

    template <int Extent>
    int Order(std::initializer_list<const char*> replies)
    {
        TMove list[8];
        int count = 0;
        for (const char* text : replies)
            list[count++] = MoveOf(text);
        return SortBlackMoves<ordering::Verify, ordering::NoLog, Extent>(*black, count, list);
    }
};

} // namespace

TEST(RefutationReports, TheReportingMemberReportsWithoutPruningAndGoesOn)
{
    struct TCase {
        BYTE passMode;
        DWORD mask;
        bool bCallback;
        bool bReported;
        const char* why;
    };
    const TCase cases[] = {
        {2, 0, true, true, "the last pass, no heuristics"},
        {1, 0, true, true, "a heuristic pass with an empty mask"},
        {1, SH_SAVEQUEENROOK, true, false, "a pass under heuristics reports nothing"},
        {2, 0, false, true, "no callback: the list still takes the reply"},
    };
    for (const TCase& c : cases) {
        TBackRank twin(c.passMode, c.mask, c.bCallback);
        EXPECT_EQ(twin.Order<ordering::Full>({"a8a1", "g8f8"}), -2) << c.why << " (the twin ends the node)";
        TBackRank line(c.passMode, c.mask, c.bCallback);
        const int result = line.Order<ordering::ReportRefutations>({"a8a1", "g8f8"});
        EXPECT_EQ(result, 2) << c.why << ": both replies kept";
        const TChessProblem& Q = *line.setup.problem;
        if (!c.bReported) {
            EXPECT_TRUE(Q.GetMarkedMoves().empty()) << c.why;
            EXPECT_EQ(g_reports, 0) << c.why;
            continue;
        }
        ASSERT_EQ(Q.GetMarkedMoves().size(), 1u) << c.why;
        EXPECT_TRUE(IsSameMove(Q.GetMarkedMoves()[0], MoveOf("a8a1"))) << c.why;
        EXPECT_FALSE(Q.MarkBits()[0]) << c.why << ": a refutation has a clear mark";
        if (c.bCallback) {
            EXPECT_GE(g_reports, 1) << c.why;
            EXPECT_EQ(g_lastText, "Ra8-a1") << c.why << ": the move as written against the node, no mark";
        }
    }
}

TEST(RefutationReports, AReportedReplyLosesItsMarkAndStandsInTheListOnce)
{
    TBackRank line(2, 0, true);
    line.setup.problem->SetMoveMark(MoveOf("a8a1"), true);
    EXPECT_EQ(line.Order<ordering::ReportRefutations>({"g8f8", "a8a1"}), 2);
    EXPECT_EQ(line.Order<ordering::ReportRefutations>({"g8f8", "a8a1"}), 2);
    const TChessProblem& Q = *line.setup.problem;
    ASSERT_EQ(Q.GetMarkedMoves().size(), 1u);
    EXPECT_FALSE(Q.MarkBits()[0]);
    EXPECT_GE(g_reports, 2) << "each report tells the callback";
}

// A check that only a king step answers is no refutation: the reporting
// member reports the checking reply only when White has no answer at all
// (its twin's mate test), so that the root still searches it. After c2c3 the
// knight checks from f2; no white man takes it or steps between, but the
// white king has g1 and g2.
TEST(RefutationReports, ACheckOnlyAKingStepAnswersIsNotReported)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("6k1/8/8/8/4n3/8/2P5/7K w - - 0 1", 9, 2));
    modesetup::StartRecordInMode(*setup.problem, {.m_pfnRefutationsSoFar = &CountReport, .m_bDefenceAnalysis = 1}, setup.context.get());
    TChessboard* black = PrepareChildSlot(setup.root);
    TMove first = MoveOf("c2c3");
    ASSERT_TRUE(perft::Make(*black, first));
    ASSERT_GE(black->m_shPliesLeft, 14);
    // The legal-move generator: after Nf2+ White has king moves only.
    TChessboard* after = PrepareChildSlot(*black);
    TMove check = MoveOf("e4f2");
    ASSERT_TRUE(perft::Make(*after, check));
    ASSERT_NE(after->m_chWhiteKingChecker, NO_CHECKER);
    TMove answers[kMaxMoves] = {};
    const BYTE count = GenerateLegalWhiteMoves(*after, answers);
    ASSERT_GT(count, 0);
    for (BYTE i = 0; i < count; ++i)
        ASSERT_EQ(answers[i].from, Sq("h1")) << "only the king answers";
    g_reports = 0;
    TMove list[2] = {MoveOf("e4f2"), MoveOf("g8f8")};
    EXPECT_EQ((SortBlackMoves<ordering::Verify, ordering::NoLog, ordering::ReportRefutations>(*black, 2, list)), 2);
    EXPECT_TRUE(setup.problem->GetMarkedMoves().empty());
    EXPECT_EQ(g_reports, 0);
}
