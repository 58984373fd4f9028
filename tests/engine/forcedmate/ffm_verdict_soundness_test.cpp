// The verdict's and the move evaluators' forced-mate nodes against chess
// truth: every call they answer with a mate while the mates in four of the
// direct-mate fixture and the deep mates are solved, in thorough and in
// quick mode, is checked by the plain
// minimax of tests/support within the node's own bound (the smaller of its
// budget in plies and the plies left), the queen-capped nodes included. The
// thorough solves keep the fixtures' keys. ctest runs a sample (every mate in four,
// the first deep mates); TQ_FFM_SOUNDNESS_FULL=1 runs every deep mate. The
// solves reach some nodes seldom; on every position where a solve enters one,
// the test runs all five with their callers' budgets, and checks their
// claims (and those of the calls they make) too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/program_settings.h"
#include "engine/forcedmate/ffm_evaluator_nodes.h"
#include "engine/forcedmate/ffm_queen_cap_nodes.h"
#include "engine/forcedmate/ffm_verdict_node.h"
#include "engine/forcedmate/ffm_verdict_observer.h"
#include "support/brute_force_mate.h"
#include "support/solve_bench_problem.h"

using enum TSearchResult;

namespace {

constexpr int kKinds = 5;
constexpr std::array<const char*, kKinds> kKindNames = {"verdict level 3", "verdict checks, queen cap",
                                                        "verdict level 3, queen cap", "evaluator level 2",
                                                        "evaluator level 3"};
// Deep mates solved in the sampled run.
constexpr std::size_t kSampledDeepMates = 4;

struct TTally {
    std::array<long, kKinds> calls{};
    std::array<long, kKinds> mates{};
    // Answers 0 with a bound of five plies or less where the minimax mates
    // (a forcing-move search need not find every mate; measured, not tested).
    std::array<long, kKinds> shortBounds{};
    std::array<long, kKinds> shortMatesMissed{};
    std::vector<std::string> unsound;
};

// Held while an observation checks a claim or runs the other nodes, whose own
// observations come back on the same thread.
std::recursive_mutex g_tallyLock;
TTally* g_pTally = nullptr;
// Set while the other nodes run on an observed position.
bool g_bCrossRunning = false;

// The shortest mate the minimax finds within `moves` White moves, 0 for none.
int ShortestMate(const TChessboard& position, int moves)
{
    for (int m = 1; m <= moves; ++m)
        if (bruteforce::WhiteMatesIn(position, m))
            return m;
    return 0;
}

void Observe(TFFMNodeKind kind, TChessboard& position, WORD nMoves, TSearchResult answer);

// Every node with its callers' budget on a position the solve met, so that
// the nodes the solves seldom reach are checked on the positions they do reach.
void RunEveryNode(TChessboard& position)
{
    g_bCrossRunning = true;
    FindMateFFMForIsMateDoubtful<3>(position, 4);
    FindMateFFMForIsMateDoubtful<0, ffm::QCap>(position, 10);
    FindMateFFMForIsMateDoubtful<3, ffm::QCap>(position, 4);
    FindMateFFMForMoveEvaluation<2>(position, position.m_shPliesLeft > 29 ? 8 : 6);
    FindMateFFMForMoveEvaluation<3>(position, 6);
    g_bCrossRunning = false;
}

void Observe(TFFMNodeKind kind, TChessboard& position, WORD nMoves, TSearchResult answer)
{
    const std::lock_guard<std::recursive_mutex> lock(g_tallyLock);
    if (g_pTally == nullptr)
        return;
    const auto k = static_cast<std::size_t>(kind);
    ++g_pTally->calls[k];
    if (!g_bCrossRunning && position.IsWhiteToMove())
        RunEveryNode(position);
    const int boundPlies = std::min<int>(2 * nMoves - 1, position.m_shPliesLeft);
    if (answer == SEARCH_NO_MATE) {
        if (boundPlies <= 5 && position.IsWhiteToMove()) {
            ++g_pTally->shortBounds[k];
            g_pTally->shortMatesMissed[k] += ShortestMate(position, (boundPlies + 1) / 2) != 0 ? 1 : 0;
        }
        return;
    }
    ++g_pTally->mates[k];
    if (answer != SEARCH_MATE || !position.IsWhiteToMove() || ShortestMate(position, (boundPlies + 1) / 2) == 0)
        g_pTally->unsound.push_back(std::string(kKindNames[k]) + " answered " + std::to_string(ResultCode(answer)) + " with " +
                                    std::to_string(nMoves) + " moves, " + std::to_string(position.m_shPliesLeft) +
                                    " plies left: " + position.GetFENString(false));
}

class TObserverScope {
public:
    explicit TObserverScope(TTally& tally)
    {
        g_pTally = &tally;
        g_pfnFFMNodeObserver.store(&Observe);
    }
    ~TObserverScope()
    {
        g_pfnFFMNodeObserver.store(nullptr);
        g_pTally = nullptr;
    }
    TObserverScope(const TObserverScope&) = delete;
    TObserverScope& operator=(const TObserverScope&) = delete;
};

// Quick mode as it was before the test.
class TQuickModeScope {
public:
    TQuickModeScope() : m_bSaved(engine_settings::QuickMode.load()) {}
    ~TQuickModeScope() { engine_settings::QuickMode = m_bSaved; }
    TQuickModeScope(const TQuickModeScope&) = delete;
    TQuickModeScope& operator=(const TQuickModeScope&) = delete;

private:
    bool m_bSaved;
};

std::vector<matesearch::TDirectMate> RowsUnderTest()
{
    std::vector<matesearch::TDirectMate> rows = matesearch::LoadDirectMates(4);
    std::vector<matesearch::TDirectMate> deep =
        matesearch::LoadDirectMatesFrom(std::string(TQ_FIXTURES_DIR) + "/deepmates.tsv");
    const char* full = std::getenv("TQ_FFM_SOUNDNESS_FULL");
    if ((full == nullptr || std::string(full) != "1") && deep.size() > kSampledDeepMates)
        deep.resize(kSampledDeepMates);
    rows.insert(rows.end(), deep.begin(), deep.end());
    return rows;
}

TEST(FFMVerdictSoundness, NodesNeverClaimAMateTheMinimaxDoesNotFind)
{
    TTally tally;
    const std::vector<matesearch::TDirectMate> rows = RowsUnderTest();
    ASSERT_FALSE(rows.empty());
    {
        const TObserverScope observing(tally);
        const TQuickModeScope restore;
        for (const bool bQuick : {false, true})
            for (const auto& row : rows) {
                engine_settings::QuickMode = bQuick;
                std::vector<std::string> keys;
                std::uint64_t nodes = 0;
                std::string reason;
                ASSERT_TRUE(matesearch::SolveBenchProblem(row.fen, row.n, 1, {}, keys, nodes, reason)) << reason;
                if (!bQuick) {
                    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()), row.keys) << row.fen;
                }
            }
    }
    for (const std::string& fault : tally.unsound)
        ADD_FAILURE() << fault;
    long calls = 0;
    for (std::size_t k = 0; k < kKinds; ++k) {
        std::cout << "[ measured ] " << kKindNames[k] << ": " << tally.calls[k] << " calls, " << tally.mates[k]
                  << " mates; of " << tally.shortBounds[k] << " answers 0 within five plies, "
                  << tally.shortMatesMissed[k] << " where the minimax mates\n";
        calls += tally.calls[k];
    }
    std::cout << "[ measured ] " << rows.size() << " problems solved\n";
    // The solves reach the nodes at all: the check above is not empty.
    EXPECT_GT(calls, 0);
}

} // namespace
