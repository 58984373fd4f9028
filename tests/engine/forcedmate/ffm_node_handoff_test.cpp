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
#include "engine/runner/ffm_level_driver.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/mate_search_setup.h"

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
    setup.context->m_nLevelThreadCap = static_cast<BYTE>(threadsPerLevel);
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
                std::vector<BYTE> aloneAnswers;
                matesearch::ForEachSampledWhiteChild(alone.root, [&](TChessboard& next, const TMove&, const TMove&) {
                    aloneAnswers.push_back(RunFindMateFFM(v, next, 0x7FFF));
                });
                std::size_t i = 0;
                matesearch::ForEachSampledWhiteChild(shared.root, [&](TChessboard& next, const TMove& move, const TMove& reply) {
                    const BYTE answer = RunFindMateFFM(v, next, 0x7FFF);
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

} // namespace
