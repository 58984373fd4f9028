// The forced-mate node members of level 9 ("#5") beyond their member table
// (the table itself, listed and run row by row, is checked with the other levels' in
// ffm_level_member_tables_test.cpp). The
// level's own differences on worked positions: its escalations (11 and 10)
// give the same level-9 list as none, and a quicker-mate depth no member of
// the level has is refused by the level's entry with its error, while a
// driver of such a combination starts no worker (its node searches alone).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_level_driver.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
#include "engine/search/search_results.h"
#include "problems/chess_problem.h"
#include "support/ffm_member_check.h"
#include "support/mate_search_setup.h"

namespace {

using matesearch::TSearchSetup;

std::vector<std::string> Coordinates(const TMove* list, int count)
{
    std::vector<std::string> moves;
    for (int i = 0; i < count; ++i)
        moves.push_back(matesearch::MoveCoordinates(list[i]));
    return moves;
}

std::vector<std::string> NodeList(TChessboard& board, bool bVerify, ffmnode::TEscalation escalation)
{
    TMove list[ffm::kListCapacity];
    const BYTE count = ffmnode::BuildFFMCandidatesFor(board, ffmnode::THandOver{}, escalation, 9, bVerify, false, list);
    return Coordinates(list, count);
}

TEST(FFMLevel9, TheEscalationsLeaveTheLevelNineList)
{
    for (const auto& row : matesearch::LoadDirectMates(3)) {
        for (bool bVerify : {true, false}) {
            TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(row.fen, row.n, 1));
            setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
            setup.context->m_forcedMateState.SetForcedMateLevel(9);
            setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
            TMove list[ffm::kListCapacity];
            const BYTE count = bVerify ? GenerateFFMLevelCandidates<9, ffm::Verify>(setup.root, list)
                                       : GenerateFFMLevelCandidates<9, ffm::NoVerify>(setup.root, list);
            const auto nine = Coordinates(list, count);
            EXPECT_EQ(NodeList(setup.root, bVerify, {}), nine) << row.fen;
            EXPECT_EQ(NodeList(setup.root, bVerify, {false, true}), nine) << row.fen;
            EXPECT_EQ(NodeList(setup.root, bVerify, {true, false}), nine) << row.fen;
        }
    }
}

// A quicker-mate depth no member of the level has: the level's entry refuses
// a slot with it (its error text kept as the solve's failure), and a driver
// of such a combination starts no worker, so that its node searches alone,
// where the listed twin with depth 9 starts its workers.
TEST(FFMLevel9, ADepthNoMemberHasIsRefusedByTheEntryAndItsDriverStartsNoWorker)
{
    const auto& samples = ffmcheck::SamplesAndTenPliesDeeper();
    const auto sample = std::find_if(samples.begin(), samples.end(), [](const auto& s) { return !s.line.empty(); });
    ASSERT_NE(sample, samples.end());
    for (short depth : {10, 13, -9, -11})
        EXPECT_TRUE(ffmcheck::CheckEntryRefusesDepth(9, depth, *sample)) << "depth " << depth;
    for (signed char verify : {1, 0, -1}) {
        for (short depth : {9, 10, 13}) {
            const TFFMVariant v{9, verify, false, true, false, depth};
            auto board = ffmcheck::SetUpSample(*sample, 9, 2, 2);
            ASSERT_NE(board, nullptr);
            TMove moves[kMaxMoves];
            const BYTE count = GenerateLegalWhiteMoves(*board->position, moves);
            ASSERT_GE(count, 2);
            const TFFMHandOff answer = StartMultithreadingLevelFFMVariant(v, *board->position, count, moves, 0x7FFF);
            if (depth == 9)
                EXPECT_TRUE(answer.IsAnswered()) << int{verify};
            else
                EXPECT_FALSE(answer.IsAnswered()) << int{verify} << " depth " << depth;
        }
    }
}

} // namespace
