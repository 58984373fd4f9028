// The black king's route search: hand cases, the stop answer, and over random
// legal positions never shorter than a breadth-first walk over the squares
// White does not attack (checked by the test's own attack walk), and 255
// exactly where no such walk exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "board/square_geometry.h"
#include "engine/heuristics/routes/black_king_route.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/position_snapshot.h"
#include "support/position_walk.h"
#include "support/squares.h"

namespace {

// King steps from start to the first square next to target over free squares,
// at least one step; 255 when none.
int BreadthFirstRoute(const TChessboard& b, int start, int target)
{
    // The king must leave the copy, or it would shield the squares behind it: with a white rook on
    // d1 and the king on d4, a step to d5 would wrongly look free.
    TChessboard lifted = b;
    lifted.m_aBoard[b.BlackKingSquare()] = PIECE_EMPTY;
    int dist[64];
    std::fill(std::begin(dist), std::end(dist), -1);
    dist[start] = 0;
    // Each square is queued at most once, as its distance is set before it is appended, so 64
    // entries are enough.
    int queue[64], head = 0, tail = 0;
    queue[tail++] = start;
    while (head < tail) {
        const int c = queue[head++];
        for (int s = 0; s < 64; ++s) {
            // A square held by a white piece is skipped only if White guards it, so the walk may
            // capture.
            if (dist[s] >= 0 || KingDistance(c, s) != 1 || IsBlackPiece(b.m_aBoard[s]) || bruteforce::IsAttackedByWhite(lifted, s))
                continue;
            dist[s] = dist[c] + 1;
            // Tested only after a step, so a king already next to the target still gets 1. From d4
            // to h8 on a free board e5 gets 1, f6 gets 2 and g7 gets 3, and g7 touches h8.
            if (KingDistance(s, target) <= 1)
                return dist[s];
            queue[tail++] = s;
        }
    }
    return 255;
}

} // namespace

TEST(BlackKingRoute, HandCases)
{
    struct Case {
        const char* fen;
        const char* from;
        const char* to;
        int expected;
        const char* why;
    } cases[] = {
        {"8/8/8/4k3/8/8/8/K7 w - - 0 1", "e5", "e7", 1, "one step to e6, d6 or f6"},
        {"8/8/4p3/4k3/8/8/8/K7 w - - 0 1", "e5", "e6", 1, "next to the target the king still steps once"},
        {"R7/R7/8/8/3k4/8/8/K7 w - - 0 1", "d4", "h8", 255, "g8, g7 and h7 are covered"},
        {"8/8/8/8/3k4/8/8/K7 w - - 0 1", "d4", "h8", 3, "e5, f6, g7"},
    };
    for (const Case& c : cases) {
        perft::TRoot root;
        ASSERT_TRUE(matesearch::SetUpWithPlies(root, c.fen, 5)) << c.fen;
        const TPositionSnapshot before(root.board);
        BYTE route[66];
        EXPECT_EQ(GetBlackKingRouteLength(root.board, Sq(c.from), Sq(c.to), route), c.expected) << c.fen << ": " << c.why;
        EXPECT_TRUE(before.Matches(root.board));
    }
}

// The same call gives 3 before the stop, so the later answer comes from the stop and not from the
// position. It also shows that the route buffer may be null.
TEST(BlackKingRoute, AStopAnswersNoRoute)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("8/8/8/8/3k4/8/8/K7 w - - 0 1", 3, 0));
    EXPECT_EQ(GetBlackKingRouteLength(setup.root, Sq("d4"), Sq("h8"), nullptr), 3);
    setup.problem->Run().m_schedulerState.StopAll();
    EXPECT_EQ(GetBlackKingRouteLength(setup.root, Sq("d4"), Sq("h8"), nullptr), kNoKingRoute);
}

TEST(BlackKingRoute, NeverShorterThanABreadthFirstWalk)
{
    int routes = 0, none = 0;
    positionwalk::Walk(1500, 219, [&](TChessboard& b) {
        const int king = b.BlackKingSquare();
        // Indices 0 to 7 are the first rank, where no pawn can stand.
        for (int pawn = 8; pawn < 64; ++pawn) {
            if (!IsBlackPiece(b.m_aBoard[pawn]) || PieceType(b.m_aBoard[pawn]) != TYPE_PAWN)
                continue;
            const TPositionSnapshot before(b);
            BYTE route[66];
            const int length = GetBlackKingRouteLength(b, king, pawn, route);
            EXPECT_TRUE(before.Matches(b));
            const int shortest = BreadthFirstRoute(b, king, pawn);
            if (shortest == 255) {
                EXPECT_EQ(length, 255) << b.GetFENString(false) << " to " << pawn;
                ++none;
                continue;
            }
            // The check runs one way: a 255 where a walk exists is accepted, and so is a longer
            // route, but never a route shorter than the walk.
            if (length == 255)
                continue;
            EXPECT_GE(length, shortest) << b.GetFENString(false) << " to " << pawn;
            EXPECT_EQ(route[0], king);
            EXPECT_EQ(KingDistance(route[1], king), 1);
            ++routes;
        }
    });
    // Keeps the test from passing on nothing: both outcomes must really have come up in the walked
    // positions.
    EXPECT_GT(routes, 100);
    EXPECT_GT(none, 0);
}
