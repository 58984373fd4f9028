// The forced-mate node handing its candidates to the workers of a
// multithreading level: on positions one move below a search's start, the
// members answer with two levels and two threads per level as they answer
// alone, and a mate found that way is one the single-threaded node finds.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/search/heur_params.h"
#include "engine/runner/ffm_level_workers.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"

using enum TSearchResult;

namespace {

using matesearch::TSearchSetup;

// The workers' lookups of their member, counted on the way to the list's.
std::atomic<int> g_workerLookups{0};
TFFMNodeMember CountingLookup(const TFFMVariant& v)
{
    g_workerLookups.fetch_add(1);
    return FindFFMNodeMember(v);
}

// The root of a pass 13 plies deep (a mate in seven), with the early-multithreading status so
// that its white-to-move nodes at 11 plies may hand off.
bool SetUpDeepPass(TSearchSetup& setup, const std::string& fen, int levels, int threadsPerLevel)
{
    if (!setup.SetUp(fen, 7, 1))
        return false;
    setup.problem->m_bFullSearch = 1;
    setup.problem->m_byMultithreadingLevels = static_cast<BYTE>(levels);
    setup.context->m_levelWorker.SetThreadCap(static_cast<BYTE>(threadsPerLevel));
    setup.root.m_wStatus |= kStatusEarlyMultithreading;
    setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    return true;
}

TEST(FFMNodeHandOff, HandedOffNodesAnswerAsTheNodeAlone)
{
    const auto rows = matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepermates.tsv");
    ASSERT_FALSE(rows.empty());
    SetFFMMemberLookupForTesting(&CountingLookup);
    g_workerLookups = 0;
    int mates = 0;
    {
        const auto& row = rows.front();
        for (int level : {0, 3, 7})
            for (int verify : {1, -1}) {
                const TFFMVariant v{static_cast<BYTE>(level), static_cast<signed char>(verify), false, true, false,
                                    static_cast<short>(level <= 6 ? 9 : 11)};
                TSearchSetup alone;
                TSearchSetup shared;
                ASSERT_TRUE(SetUpDeepPass(alone, row.fen, 1, 1));
                ASSERT_TRUE(SetUpDeepPass(shared, row.fen, 2, 2));
                std::vector<TSearchResult> aloneAnswers;
                matesearch::ForEachSampledWhiteChild(alone.root, [&](TChessboard& next, const TMove&, const TMove&) {
                    aloneAnswers.push_back(RunFindMateFFM(v, next, 0x7FFF));
                });
                std::size_t i = 0;
                matesearch::ForEachSampledWhiteChild(shared.root, [&](TChessboard& next, const TMove& move, const TMove& reply) {
                    const TSearchResult answer = RunFindMateFFM(v, next, 0x7FFF);
                    ASSERT_LT(i, aloneAnswers.size());
                    EXPECT_EQ(answer, aloneAnswers[i]) << row.fen << " " << matesearch::MoveCoordinates(move) << " "
                                                       << matesearch::MoveCoordinates(reply) << " level " << level
                                                       << " verify " << verify;
                    mates += answer == SEARCH_MATE ? 1 : 0;
                    ++i;
                });
            }
    }
    SetFFMMemberLookupForTesting(nullptr);
    EXPECT_GT(mates, 0);
    EXPECT_GT(g_workerLookups.load(), 0) << "no node handed its candidates off";
}

// A stand-in worker member answering the code under test.
std::atomic<TSearchResult> g_standInAnswer{SEARCH_NO_MATE};
std::atomic<int> g_standInCalls{0};
TSearchResult AnswerStandIn(TChessboard&, WORD)
{
    g_standInCalls.fetch_add(1);
    return g_standInAnswer.load();
}
TFFMNodeMember StandInLookup(const TFFMVariant&) { return &AnswerStandIn; }

// The node takes its driver's answer for a mate only when it is exactly a
// mate: an interrupted search stays interrupted, and the open answers (252,
// 253), undecided and doubtful ones are no mate.
TEST(FFMNodeHandOff, OnlyADriversMateIsTheNodesMate)
{
    struct TCase {
        TSearchResult workers;
        TSearchResult node;
    };
    const TCase cases[] = {{SEARCH_INTERRUPTED, SEARCH_INTERRUPTED}, {SEARCH_FORCING_DEPTH_END, SEARCH_NO_MATE},
                           {SEARCH_REPETITION, SEARCH_NO_MATE},      {SEARCH_DOUBTFUL, SEARCH_NO_MATE},
                           {SEARCH_NO_MATE, SEARCH_NO_MATE},         {SEARCH_MATE, SEARCH_MATE}};
    SetFFMMemberLookupForTesting(&StandInLookup);
    for (const TCase& c : cases)
        for (int level : {0, 3, 7}) {
            // Two knights cannot mate the bare king, but they give checks;
            // the node lies one move below the search's start.
            TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp("8/8/3k4/8/8/8/2N1N3/3K4 w - - 0 1", 8, 1));
            setup.problem->m_bFullSearch = 1;
            setup.problem->m_byMultithreadingLevels = 2;
            setup.context->m_levelWorker.SetThreadCap(2);
            setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
            setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
            TChessboard* afterWhite = matesearch::Play(setup.root, "d1e1");
            ASSERT_NE(afterWhite, nullptr);
            TChessboard* node = matesearch::Play(*afterWhite, "d6d5");
            ASSERT_NE(node, nullptr);
            g_standInAnswer = c.workers;
            g_standInCalls = 0;
            const TFFMVariant v{static_cast<BYTE>(level), 1, false, true, false, static_cast<short>(level <= 6 ? 9 : 11)};
            EXPECT_EQ(RunFindMateFFM(v, *node, 0x7FFF), c.node) << "workers answer " << int{ResultCode(c.workers)} << ", level " << level;
            EXPECT_EQ(g_standInCalls.load(), 2) << "workers answer " << int{ResultCode(c.workers)} << ", level " << level;
        }
    SetFFMMemberLookupForTesting(nullptr);
}

} // namespace
