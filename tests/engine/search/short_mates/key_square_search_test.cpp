// The key-square searches of the single-queen mate: the root collects the
// queen's keys, and workers sharing the root moves find them between them.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "board/position_flags.h"
#include "board/special_heuristics.h"
#include "engine/search/nodes/black_node.h"
#include "engine/search/search_context.h"
#include "engine/runner/solve_entry.h"
#include "board/legality.h"
#include "board/make_move.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/scripted_requests.h"
#include "support/squares.h"
#include "engine/search/heur_params.h"
#include "engine/search/short_mates/key_square_search.h"
#include "engine/search/make_move/make_move_white.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "registers/temporary/aggregated_register.h"
#include "support/solve_mode_setup.h"

using enum TSearchResult;

namespace {

using matesearch::MoveCoordinates;
using matesearch::TSearchSetup;

// Black king a8 held by Kb6, the key square h8 out of its reach in two moves:
// every reply of the king leaves it too far, so the root's keys are the
// queen's mates in one, Qh8 and Qc8 (any other queen move lets the king step
// to b8, or stalemates it).
const char* const kFen = "k7/8/1K6/8/8/7Q/8/8 w - - 0 1";
const std::set<std::string> kQueensMates{"h3c8", "h3h8"};

// White's moves after which Black is mated, by brute force over the legal moves.
std::set<std::string> MatesInOneByBruteForce(const char* fen)
{
    TSearchSetup truth;
    EXPECT_TRUE(truth.SetUp(fen, 2, 1));
    TMove moves[kMaxMoves];
    const BYTE count = GenerateLegalWhiteMoves(truth.root, moves);
    std::set<std::string> mates;
    for (BYTE i = 0; i < count; ++i) {
        TChessboard* child = PrepareChildSlot(truth.root);
        TMove played = moves[i];
        if (MakeWhiteMove(*child, played) && bruteforce::BlackLosesWithin(*child, 1))
            mates.insert(MoveCoordinates(moves[i]));
    }
    return mates;
}

std::set<std::string> KeysOfWorker(BYTE workers, std::int16_t branch)
{
    TSearchSetup setup;
    EXPECT_TRUE(setup.SetUp(kFen, 2, 1));
    TSearchContext& X = *setup.context;
    X.m_singleQueenState.ChooseKeySquares(0xFFFFFF00u | static_cast<DWORD>(Sq("h8")));
    X.m_singleQueenState.SelectKeySquare(0);
    X.m_singleQueenState.TryKeySquaresInOneNode();
    X.m_levelWorker.SetThreadCap(workers);
    X.m_placement.SetBranchId(branch);
    const TSearchResult r = FindWhiteMateToKeySquare(setup.root, 1);
    std::set<std::string> keys;
    for (const TMove& m : X.m_foundKeys.Keys())
        keys.insert(MoveCoordinates(m));
    if (!keys.empty()) {
        EXPECT_EQ(r, SEARCH_MATE);
    }
    return keys;
}

TEST(KeySquareSearch, RootCollectsTheQueensKeys)
{
    ASSERT_EQ(MatesInOneByBruteForce(kFen), kQueensMates);
    EXPECT_EQ(KeysOfWorker(1, 0), kQueensMates);
}

TEST(KeySquareSearch, WorkersShareTheRootMoves)
{
    std::set<std::string> both = KeysOfWorker(2, 0);
    const std::set<std::string> second = KeysOfWorker(2, 1);
    for (const std::string& key : second)
        EXPECT_EQ(both.count(key), 0u) << "each root move belongs to one worker: " << key;
    both.insert(second.begin(), second.end());
    EXPECT_EQ(both, kQueensMates);
}

// The black king stands on the key square and White mates in one there:
// below the root the ordering answers at once; the root answers a mate only
// with its keys listed (a mate with none would end a first-move worker, or
// the solve's single-queen step, with no key), so its loop lists the queen's
// mates; at one ply, where no loop lists a key, the root's mate in one is no
// answer.
TEST(KeySquareSearch, MateInOneOnTheKeySquareAnswersAtOnceOnlyBelowTheRoot)
{
    ASSERT_EQ(MatesInOneByBruteForce(kFen), kQueensMates);
    const auto prepared = [](TSearchSetup& setup) {
        setup.context->m_singleQueenState.ChooseKeySquares(0xFFFFFF00u | static_cast<DWORD>(Sq("a8")));
        setup.context->m_singleQueenState.TryKeySquaresInOneNode();
    };
    TSearchSetup inner;
    ASSERT_TRUE(inner.SetUp(kFen, 2, 1));
    prepared(inner);
    EXPECT_EQ(FindWhiteMateToKeySquareInner(inner.root, 1), SEARCH_MATE);
    EXPECT_FALSE(inner.context->m_foundKeys.HasKeys());

    TSearchSetup root;
    ASSERT_TRUE(root.SetUp(kFen, 2, 1));
    prepared(root);
    EXPECT_EQ(FindWhiteMateToKeySquare(root.root, 1), SEARCH_MATE);
    std::set<std::string> keys;
    for (const TMove& m : root.context->m_foundKeys.Keys())
        keys.insert(MoveCoordinates(m));
    EXPECT_EQ(keys, kQueensMates);

    // The solve's single-queen step (and a first-move worker's) takes those keys.
    TSearchSetup step;
    ASSERT_TRUE(step.SetUp(kFen, 2, 1));
    prepared(step);
    step.root.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
    step.root.m_dwHeurParams = ComputeHeurParams(step.root);
    TMoveVector solutions;
    ASSERT_TRUE(FindSingleQueenMateByKeySquares(step.root, solutions));
    std::set<std::string> taken;
    for (const TMove& m : solutions)
        taken.insert(MoveCoordinates(m));
    EXPECT_EQ(taken, kQueensMates);

    TSearchSetup onePly;
    ASSERT_TRUE(onePly.SetUp(kFen, 2, 1));
    prepared(onePly);
    onePly.root.m_shPliesLeft = onePly.root.m_shPliesAtStart = 1;
    EXPECT_EQ(FindWhiteMateToKeySquare(onePly.root, 1), SEARCH_DOUBTFUL);
    EXPECT_FALSE(onePly.context->m_foundKeys.HasKeys());
}

TEST(KeySquareSearch, NoQueenNoPawnIsDoubtful)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("k7/8/1K6/8/8/8/8/7R w - - 0 1", 2, 1));
    setup.context->m_singleQueenState.ChooseKeySquares(0xFFFFFF00u);
    setup.context->m_singleQueenState.TryKeySquaresInOneNode();
    EXPECT_EQ(FindWhiteMateToKeySquareInner(setup.root, 1), SEARCH_DOUBTFUL);
    // With one ply left the mate-in-one test answers: Rh8 mates.
    setup.root.m_shPliesLeft = setup.root.m_shPliesAtStart = 1;
    EXPECT_EQ(FindWhiteMateToKeySquareInner(setup.root, 1), SEARCH_MATE);
}

TEST(KeySquareSearch, SinglePassWithoutKeySquaresAnswersNoMate)
{
    // Frozen black pawns but no mating square for a lone queen (the king stands in
    // the open): the node answers 0 and leaves none set.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/3k4/p7/P7/8/8/K6Q w - - 0 1", 2, 1));
    EXPECT_EQ(FindWhiteMateToKeySquare(setup.root, 1), SEARCH_NO_MATE);
    EXPECT_EQ(setup.context->m_singleQueenState.KeySquares(), 0xFFFFFFFFu);
    EXPECT_EQ(setup.context->m_singleQueenState.KeySquareSinglePass(), 1);
}

// A stop for the thread's branch written before one poll of the key-square
// search and lifted before the next: the searches that gave up for it have
// no verdict. White's queen mates (checked by brute force), so the search
// answers mate or, given up, interrupted; never no mate, and it stores none
// that a fresh search on the same register would read. The search runs
// before any node of the solve, under a record of the stop of its own.
TEST(KeySquareSearch, AStopLiftedAtTheNextPollLeavesNoVerdict)
{
    struct Case {
        const char* fen;
        WORD plies;
    };
    const Case cases[] = {
        {"k7/8/2K5/8/8/8/8/7Q w - - 0 1", 3},
        {"k7/8/2K5/8/8/8/8/7Q w - - 0 1", 5},
    };
    std::size_t interrupted = 0;
    for (const Case& c : cases) {
        const auto setUp = [&](TSearchSetup& setup) {
            ASSERT_TRUE(setup.SetUp(c.fen, 4, 1));
            setup.root.m_shPliesLeft = c.plies;
            setup.root.m_shPliesAtStart = 11;
            setup.problem->m_shPlies = setup.problem->m_shStartPlies = 11;
            // The king is driven to b8, where Qb7 mates.
            setup.context->m_singleQueenState.ChooseKeySquares(0xFFFFFF00u | static_cast<DWORD>(Sq("b8")));
            setup.context->m_singleQueenState.SelectKeySquare(0);
            setup.context->m_singleQueenState.TryKeySquaresInOneNode();
        };
        std::size_t polls = 0;
        {
            TSearchSetup alone;
            setUp(alone);
            ASSERT_TRUE(bruteforce::WhiteMatesIn(alone.root, (c.plies + 1) / 2)) << c.fen;
            const scriptedrequests::TPollRecorder recorder(alone.problem->Run().m_schedulerState);
            ASSERT_EQ(FindWhiteMateToKeySquareInner(alone.root, 1), SEARCH_MATE) << c.fen << " " << c.plies;
            polls = recorder.Plies().size();
        }
        ASSERT_GT(polls, 0U) << c.fen;
        for (std::size_t at = 0; at < polls; ++at) {
            TSearchSetup setup;
            setUp(setup);
            TSchedulerState& state = setup.problem->Run().m_schedulerState;
            TSearchResult answer;
            {
                const scriptedrequests::TOnePollBranchStop stop(state, at, setup.context->m_placement.BranchId());
                answer = FindWhiteMateToKeySquareInner(setup.root, 1);
            }
            const std::string where = std::string(c.fen) + " plies " + std::to_string(c.plies) + ", stop before poll " + std::to_string(at);
            interrupted += answer == SEARCH_INTERRUPTED;
            EXPECT_TRUE(answer == SEARCH_MATE || answer == SEARCH_INTERRUPTED) << where << ": " << int(answer);
            EXPECT_FALSE(setup.context->m_stopUnwinding.IsSet()) << where;
            state.SetNormal();
            EXPECT_EQ(FindWhiteMateToKeySquareInner(setup.root, 1), SEARCH_MATE) << where << ": a verdict of a search given up was stored";
        }
    }
    EXPECT_GT(interrupted, 0U);
}

// A doubtful verdict below the root is stored under heuristics, or in quick
// mode; without heuristics in safe mode (QuickMode off, whatever the
// problem's own SAFEMODE mark) it is not. The king on a8 stands seven steps
// from the key square h1, farther than the moves left: every reply is doubtful.
TEST(KeySquareSearch, ADoubtfulVerdictIsStoredOnlyOutsideSafeModeOrUnderHeuristics)
{
    struct Case {
        BYTE fullSearch;
        DWORD mask;
        bool bStored;
    };
    const Case cases[] = {
        {0, 0, true},
        {1, 0, false},
        {1, SH_KEEPKINGONTHEEDGE, true},
    };
    for (const Case& c : cases) {
        TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("k7/8/8/8/8/8/8/K5Q1 w - - 0 1", 2, 1));
        TChessboard& P = setup.root;
        P.m_shPliesLeft = 3;
        P.m_shPliesAtStart = 11;
        setup.problem->m_shPlies = setup.problem->m_shStartPlies = 11;
        setup.problem->m_wOptions = static_cast<WORD>(setup.problem->m_wOptions & ~PO_SAFEMODE);
        setup.problem->m_bFullSearch = c.fullSearch;
        P.m_dwSpecialHeuristics = c.mask;
        P.m_dwHeurParams = ComputeHeurParams(P);
        TSearchContext& X = *setup.context;
        X.m_singleQueenState.ChooseKeySquares(0xFFFFFF00u | static_cast<DWORD>(Sq("h1")));
        X.m_singleQueenState.SelectKeySquare(0);
        X.m_singleQueenState.TryKeySquaresInOneNode();
        ASSERT_EQ(FindWhiteMateToKeySquareInner(P, 1), SEARCH_DOUBTFUL) << c.fullSearch << " " << c.mask;
        const TRegisterVerdict stored =
            setup.problem->GetTemporaryRegister()->Find(3, P, P.m_dwSpecialHeuristics, P.m_dwHeurParams);
        EXPECT_EQ(stored == REGISTER_DOUBTFUL, c.bStored) << "full search " << int(c.fullSearch) << ", mask " << c.mask;
    }
}

// The solutions callback's calls by kind, and the found keys it saw at each.
std::vector<std::size_t> g_foundAtKeyCalls;
int g_callsWithoutText = 0;
void NoteKeyCalls(TChessProblem* problem, TSolutionsNotice notice)
{
    if (notice == TSolutionsNotice::KeysFound)
        g_foundAtKeyCalls.push_back(problem->m_foundSolutions.size());
    else
        ++g_callsWithoutText;
}

// From the root of a solve: the keys are appended and recorded with the
// problem when all keys are wanted, the callback told of each key as it is
// recorded; a root that may use the global register does not search; nothing
// found takes the heuristic off the mask.
TEST(KeySquareSearch, RootSearchAppendsTheKeysOrDropsTheHeuristic)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kFen, 2, 1));
    TSearchContext& X = *setup.context;
    X.m_singleQueenState.ChooseKeySquares(0xFFFFFF00u | static_cast<DWORD>(Sq("h8")));
    X.m_singleQueenState.TryKeySquaresInOneNode();
    setup.problem->m_byLastSolveMode = SOLVEMODE_ALL_KEYS;
    setup.root.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);

    SetStatus(setup.root, kStatusGlobalRegister);
    TMoveVector keys;
    EXPECT_FALSE(FindSingleQueenMateByKeySquares(setup.root, keys));
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(setup.root.m_dwSpecialHeuristics, DWORD{SH_SINGLEQUEENMATE});

    ClearStatus(setup.root, kStatusGlobalRegister);
    modesetup::StartRecordInMode(*setup.problem, {.m_pfnSolutionsSoFar = &NoteKeyCalls}, setup.context.get());
    g_foundAtKeyCalls.clear();
    g_callsWithoutText = 0;
    ASSERT_TRUE(FindSingleQueenMateByKeySquares(setup.root, keys));
    std::set<std::string> found;
    for (const TMove& m : keys)
        found.insert(MoveCoordinates(m));
    EXPECT_EQ(found, kQueensMates);
    EXPECT_EQ(setup.problem->m_foundSolutions.size(), 2u);
    EXPECT_EQ(g_foundAtKeyCalls, (std::vector<std::size_t>{1, 2})) << "one call per key, after its record";
    EXPECT_EQ(g_callsWithoutText, 0) << "the end of the solve is not the worker's to tell";

    TSearchSetup open;
    ASSERT_TRUE(open.SetUp("8/8/3k4/p7/P7/8/8/K6Q w - - 0 1", 2, 1));
    open.root.m_dwSpecialHeuristics = SH_SINGLEQUEENMATE | SH_KEEPKINGONTHEEDGE;
    open.root.m_dwHeurParams = ComputeHeurParams(open.root);
    TMoveVector none;
    EXPECT_FALSE(FindSingleQueenMateByKeySquares(open.root, none));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(open.root.m_dwSpecialHeuristics, DWORD{SH_KEEPKINGONTHEEDGE});
}

} // namespace
