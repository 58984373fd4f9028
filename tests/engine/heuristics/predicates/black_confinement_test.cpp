// Whether black figures are still locked in by White, on positions whose
// lines and guards are followed by hand in the comments.
#include <gtest/gtest.h>

#include <string>

#include "board/black_king_zone.h"
#include "board/special_heuristics.h"
#include "board/square_lists.h"
#include "engine/search/search_context.h"
#include "support/perft_driver.h"
#include "support/squares.h"
#include "engine/heuristics/predicates/black_confinement.h"

namespace {

struct TPosition {
    perft::TRoot root;
    explicit TPosition(const std::string& fen) { EXPECT_TRUE(perft::SetUp(root, fen, 2)) << fen; }
    TChessboard* operator->() { return &root.board; }
    TChessboard& operator*() { return root.board; }
};

} // namespace

TEST(BlackConfinement, QueenThatCanTakeARookIsFree)
{
    // a7-a2 are all unsafe (the rook a1 attacks them, only the queen guards them),
    // but the queen takes the rook.
    TPosition p("q6k/8/8/8/8/8/7K/R7 b - - 0 1");
    TSquareList24 visited, guards;
    EXPECT_FALSE(IsBlackQueenStillBlocked(*p, 0, 7, visited, guards));
    EXPECT_TRUE(visited.Contains(static_cast<BYTE>(Sq("a8"))));
}

TEST(BlackConfinement, BishopWithOneSafeNeighbour)
{
    // Bishop a8: b7 is safe, but from b7 every diagonal ends on a black man at once.
    TPosition p("b1n4k/8/p1p5/8/8/8/8/K7 b - - 0 1");
    BYTE counter = 0;
    TSquareList24 guards;
    EXPECT_TRUE(IsBlackBishopStillBlocked(*p, 0, 7, counter, guards, 1));
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(guards.Count(), 0);
    // b7 guarded by the pawn c6, itself held by the pawn b5: blocked, and both guards noted.
    TPosition guarded("b6k/8/2P5/1P6/8/8/8/K7 b - - 0 1");
    EXPECT_TRUE(IsBlackBishopStillBlocked(*guarded, 0, 7, counter, guards, 1));
    EXPECT_EQ(counter, 1);
    EXPECT_TRUE(guards.Contains(static_cast<BYTE>(Sq("c6"))));
    EXPECT_TRUE(guards.Contains(static_cast<BYTE>(Sq("b5"))));
}

TEST(BlackConfinement, PinnedRookOffTheRim)
{
    // Rook d5 pinned to the king b7 by the bishop f3: every rook move leaves the diagonal,
    // and its lines end on its own pawns two squares away.
    BYTE counter = 0;
    TSquareList24 guards;
    EXPECT_TRUE(IsBlackRookStillBlocked(*TPosition("8/1k1p4/8/1p1r1p2/8/3p1B2/8/7K b - - 0 1"), 3, 4, counter, guards));
    EXPECT_FALSE(IsBlackRookStillBlocked(*TPosition("8/1k1p4/8/1p1r1p2/8/3p4/8/7K b - - 0 1"), 3, 4, counter, guards))
        << "unpinned, d4 is safe and b4 beyond it too";
}

TEST(BlackConfinement, FigureDispatch)
{
    struct Case {
        const char* fen;
        const char* square;
        BYTE bKingCounts, bDeep;
        bool bBlocked;
        const char* why;
    };
    const Case cases[] = {
        {"rk6/p7/8/8/8/8/8/K7 b - - 0 1", "a8", 0, 0, false, "the king's square is free for the rook"},
        {"rk6/p7/8/8/8/8/8/K7 b - - 0 1", "a8", 1, 0, true, "the king walls the rook in"},
        {"n6k/2p5/1p6/8/8/8/8/K7 b - - 0 1", "a8", 0, 0, true, "both knight squares hold black pawns"},
        {"n6k/8/1p6/8/8/8/8/K7 b - - 0 1", "a8", 0, 0, false, "c7 is free"},
        {"b1n4k/8/p1p5/8/8/8/8/K7 b - - 0 1", "a8", 0, 0, false, "b7 is free and no deep test"},
        {"b1n4k/8/p1p5/8/8/8/8/K7 b - - 0 1", "a8", 0, 1, true, "the deep test finds nothing beyond b7"},
        {"7k/8/8/3q4/8/8/8/K7 b - - 0 1", "d5", 0, 1, false, "a free queen"},
        {"7k/8/8/3p4/8/8/8/K7 b - - 0 1", "d5", 1, 1, false, "no figure"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsBlackFigureStillBlocked(*TPosition(c.fen), Sq(c.square), c.bKingCounts, c.bDeep), c.bBlocked) << c.why;
}

TEST(BlackConfinement, SquaresAttackedByBlockedFigures)
{
    EXPECT_TRUE(IsSquareAttackedByBlockedBlackFigure(*TPosition("n6k/2p5/1p6/8/8/8/8/K7 b - - 0 1"), Sq("b6")));
    EXPECT_FALSE(IsSquareAttackedByBlockedBlackFigure(*TPosition("n6k/8/1p6/8/8/8/8/K7 b - - 0 1"), Sq("b6")));
    // The king h8 lifted: g8 and g7 lie on the rook's g-file, h7 is free.
    EXPECT_EQ(CountSafeSquaresForBlackKingAround(*TPosition("7k/8/8/8/8/8/8/K5R1 b - - 0 1"), 7, 7), 1);
}

TEST(BlackConfinement, CheapestWhiteAttacker)
{
    // e5 is attacked by the pawn d4 and the rook e1: the pawn decides, and is noted.
    TPosition p("7k/8/8/8/3P4/8/8/K3R3 b - - 0 1");
    BYTE single = 9;
    TSquareList24 guards;
    EXPECT_FALSE(PickCheapestWhiteAttacker(*p, 4, 4, 4, 7, single, guards));
    EXPECT_EQ(single, 0);
    EXPECT_TRUE(guards.Contains(static_cast<BYTE>(Sq("d4"))));
    // e6 only by the rook, and only the figure on e7 itself defends it.
    TPosition r("7k/4r3/8/8/8/8/8/K3R3 b - - 0 1");
    EXPECT_FALSE(PickCheapestWhiteAttacker(*r, 4, 5, 4, 6, single, guards));
    EXPECT_EQ(single, 1);
    // Defended by a second black man it is safe.
    TPosition d("7k/4r3/8/3p4/8/8/8/K3R3 b - - 0 1");
    EXPECT_TRUE(PickCheapestWhiteAttacker(*d, 4, 3, 4, 6, single, guards)) << "e4: the rook e7 and the pawn d5";
}

TEST(BlackConfinement, ListedAndWalledFiguresAttackingASquare)
{
    // The rook a8 is free, but as a listed blocking figure its attack on a5 counts.
    TPosition listed("r6k/8/8/8/8/8/8/1K6 b - - 0 1");
    EXPECT_FALSE(IsSquareAttackedByBlockedBlackFigure(*listed, Sq("a5")));
    listed->m_dwSpecialHeuristics |= SH_DONTLETFIGUREUNBLOCK;
    listed->m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("a8"));
    listed->m_pSearchContext->m_unblockState.SetBlockingFigureCount(1);
    EXPECT_TRUE(IsSquareAttackedByBlockedBlackFigure(*listed, Sq("a5")));
    // The rook a8 walled in by its pawn a7 and knight b8 attacks a7.
    EXPECT_TRUE(IsSquareAttackedByBlockedBlackFigure(*TPosition("rn5k/p7/8/8/8/8/8/K7 b - - 0 1"), Sq("a7")));
}
