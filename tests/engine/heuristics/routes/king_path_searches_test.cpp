// The white king's route searches, the black bishop's distance board and the
// knight-against-pawn race: tables of positions and the routes' properties.
#include <gtest/gtest.h>

#include "support/mate_search_setup.h"
#include "support/placement_board.h"
#include "support/squares.h"
#include "board/position_restore.h"
#include "board/square_geometry.h"
#include "board/square_lists.h"
#include "engine/heuristics/routes/king_path_searches.h"

namespace {

struct TRouteCase {
    const char* fen;
    const char* from;
    const char* target;
    bool bExpected;
    const char* why;
};

// In the second case the rook covers d1 to d7 and its king guards d8, so no square of the file can
// be entered; the pawn on d5 cuts that cover off and frees d1 to d4. In the last case the rook on
// c4 is unguarded, so the king can take it and go on to b5.
const TRouteCase kRouteCases[] = {
    {"7k/8/8/8/8/8/8/K7 w - - 0 1", "a1", "g6", true, "an open board"},
    {"3rk3/8/8/8/8/8/8/K7 w - - 0 1", "a1", "h1", false, "the guarded rook's file cannot be crossed"},
    {"3rk3/8/8/3P4/8/8/8/K7 w - - 0 1", "a1", "h1", true, "the pawn on d5 shuts the file below it"},
    {"7k/8/8/8/2r5/8/8/K7 w - - 0 1", "a1", "a8", true, "round the rook's rank through its own square"},
};

// Black attacks the square with the white king taken off the board.
bool IsAttackedWithoutKing(const TChessboard& b, int square)
{
    // Left on the board, the king would shield the squares behind it from a rook, bishop or queen,
    // and a step straight back along the line would look free.
    const TChessboard lifted = CopyWithSquareEmptied(b, b.WhiteKingSquare());
    return lifted.IsSquareAttackedByBlack(square % 8, square / 8);
}

// The route starts next to the start square, steps one square at a time,
// never onto an attacked square, never back next to an earlier square, and
// ends on the target.
void ExpectSoundRoute(const TChessboard& b, const BYTE (&path)[kKingPathCapacity], int target, const char* fen)
{
    int length = 1;
    while (length < kKingPathCapacity && path[length - 1] != target)
        ++length;
    ASSERT_LT(length, kKingPathCapacity) << fen;
    for (int i = 1; i < length; ++i) {
        EXPECT_EQ(KingDistance(path[i - 1], path[i]), 1) << fen << " step " << i;
        // The target is left out of this check; only the squares between the start and the target
        // must be unattacked.
        if (i < length - 1) {
            EXPECT_FALSE(IsAttackedWithoutKing(b, path[i])) << fen << " step " << i;
        }
        // The square just before is skipped, and all earlier ones must be at least two away. A
        // route a1, b2, b1 would fail at i = 2, since b1 touches a1 and needs no detour over b2.
        for (int j = 0; j + 1 < i; ++j)
            EXPECT_GE(KingDistance(path[j], path[i]), 2) << fen << " steps " << j << " and " << i;
    }
}

// The bishop's distances from its square, the target given.
void FillFromBishop(const TChessboard& b, int bishop, int target, signed char (&distance)[64])
{
    // A negative value means not reached, so the board is cleared to -1 first; the bishop's own
    // square then gets 0 and is the only one in the frontier when the fill starts.
    for (signed char& d : distance)
        d = -1;
    distance[bishop] = 0;
    TSquareList65 frontier;
    frontier.AddUnique(static_cast<BYTE>(bishop));
    EXPECT_EQ(FillBlackBishopDistanceBoard(b, distance, frontier, target), 0);
}

} // namespace

TEST(KingPathSearches, RoutesOverSquaresBlackDoesNotAttack)
{
    for (const TRouteCase& c : kRouteCases) {
        for (const bool bSafeTwin : {false, true}) {
            matesearch::TPositionSetup setup;
            ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 3)) << c.fen;
            const TChessboard before = setup.root;
            TKingPathCaches caches;
            caches.Reset(bSafeTwin ? 1 : 0xFF);
            BYTE path[kKingPathCapacity] = {};
            // The caller enters the start square; the 1 passed to both searches matches this one
            // filled entry.
            path[0] = static_cast<BYTE>(Sq(c.from));
            const bool bFound = bSafeTwin
                                    ? FindSafeWhiteKingRoute(setup.root, 1, path, Sq(c.from), Sq(c.target), caches)
                                    : FindWhiteKingPathToSquare(setup.root, 1, path, Sq(c.from), Sq(c.target), caches) == 1;
            EXPECT_EQ(bFound, c.bExpected) << c.fen << ": " << c.why;
            if (bFound) {
                ExpectSoundRoute(setup.root, path, Sq(c.target), c.fen);
            }
            // The board must come back byte for byte, also when no route was found.
            EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
        }
    }
}

TEST(KingPathSearches, AStopRequestEndsTheRouteSearches)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/8/8/8/K7 w - - 0 1", 3));
    TKingPathCaches caches;
    BYTE path[kKingPathCapacity] = {};
    path[0] = static_cast<BYTE>(Sq("a1"));
    // With -1 both searches give up, although g6 can be reached on this open board; with 7 further
    // down the first search finds its route again.
    setup.problem->Run().m_schedulerState.Set(3, -1);
    caches.Reset(0xFF);
    EXPECT_EQ(FindWhiteKingPathToSquare(setup.root, 1, path, Sq("a1"), Sq("g6"), caches), 0);
    caches.Reset(1);
    EXPECT_FALSE(FindSafeWhiteKingRoute(setup.root, 1, path, Sq("a1"), Sq("g6"), caches));
    // A stop for another branch is not this search's.
    setup.problem->Run().m_schedulerState.Set(3, 7);
    caches.Reset(0xFF);
    EXPECT_EQ(FindWhiteKingPathToSquare(setup.root, 1, path, Sq("a1"), Sq("g6"), caches), 1);
}

TEST(KingPathSearches, DetourTest)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/8/8/8/K7 w - - 0 1", 3));
    const BYTE path[] = {static_cast<BYTE>(Sq("a1")), static_cast<BYTE>(Sq("b2")), static_cast<BYTE>(Sq("c3"))};
    EXPECT_TRUE(IsDetourOfKingPath(setup.root, path, 3, Sq("a2"))) << "next to a1";
    EXPECT_TRUE(IsDetourOfKingPath(setup.root, path, 3, Sq("c1"))) << "two from a1 (not the last), b1 free between";
    EXPECT_FALSE(IsDetourOfKingPath(setup.root, path, 3, Sq("e5"))) << "two from c3, the last looked at";
    // The length decides which square is the last: c1 passes with three squares but fails with
    // one, because a1 is then the last and a square two away from the last does not count.
    EXPECT_FALSE(IsDetourOfKingPath(setup.root, path, 1, Sq("c1"))) << "a1 is the last looked at";
}

TEST(KingPathSearches, BoxedBishopReachesNothingBeyondItsFirstDiagonal)
{
    // The queen on h8, guarded by the rook, holds the whole long diagonal.
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7Q/8/k7/8/8/8/8/b3K2R w - - 0 1", 3));
    signed char distance[64];
    // The bishop can move to any square from b2 to h8 at once, so these get 1, but White would
    // take it on each of them, so the fill must not go on from there. Otherwise c5, which has the
    // bishop's colour, would be reached in two moves.
    FillFromBishop(setup.root, Sq("a1"), Sq("c5"), distance);
    for (int s = 0; s < 64; ++s) {
        const bool bLongDiagonal = s % 9 == 0;
        // a1 lies on the diagonal too, but holds the starting value 0.
        if (s == Sq("a1"))
            continue;
        if (bLongDiagonal) {
            EXPECT_EQ(distance[s], 1) << s;
        } else {
            EXPECT_LT(distance[s], 0) << s;
        }
    }
}

TEST(KingPathSearches, FreeBishopCountsItsMoves)
{
    matesearch::TPositionSetup setup;
    ASSERT_TRUE(setup.SetUpWithPlies("7k/8/8/8/8/8/8/b3K3 w - - 0 1", 3));
    signed char distance[64];
    FillFromBishop(setup.root, Sq("a1"), Sq("h8"), distance);
    EXPECT_EQ(distance[Sq("e5")], 1);
    // Two moves are enough for a3 by way of b2, and for b8 by way of e5.
    EXPECT_EQ(distance[Sq("a3")], 2);
    EXPECT_EQ(distance[Sq("b8")], 2);
    EXPECT_LT(distance[Sq("a2")], 0) << "the other colour";
}

TEST(KingPathSearches, KnightAgainstPawn)
{
    struct Case {
        const char* fen;
        const char* knight;
        const char* pawn;
        bool bExpected;
        const char* why;
    };
    // The first knight blocks the pawn's next square, while the second covers the queening square
    // c8 from e7. In the third case the pawn needs one step to h8, and the knight's first move
    // from a1 only gets it to b3 or c2.
    const Case cases[] = {
        {"7k/1n6/8/8/2P5/8/8/7K b - - 0 1", "b7", "c4", true, "Nc5 stands in front of the pawn"},
        {"6nk/2P5/8/8/8/8/8/7K b - - 0 1", "g8", "c7", true, "Ne7 two files away on the seventh rank"},
        {"k7/7P/8/8/8/8/8/n6K b - - 0 1", "a1", "h7", false, "the pawn queens before the corner knight comes near"},
    };
    for (const Case& c : cases) {
        matesearch::TPositionSetup setup;
        ASSERT_TRUE(setup.SetUpWithPlies(c.fen, 2)) << c.fen;
        const TChessboard before = setup.root;
        const int pawn = Sq(c.pawn);
        // The pawn goes in as file and rank, both counted from 0: c4 is square 26, which gives
        // file 2 and rank 3.
        EXPECT_EQ(CanBlackKnightCatchPawn(setup.root, Sq(c.knight), pawn % 8, pawn / 8, NO_SQUARE), c.bExpected)
            << c.fen << ": " << c.why;
        EXPECT_TRUE(placement::SameBytes(setup.root, before)) << c.fen;
    }
}
