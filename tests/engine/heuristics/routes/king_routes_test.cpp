// King routes over tables of usable squares: worked examples and a check of
// the route lengths against a breadth-first search.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>

#include "board/square_geometry.h"
#include "engine/heuristics/routes/king_routes.h"
#include "support/mate_search_setup.h"
#include "support/pause_lifted_at_first_wait.h"

namespace {

struct TRoutes : matesearch::TSearchSetup {
    BYTE usable[64];
    BYTE route[kMaxKingRoute] = {};

    explicit TRoutes(const std::string& fen, int n = 3)
    {
        EXPECT_TRUE(SetUp(fen, n, 1)) << fen;
        std::fill(std::begin(usable), std::end(usable), BYTE{1});
    }
    BYTE Find(const char* from, const char* to, const TKingStepLists* steps = nullptr)
    {
        return FindKingRoute(root, SquareFile(Sq(from)), SquareRank(Sq(from)), SquareFile(Sq(to)), SquareRank(Sq(to)),
                                  usable, route, 0, steps, kNoKingRoute);
    }
};

// Squares of the shortest king walk over open squares, or -1.
int BreadthFirstSquares(const BYTE* usable, int from, int to)
{
    int dist[64];
    std::fill(std::begin(dist), std::end(dist), -1);
    std::deque<int> queue{from};
    dist[from] = 1;
    while (!queue.empty()) {
        const int s = queue.front();
        queue.pop_front();
        AnyNeighbour(SquareFile(s), SquareRank(s), [&](int f, int r) {
            const int q = MakeSquare(f, r);
            if (usable[q] != 0 && dist[q] < 0) {
                dist[q] = dist[s] + 1;
                queue.push_back(q);
            }
            return false;
        });
    }
    return dist[to];
}

} // namespace

TEST(KingRoutes, WorkedExamples)
{
    TRoutes r("7k/8/8/8/8/8/8/K7 w - - 0 1");
    EXPECT_EQ(r.Find("c3", "c3"), 1);
    EXPECT_EQ(r.route[0], Sq("c3"));
    // With 5 plies left a route of three king moves is found, four moves are too many.
    EXPECT_EQ(r.Find("a1", "d4"), 4);
    EXPECT_EQ(r.route[1], Sq("b2"));
    EXPECT_EQ(r.route[3], Sq("d4"));
    EXPECT_EQ(r.Find("a1", "e5"), kNoKingRoute);
    // A wall of closed squares on the c-file.
    for (int rank = 0; rank < 8; ++rank)
        r.usable[MakeSquare(2, rank)] = 0;
    EXPECT_EQ(r.Find("a1", "d1"), kNoKingRoute);
}

TEST(KingRoutes, SquaresGuardedByAPawnOpenOnceTheKingTookIt)
{
    // b3 is guarded by the pawn on c4; the king may enter it only after passing c4.
    TRoutes r("7k/8/8/8/2p5/8/8/K7 w - - 0 1", 3);
    std::fill(std::begin(r.usable), std::end(r.usable), BYTE{0});
    for (const char* s : {"a2", "b3", "c4", "d3", "c2", "b1"})
        r.usable[Sq(s)] = 1;
    r.usable[Sq("b3")] = kUsableOnceTaken;
    // From a2 to c4 the short way is over b3, before the pawn is taken; the long way
    // round (four king moves) is more than 5 plies allow.
    EXPECT_EQ(r.Find("a2", "c4"), kNoKingRoute);
    // From d3 the king takes c4 first and may then go on to b3.
    EXPECT_EQ(r.Find("d3", "b3"), 3);
    EXPECT_EQ(r.route[1], Sq("c4"));
}

TEST(KingRoutes, StepListsRestrictTheNextSquares)
{
    TRoutes r("7k/8/8/8/8/8/8/K7 w - - 0 1");
    TKingStepLists steps;
    TSquareList24 fromA1;
    fromA1.AddUnique(static_cast<BYTE>(Sq("a2")));
    steps.lists[static_cast<signed char>(Sq("a1"))] = fromA1;
    EXPECT_EQ(r.Find("a1", "c3", &steps), 4);
    EXPECT_EQ(r.route[1], Sq("a2"));
}

// A stop, or a reorder above the search, ends it with an answer of its own:
// an interrupted search knows neither a route nor that there is none.
TEST(KingRoutes, AStopRequestEndsTheSearch)
{
    TRoutes r("7k/8/8/8/8/8/8/K7 w - - 0 1");
    r.problem->Run().m_schedulerState.Set(3, -1);
    EXPECT_EQ(r.Find("a1", "c3"), kKingRouteInterrupted);
    EXPECT_FALSE(IsKingRouteLength(kKingRouteInterrupted));
    EXPECT_EQ(FindWhiteKingRoute(r.root, 0, 0, 2, 2, r.usable, r.route, nullptr), kKingRouteInterrupted)
        << "the white king's route hands the interruption on";
    // A request of another branch is not ours.
    r.problem->Run().m_schedulerState.Set(3, 7);
    EXPECT_EQ(r.Find("a1", "c3"), 3);
    // A reorder above the search's plies (5 left) ends it; one below does not.
    r.problem->Run().m_schedulerState.Set(0, -1);
    r.problem->Run().m_schedulerState.RequestReorder(-1, 9, 0);
    EXPECT_EQ(r.Find("a1", "c3"), kKingRouteInterrupted);
    r.problem->Run().m_schedulerState.Set(0, -1);
    r.problem->Run().m_schedulerState.RequestReorder(-1, 3, 0);
    EXPECT_EQ(r.Find("a1", "c3"), 3);
    // Unreachable over usable squares, uninterrupted: no route.
    r.problem->Run().m_schedulerState.Set(0, -1);
    r.usable[Sq("b1")] = r.usable[Sq("b2")] = r.usable[Sq("a2")] = 0;
    EXPECT_EQ(r.Find("a1", "c3"), kNoKingRoute);
}

// A pause holds the search in waits of at most 100 ms that the block's next
// write ends (here the resume, written as the first wait begins); the route
// is then found as if there had been no pause.
TEST(KingRoutes, APausedSearchWaitsForTheResumeAndGoesOn)
{
    TRoutes r("7k/8/8/8/8/8/8/K7 w - - 0 1");
    TSchedulerState& state = r.problem->Run().m_schedulerState;
    state.Set(SCHEDULER_PAUSE, kAllBranches);
    BYTE length = 0;
    std::vector<int> waits;
    {
        const support::TPauseLiftedAtFirstWait watch(state);
        length = r.Find("a1", "c3");
        waits = watch.Waits();
    }
    EXPECT_EQ(length, 3);
    EXPECT_EQ(waits, std::vector<int>{100});
}

TEST(KingRoutes, LengthsAgreeWithABreadthFirstSearch)
{
    std::mt19937 rng(2211);
    TRoutes r("7k/8/8/8/8/8/8/K7 w - - 0 1", 6); // 11 plies: up to 6 king moves
    std::bernoulli_distribution open(0.7);
    std::uniform_int_distribution<int> square(0, 63);
    for (int round = 0; round < 2000; ++round) {
        for (BYTE& u : r.usable)
            u = open(rng) ? 1 : 0;
        const int from = square(rng), to = square(rng);
        r.usable[from] = r.usable[to] = 1;
        const int expected = BreadthFirstSquares(r.usable, from, to);
        const BYTE length = FindKingRoute(r.root, SquareFile(from), SquareRank(from), SquareFile(to), SquareRank(to),
                                                 r.usable, r.route, 0, nullptr, kNoKingRoute);
        // The target may be reached one square past the length limit (plies / 2 + 1 moves).
        if (expected < 0 || expected > r.root.m_shPliesLeft / 2 + 2) {
            ASSERT_EQ(length, kNoKingRoute) << round;
            continue;
        }
        ASSERT_EQ(length, expected) << round;
        ASSERT_EQ(r.route[0], from);
        ASSERT_EQ(r.route[length - 1], to);
        for (int i = 1; i < length; ++i) {
            ASSERT_EQ(KingDistance(r.route[i - 1], r.route[i]), 1) << round;
            ASSERT_NE(r.usable[r.route[i]], 0) << round;
        }
    }
}

TEST(KingRoutes, FirstStepWithoutBlackChecksAndMobilePawnsAlongTheRoute)
{
    // From d1 to d3 the search walks over e2 first, where the knight on h5 could
    // check (Nf4 or Ng3); the first equally short step in file order, c2, is safe.
    TRoutes r("7k/8/8/7n/8/8/8/3K4 w - - 0 1");
    EXPECT_EQ(r.Find("d1", "d3"), 3);
    EXPECT_EQ(r.route[1], Sq("e2"));
    const BYTE length = FindWhiteKingRoute(r.root, 3, 0, 3, 2, r.usable, r.route, nullptr);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(r.route[1], Sq("c2"));
    EXPECT_EQ(r.root.m_aBoard[Sq("d1")], WHITE_KING);

    TRoutes p("7k/8/8/3p4/3P4/2p5/8/K7 w - - 0 1");
    const BYTE line[3] = {static_cast<BYTE>(Sq("b2")), static_cast<BYTE>(Sq("c2")), static_cast<BYTE>(Sq("d2"))};
    TSquareList24 pawns;
    EXPECT_TRUE(CollectMobileBlackPawnsAlongRoute(p.root, 3, line, p.usable, pawns));
    ASSERT_EQ(pawns.Count(), 1);
    EXPECT_EQ(pawns[0], Sq("c3")); // d5 is blocked by d4 and stands far from the route
}

TEST(KingWalks, LastStepAndStops)
{
    TRoutes r("7k/8/8/8/8/8/8/K7 w - - 0 1");
    TKingWalkTable table;
    TSquareList65 visited;
    BYTE first = 77;
    // No neighbour of positive weight: none, and the out byte is left alone.
    EXPECT_EQ(SearchKingWalk(r.root, 1, Sq("d4"), table, visited, NO_SQUARE, &first), NO_SQUARE);
    EXPECT_EQ(first, 77);
    // A diagonal last step d4-e5 settles on the square beside it on d4's file, d5.
    std::fill(std::begin(table.values), std::end(table.values), BYTE{50});
    table.weights[Sq("e5")] = table.weights[Sq("d5")] = 1;
    table.values[Sq("d5")] = 3;
    EXPECT_EQ(SearchKingWalk(r.root, 1, Sq("d4"), table, visited, NO_SQUARE, &first), Sq("d5"));
    // Two steps: over c3 (the only open neighbour of b2) to d4, whose last step ends on d5.
    table.weights[Sq("c3")] = 1;
    EXPECT_EQ(SearchKingWalk(r.root, 2, Sq("c3"), table, visited, NO_SQUARE, &first), NO_SQUARE);
    table.weights[Sq("d4")] = 1;
    EXPECT_NE(SearchKingWalk(r.root, 2, Sq("c3"), table, visited, NO_SQUARE, &first), NO_SQUARE);
    EXPECT_EQ(first, Sq("d4"));
    // From a black pawn's square the walk may enter a capture square (weight
    // -1) one rank below and one file aside, never the square straight below.
    TRoutes pawn("7k/8/8/3p4/8/8/8/K7 w - - 0 1");
    TKingWalkTable pawnTable;
    std::fill(std::begin(pawnTable.values), std::end(pawnTable.values), BYTE{50});
    pawnTable.weights[Sq("d4")] = -1;
    pawnTable.weights[Sq("d3")] = pawnTable.weights[Sq("c3")] = 1;
    EXPECT_EQ(SearchKingWalk(pawn.root, 2, Sq("d5"), pawnTable, visited, NO_SQUARE, &first), NO_SQUARE);
    pawnTable.weights[Sq("c4")] = -1;
    EXPECT_NE(SearchKingWalk(pawn.root, 2, Sq("d5"), pawnTable, visited, NO_SQUARE, &first), NO_SQUARE);
    EXPECT_EQ(first, Sq("c4"));
    // A stop request of the problem ends the walk at once.
    r.problem->Run().m_schedulerState.Set(3, -1);
    EXPECT_EQ(SearchKingWalk(r.root, 1, Sq("d4"), table, visited, NO_SQUARE, &first), NO_SQUARE);
}
