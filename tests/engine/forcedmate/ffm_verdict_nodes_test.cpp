// The verdict's and the move evaluators' forced-mate nodes on small
// positions whose mates the plain minimax settles: the short budgets answer
// the mate tests, a checkmating candidate ends the search with a mate, a
// position without material for mate answers 0, and every node leaves the
// position's mask and parameters, the context's level and hand-over flag as
// they were; the entry of the heuristics answers as the node of each form.
// The verdict's drivers start no thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "board/special_heuristics.h"
#include "engine/forcedmate/ffm_evaluator_nodes.h"
#include "engine/forcedmate/ffm_queen_cap_nodes.h"
#include "engine/forcedmate/ffm_verdict_drivers.h"
#include "engine/forcedmate/ffm_verdict_node.h"
#include "engine/ordering/preevaluation/preevaluation_entry.h"
#include "platform/program_settings.h"
#include "support/brute_force_mate.h"
#include "support/krk_two_key_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/retrograde_kxk.h"

using enum TSearchResult;

namespace {

using TNode = std::function<TSearchResult(TChessboard&, WORD)>;

struct TNamedNode {
    const char* name;
    TNode run;
};

const TNamedNode kNodes[] = {
    {"verdict level 3", [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<3>(p, n); }},
    {"verdict checks, queen cap", [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<0, ffm::QCap>(p, n); }},
    {"verdict level 3, queen cap", [](TChessboard& p, WORD n) { return FindMateFFMForIsMateDoubtful<3, ffm::QCap>(p, n); }},
    {"evaluator level 2", [](TChessboard& p, WORD n) { return FindMateFFMForMoveEvaluation<2>(p, n); }},
    {"evaluator level 3", [](TChessboard& p, WORD n) { return FindMateFFMForMoveEvaluation<3>(p, n); }},
    // The one entry the heuristics and the orderings call, each form in turn.
    {"entry, verdict threats",
     [](TChessboard& p, WORD n) { return FindMateFFMForHeuristics(p, n, ffm::THeuristicForcedMate::VerdictThreats); }},
    {"entry, verdict checks with the queen cap",
     [](TChessboard& p, WORD n) { return FindMateFFMForHeuristics(p, n, ffm::THeuristicForcedMate::VerdictChecksWithQueenCap); }},
    {"entry, move evaluation",
     [](TChessboard& p, WORD n) { return FindMateFFMForHeuristics(p, n, ffm::THeuristicForcedMate::MoveEvaluation); }},
};

struct TCase {
    const char* fen;
    WORD plies;   // plies left of the position
    WORD nMoves;  // the node's budget
    int mateIn;   // the minimax's shortest mate within the bound, 0 none
    bool bEveryNodeFinds; // the mate is one every node's candidates reach
    const char* what;
};

// The rook on a1 with the white king on g6 against the king on h8: Ra8 is
// mate at once, whatever the budget or the plies left. The bare kings give
// no mate at any budget.
const TCase kCases[] = {
    {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 9, 1, 1, true, "mate in one, budget 1"},
    {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 9, 4, 1, true, "mate in one, budget 4"},
    {"7k/8/6K1/8/8/8/8/R7 w - - 0 1", 1, 10, 1, true, "mate in one, one ply left"},
    {"k7/8/1K6/8/8/8/8/8 w - - 0 1", 9, 4, 0, true, "bare kings"},
    {"k7/8/1K6/8/8/8/8/8 w - - 0 1", 9, 10, 0, true, "bare kings, budget 10"},
    {"k7/8/1K6/8/8/8/8/8 w - - 0 1", 9, 2, 0, true, "bare kings, budget 2"},
};

TEST(FFMVerdictNodes, AnswersAgreeWithTheMinimax)
{
    for (const TCase& c : kCases)
        for (const TNamedNode& node : kNodes) {
            matesearch::TPositionSetup setup;
            ASSERT_TRUE(setup.SetUpWithPlies(c.fen, c.plies)) << c.fen;
            TChessboard& p = setup.root;
            const int bound = std::min<int>(2 * c.nMoves - 1, c.plies);
            int shortest = 0;
            for (int m = 1; m <= (bound + 1) / 2 && shortest == 0; ++m)
                shortest = bruteforce::WhiteMatesIn(p, m) ? m : 0;
            ASSERT_EQ(shortest, c.mateIn) << c.what;
            const TPositionSnapshot before(p);
            const TSearchResult answer = node.run(p, c.nMoves);
            EXPECT_TRUE(before.Matches(p)) << node.name << ", " << c.what;
            if (c.mateIn == 0) {
                EXPECT_EQ(answer, SEARCH_NO_MATE) << node.name << ", " << c.what;
            } else if (c.bEveryNodeFinds) {
                EXPECT_EQ(answer, SEARCH_MATE) << node.name << ", " << c.what;
            }
        }
}

// A budget of two moves on a position with nine plies left is the mate in two
// of a copy cut to three plies: the rook mates in two from a1 with the king on
// f6 against h8 (1.Rb1 or a waiting move, then Rb8 or Ra8), but not in one.
TEST(FFMVerdictNodes, BudgetTwoIsTheMateInTwo)
{
    const char* fen = "7k/8/5K2/8/8/8/8/R7 w - - 0 1";
    for (const TNamedNode& node : kNodes) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(fen, 9));
        TChessboard& p = setup.root;
        const bool bTwo = bruteforce::WhiteMatesIn(p, 2);
        ASSERT_FALSE(bruteforce::WhiteMatesIn(p, 1));
        const TPositionSnapshot before(p);
        EXPECT_EQ(node.run(p, 2), bTwo ? SEARCH_MATE : SEARCH_NO_MATE) << node.name;
        EXPECT_EQ(node.run(p, 1), SEARCH_NO_MATE) << node.name;
        EXPECT_TRUE(before.Matches(p)) << node.name;
    }
}

// Whatever the node does, the position's mask and parameters, the context's
// level and hand-over flag come back as they were.
TEST(FFMVerdictNodes, MaskParametersLevelAndHandOverAreKept)
{
    for (const TNamedNode& node : kNodes) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies("6k1/5ppp/8/8/8/8/1Q3PPP/1R4K1 w - - 0 1", 9));
        TChessboard& p = setup.root;
        p.m_dwSpecialHeuristics = SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED;
        p.m_dwHeurParams = 0x1234;
        TSearchContext& ctx = *p.m_pSearchContext;
        ctx.m_forcedMateState.SetForcedMateLevel(6);
        node.run(p, 4);
        EXPECT_EQ(p.m_dwSpecialHeuristics, static_cast<DWORD>(SH_FINDFORCEDMATE | SH_ASSERTBLACKKINGSURROUNDED)) << node.name;
        EXPECT_EQ(p.m_dwHeurParams, 0x1234u) << node.name;
        EXPECT_EQ(ctx.m_forcedMateState.ForcedMateLevel(), 6) << node.name;
        EXPECT_EQ(ctx.m_handOver.HandOverMode(), 0) << node.name;
    }
}

// A handed-over list is taken instead of generated moves, and the flag
// cleared: handed an empty list, the nodes without a quicker-mate test find
// nothing where their own candidates find Qb8 mate (the queen on b2 mates on
// b8 at once against the king behind its three pawns).
TEST(FFMVerdictNodes, HandedOverListReplacesTheCandidates)
{
    const char* fen = "6k1/5ppp/8/8/8/8/1Q3PPP/1R4K1 w - - 0 1";
    for (const bool bChecks : {false, true}) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(fen, 9));
        TChessboard& p = setup.root;
        ASSERT_TRUE(bruteforce::WhiteMatesIn(p, 1));
        const auto run = [&] {
            return bChecks ? FindMateFFMForIsMateDoubtful<0, ffm::QCap>(p, 4) : FindMateFFMForIsMateDoubtful<3, ffm::QCap>(p, 4);
        };
        TSearchContext& ctx = *p.m_pSearchContext;
        TMove none{};
        ctx.m_handOver.HandOverMoves(&none, 0, 2);
        EXPECT_EQ(run(), SEARCH_NO_MATE) << bChecks;
        EXPECT_EQ(ctx.m_handOver.HandOverMode(), 0) << bChecks;
        EXPECT_EQ(run(), SEARCH_MATE) << bChecks;
    }
}

// The tablebase's answer in the test: the keys of a win in so many plies.
TWhiteMoveScoreMap g_tablebaseWin;
bool TablebaseWin(const TChessboard&, TWhiteMoveScoreMap& map)
{
    map = g_tablebaseWin;
    return !map.empty();
}

// King and rook against king, White to move, mate in exactly n by the
// retrograde analysis (the first such placement): its FEN and the tablebase
// answer of its keys as a win in 2n - 1 plies.
std::string KingAndRookMateIn(const retrograde::TKxk& truth, int n, TWhiteMoveScoreMap& answer)
{
    for (int wk = 0; wk < 64; ++wk)
        for (int bk = 0; bk < 64; ++bk)
            for (int rook = 0; rook < 64; ++rook) {
                if (truth.MateIn(wk, bk, rook) != n)
                    continue;
                answer.clear();
                for (const auto& [from, to] : truth.KeysOfMateIn(wk, bk, rook, n))
                    answer[static_cast<std::int16_t>(2 * n - 1)].push_back(TMove{static_cast<BYTE>(from), static_cast<BYTE>(to), 0, 0});
                return krk::Fen(wk, bk, rook);
            }
    return {};
}

// The evaluators' nodes order their candidates from thirteen plies on even
// when they have none: a tablebase win (true to the retrograde analysis: king
// and rook mate in seven, not sooner) is the node's mate within a budget of
// eight moves; with six moves the node does not order, and no mate fits in
// the budget. A win the tablebase gives within the plies left but beyond the
// budget (a mate in nine, seventeen plies left) is no mate of the node. The
// empty list is a hand-over of no move.
TEST(FFMVerdictNodes, TheEvaluatorsAnEmptyListIsOrderedForATablebaseWinWithinTheBudget)
{
    const retrograde::TKxk truth{retrograde::TPiece::Rook};
    SetWhiteMoveTablebaseSource(&TablebaseWin);
    const std::int16_t savedLevels = engine_settings::LichessLevels.exchange(2);
    const struct {
        int mateIn;
        WORD budget;
        TSearchResult answer;
    } cases[] = {{7, 8, SEARCH_MATE}, {7, 6, SEARCH_NO_MATE}, {9, 8, SEARCH_NO_MATE}};
    for (const auto& c : cases) {
        const std::string fen = KingAndRookMateIn(truth, c.mateIn, g_tablebaseWin);
        ASSERT_FALSE(fen.empty()) << c.mateIn;
        ASSERT_FALSE(g_tablebaseWin.empty()) << fen;
        const WORD plies = static_cast<WORD>(2 * c.mateIn - 1);
        for (const bool bLevelThree : {false, true}) {
            matesearch::TPositionSetup setup;
            ASSERT_TRUE(setup.SetUpWithPlies(fen, plies));
            setup.root.m_shPliesAtStart = plies;
            TMove none{};
            setup.root.m_pSearchContext->m_handOver.HandOverMoves(&none, 0, 2);
            const TSearchResult answer = bLevelThree ? FindMateFFMForMoveEvaluation<3>(setup.root, c.budget)
                                                     : FindMateFFMForMoveEvaluation<2>(setup.root, c.budget);
            EXPECT_EQ(answer, c.answer) << fen << ", mate in " << c.mateIn << ", budget " << c.budget
                                        << (bLevelThree ? ", level 3" : ", level 2");
        }
    }
    g_tablebaseWin.clear();
    engine_settings::LichessLevels = savedLevels;
    SetWhiteMoveTablebaseSource(nullptr);
}

// Positions on which a node given three moves once claimed a mate within five
// plies that the minimax does not find: the standard-search fallback on an
// unmated reply searched to the reply's plies left, beyond the node's budget.
// Each node with that budget, at seven and at nine plies left, claims no mate
// the minimax does not find within the bound.
TEST(FFMVerdictNodes, NoMateIsClaimedBeyondTheBudget)
{
    const char* fens[] = {
        "2q4R/2P5/8/8/8/3k1K2/7Q/7R w - - 0 1",  "4k3/8/1nK2R1R/8/8/8/1N5p/7B w - - 0 2",
        "5q1R/2P5/8/8/8/3k1K2/7Q/6R1 w - - 0 2", "6k1/1P6/8/2Q1b3/4K3/1R6/8/6N1 w - - 0 2",
        "7Q/4K3/7n/k5N1/8/2N5/8/1B4N1 w - - 0 1",  "8/1R3PK1/2N5/1b6/8/k3B3/8/5N2 w - - 0 1",
        "8/8/3K4/8/rk6/2N5/6Q1/R7 w - - 0 2",      "R5b1/4k3/7R/8/2K2P2/1B2P3/8/8 w - - 0 1",
    };
    constexpr WORD kBudget = 3;
    for (const char* fen : fens)
        for (const WORD plies : {WORD{7}, WORD{9}})
            for (const TNamedNode& node : kNodes) {
                matesearch::TPositionSetup setup;
                ASSERT_TRUE(setup.SetUpWithPlies(fen, plies)) << fen;
                TChessboard& p = setup.root;
                if (node.run(p, kBudget) == SEARCH_NO_MATE)
                    continue;
                bool bMate = false;
                for (int m = 1; m <= kBudget && !bMate; ++m)
                    bMate = bruteforce::WhiteMatesIn(p, m);
                EXPECT_TRUE(bMate) << node.name << " at " << plies << " plies: " << fen;
            }
}

TEST(FFMVerdictDrivers, NoThreadIsEverStarted)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/6K1/8/8/8/8/R7 w - - 0 1", 9));
    TMove list[4] = {};
    for (const WORD nMoves : {WORD{4}, WORD{10}, WORD{0x4000}, WORD{0xFFFF}}) {
        EXPECT_EQ(StartMultithreadingLevelFFMLevel3ForIsMateDoubtful(setup.root, 1, list, nMoves), TFFMHandOff::NotStarted());
        EXPECT_EQ(StartMultithreadingLevelFFMLevel0ForIsMateDoubtful(setup.root, 1, list, nMoves), TFFMHandOff::NotStarted());
        EXPECT_EQ(StartMultithreadingLevelFFMLevel3QCapForIsMateDoubtful(setup.root, 1, list, nMoves), TFFMHandOff::NotStarted());
    }
}

} // namespace
