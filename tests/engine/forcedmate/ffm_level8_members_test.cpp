// The forced-mate node members of level 8 ("#4") beyond their member table
// (the table itself, listed and run row by row, is checked with the other levels' in
// ffm_level_member_tables_test.cpp). The
// level's own difference on worked positions: both escalations ask for a
// level above 9 (10 and 9), which the run-time switch serves with the
// level-9 list, so an escalated level-8 node takes the level-9 list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_node_steps.h"
#include "engine/forcedmate/forced_mate.h"
#include "engine/forcedmate/level_candidates.h"
#include "engine/search/heur_params.h"
#include "engine/search/search_context.h"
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

template <int Level>
std::vector<std::string> LevelList(TChessboard& board, bool bVerify)
{
    TMove list[ffm::kListCapacity];
    const BYTE count = bVerify ? GenerateFFMLevelCandidates<Level, ffm::Verify>(board, list)
                               : GenerateFFMLevelCandidates<Level, ffm::NoVerify>(board, list);
    return Coordinates(list, count);
}

std::vector<std::string> SwitchList(TChessboard& board, int level, bool bVerify)
{
    TMove list[ffm::kListCapacity];
    const BYTE count = bVerify ? GenerateFFMCandidates<ffm::Verify>(board, static_cast<BYTE>(level), list, 0)
                               : GenerateFFMCandidates<ffm::NoVerify>(board, static_cast<BYTE>(level), list, 0);
    return Coordinates(list, count);
}

std::vector<std::string> NodeList(TChessboard& board, int level, bool bVerify, ffmnode::TEscalation escalation)
{
    TMove list[ffm::kListCapacity];
    const BYTE count = ffmnode::BuildFFMCandidatesFor(board, ffmnode::THandOver{}, escalation, static_cast<BYTE>(level),
                                                      bVerify, false, list);
    return Coordinates(list, count);
}

// Rows whose first moves threaten mates of different lengths: the four- and
// five-movers, searched as six-movers so that every threat test has room.
std::vector<matesearch::TDirectMate> ThreatRows()
{
    std::vector<matesearch::TDirectMate> rows;
    for (int n : {4, 5}) {
        auto some = matesearch::LoadDirectMates(n);
        some.resize(std::min<std::size_t>(some.size(), 3));
        rows.insert(rows.end(), some.begin(), some.end());
    }
    for (auto& row : rows)
        row.n = 6;
    return rows;
}

TEST(FFMLevel8, EitherEscalationGivesTheLevelNineListAndNoneTheLevelEightList)
{
    int distinct = 0;
    for (const auto& row : ThreatRows()) {
        for (bool bVerify : {true, false}) {
            TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(row.fen, row.n, 1));
            setup.root.m_dwSpecialHeuristics = SH_FINDFORCEDMATE;
            setup.context->m_forcedMateState.SetForcedMateLevel(8);
            setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
            const auto eight = LevelList<8>(setup.root, bVerify);
            const auto nine = LevelList<9>(setup.root, bVerify);
            EXPECT_EQ(NodeList(setup.root, 8, bVerify, {}), eight) << row.fen;
            EXPECT_EQ(NodeList(setup.root, 8, bVerify, {false, true}), nine) << row.fen;
            EXPECT_EQ(NodeList(setup.root, 8, bVerify, {true, false}), nine) << row.fen;
            // The switch: 10 to 12 are level 9, 13 and above give nothing.
            for (int level : {10, 11, 12})
                EXPECT_EQ(SwitchList(setup.root, level, bVerify), nine) << row.fen << " level " << level;
            EXPECT_TRUE(SwitchList(setup.root, 13, bVerify).empty()) << row.fen;
            distinct += eight != nine ? 1 : 0;
        }
    }
    EXPECT_GT(distinct, 0) << "no position tells the level-8 list from the level-9 list";
}

} // namespace
