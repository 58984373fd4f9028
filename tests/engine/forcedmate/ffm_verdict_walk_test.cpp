// The verdict's and the move evaluators' forced-mate nodes on legal
// positions walked from the fixture positions (nine plies and fewer left):
// every mate a node claims with its callers' budget is a mate the plain
// minimax finds within the node's bound (also with a budget of three moves,
// below the plies left), and the position is left byte for
// byte. The walk also meets positions where the nodes do find mates, so the
// check is not empty. ctest walks a sample; TQ_FFM_WALK_FULL=1 the full walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <functional>
#include <string>

#include "engine/forcedmate/ffm_evaluator_nodes.h"
#include "engine/forcedmate/ffm_queen_cap_nodes.h"
#include "engine/forcedmate/ffm_verdict_node.h"
#include "support/brute_force_mate.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"

using enum TSearchResult;

namespace {

struct TNamedNode {
    const char* name;
    WORD nMoves; // the budget its callers pass
    std::function<TSearchResult(TChessboard&, WORD)> run;
};

const std::array<TNamedNode, 5> kNodes = {{
    {"verdict level 3", 4, [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<3>(p, n); }},
    {"verdict checks, queen cap", 10, [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<0, ffm::QCap>(p, n); }},
    {"verdict level 3, queen cap", 4, [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<3, ffm::QCap>(p, n); }},
    {"evaluator level 2", 6, [](TChessboard& p, WORD n) { return FindMateFFMForMoveEvaluation<2>(p, n); }},
    {"evaluator level 3", 6, [](TChessboard& p, WORD n) { return FindMateFFMForMoveEvaluation<3>(p, n); }},
}};

// ctest walks a sample; TQ_FFM_WALK_FULL=1 walks the full length.
constexpr int kSampledPositions = 160;
constexpr int kFullPositions = 2400;
// Roots with nine plies left, so that the short budget's bound of five plies
// lies below the plies left: a node must not claim a mate its budget does not hold.
constexpr int kWalkDepth = 4;
constexpr WORD kShortBudget = 3;

TEST(FFMVerdictWalk, EveryClaimedMateIsAMate)
{
    std::array<int, kNodes.size()> calls{};
    std::array<int, kNodes.size()> mates{};
    const char* full = std::getenv("TQ_FFM_WALK_FULL");
    const int walked = full != nullptr && std::string(full) == "1" ? kFullPositions : kSampledPositions;
    positionwalk::Walk(walked, 61, [&](TChessboard& p) {
        if (!p.IsWhiteToMove() || p.m_shPliesLeft < 3)
            return;
        for (std::size_t k = 0; k < kNodes.size(); ++k)
            for (const WORD nMoves : {kNodes[k].nMoves, kShortBudget}) {
                const TNamedNode& node = kNodes[k];
                const TPositionSnapshot before(p);
                const TSearchResult answer = node.run(p, nMoves);
                ASSERT_TRUE(before.Matches(p)) << node.name << " changed " << p.GetFENString(false);
                ++calls[k];
                ASSERT_LE(answer, SEARCH_MATE) << node.name;
                if (answer == SEARCH_NO_MATE)
                    continue;
                ++mates[k];
                const int bound = std::min<int>(2 * nMoves - 1, p.m_shPliesLeft);
                bool bMate = false;
                for (int m = 1; m <= (bound + 1) / 2 && !bMate; ++m)
                    bMate = bruteforce::WhiteMatesIn(p, m);
                EXPECT_TRUE(bMate) << node.name << " with " << nMoves << " moves claims a mate within " << bound
                                   << " plies: " << p.GetFENString(false);
            }
    }, kWalkDepth);
    for (std::size_t k = 0; k < kNodes.size(); ++k) {
        std::cout << "[ measured ] " << kNodes[k].name << ": " << calls[k] << " calls, " << mates[k] << " mates\n";
        EXPECT_GT(mates[k], 0) << kNodes[k].name;
    }
}

} // namespace
