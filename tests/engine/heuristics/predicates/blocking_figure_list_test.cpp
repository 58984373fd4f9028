// The SH_DONTLETFIGUREUNBLOCK list: filling it, pruning it by trial searches,
// and the test of a black move against its figures, on hand-built positions.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "board/chessboard.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/predicates/trial_search_cache.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "engine/search/heur_params.h"
#include "engine/heuristics/predicates/blocking_figure_list.h"
#include "engine/search/make_move/make_move_black.h"

namespace {

struct TPosition : matesearch::TSearchSetup {
    explicit TPosition(const std::string& fen, int moves = 8, BYTE passMode = 1)
    {
        EXPECT_TRUE(SetUp(fen, moves, passMode)) << fen;
    }
    void List(std::initializer_list<const char*> names)
    {
        std::vector<BYTE> squares;
        for (const char* n : names)
            squares.push_back(static_cast<BYTE>(Sq(n)));
        SetDontLetFigureUnblockSquares(root, static_cast<BYTE>(squares.size()), squares.data());
    }
};

} // namespace

TEST(BlockingFigureList, SettingInPassModeTwoChangesNothing)
{
    TPosition p("rn5k/p7/8/8/8/8/8/4K3 w - - 0 1", 8, 2);
    const TChessboard before = p.root;
    const BYTE count = p.context->m_unblockState.BlockingFigureCount();
    p.List({"a8"});
    EXPECT_EQ(std::memcmp(&before, &p.root, sizeof before), 0);
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureCount(), count);
}

TEST(BlockingFigureList, SettingAppliesTheListAndTheConfinedFigures)
{
    TPosition p("rn5k/p7/8/8/8/8/8/4K3 w - - 0 1");
    p.context->m_immobilityState.SetImmobileFigureCount(2);
    p.context->m_immobilityState.RecordImmobileFigure(0, static_cast<BYTE>(Sq("a8")));
    p.context->m_immobilityState.RecordImmobileFigure(1, static_cast<BYTE>(Sq("b8")));
    p.List({"a8"});
    EXPECT_TRUE(p.root.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK);
    ASSERT_EQ(p.context->m_unblockState.BlockingFigureCount(), 2); // b8 appended, a8 not twice
    EXPECT_EQ(p.root.m_aBlockingFigureSquares[0], Sq("a8"));
    EXPECT_EQ(p.root.m_aBlockingFigureSquares[1], Sq("b8"));
    EXPECT_EQ(p.root.m_aBlockingFigureSquares[2], NO_SQUARE);
    EXPECT_EQ(p.context->m_unblockState.UnblockMinorCount(), 1); // the knight
    EXPECT_EQ(p.context->m_unblockState.UnblockListAtRoot(), 1);
    EXPECT_EQ(p.context->m_unblockState.UnblockPawnsAllowed(), 0);
    EXPECT_EQ(p.root.m_dwHeurParams, ComputeHeurParams(p.root));
}

TEST(BlockingFigureList, AddingStopsAtEightAndAtSquaresListedAlready)
{
    TPosition p("rnbqkbnr/pppppppp/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(AddBlackPiecesToBlockingList(p.root), 7);
    EXPECT_EQ(AddBlockingFigureSquare(p.root, Sq("b8")), NO_SQUARE);
    EXPECT_EQ(p.context->m_unblockState.UnblockPawnsAllowed(), 0);
    // At the root a pawn first allows pawns, then goes in.
    EXPECT_EQ(AddBlockingFigureSquare(p.root, Sq("a7")), 7);
    EXPECT_EQ(p.context->m_unblockState.UnblockPawnsAllowed(), 1);
    EXPECT_EQ(AddBlockingFigureSquare(p.root, Sq("b7")), NO_SQUARE); // a ninth
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureCount(), 8);
    EXPECT_EQ(CountBlockingListPawns(p.root), 1);
    TPosition q("rnbqkbnr/pppppppp/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(AddBlackPawnsToBlockingList(q.root), 8);
    EXPECT_EQ(CountBlockingListPawns(q.root), 8);
}

// The list's pawn rules name the unmarked pawn: a marked one (0xA2) goes in
// as any figure, without allowing pawns, and is not counted as a pawn.
TEST(BlockingFigureList, AMarkedPawnIsListedAsAFigureNotAsAPawn)
{
    TPosition p("4k3/p7/8/8/8/8/8/4K3 w - - 0 1");
    p.root.m_aBoard[Sq("a7")] = BLACK_PAWN | BLACK_PAWN_NO_PUSH;
    EXPECT_EQ(AddBlackPawnsToBlockingList(p.root), 0);
    EXPECT_EQ(AddBlockingFigureSquare(p.root, Sq("a7")), 0);
    EXPECT_EQ(p.context->m_unblockState.UnblockPawnsAllowed(), 0);
    EXPECT_EQ(CountBlockingListPawns(p.root), 0);
}

TEST(BlockingFigureList, AddingOneEntryLeavesHeurParamsToTheCaller)
{
    // Below the root and at the root alike: the list grows, the packed parameters do not move.
    TPosition p("rn5k/p7/8/8/8/8/8/4K3 w - - 0 1");
    p.root.m_dwSpecialHeuristics |= SH_KEEPKINGONTHEEDGE;
    p.root.m_dwHeurParams = ComputeHeurParams(p.root);
    const DWORD before = p.root.m_dwHeurParams;
    ASSERT_EQ(AddBlockingFigureSquare(p.root, Sq("b8")), 0);
    EXPECT_TRUE(p.root.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK);
    EXPECT_EQ(p.root.m_aBlockingFigureSquares[0], Sq("b8"));
    EXPECT_EQ(p.root.m_dwHeurParams, before);
    ASSERT_EQ(AddBlockingFigureSquare(p.root, Sq("a8")), 1);
    EXPECT_EQ(p.root.m_dwHeurParams, before);
    EXPECT_NE(ComputeHeurParams(p.root), before); // the list is part of the packed parameters
    // The fillers recompute them once they have added something.
    TPosition q("rn5k/p7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(AddBlackPiecesToBlockingList(q.root), 2);
    EXPECT_EQ(q.root.m_dwHeurParams, ComputeHeurParams(q.root));
}

TEST(BlockingFigureList, PruningRemovesWhatATrialSearchShowsUseless)
{
    // White is stalemated (Ka1 boxed in by the queen on b3): the trial finds
    // Black's escape whichever figure is listed. Black's bishop and pawn cannot move.
    const char* mate = "7b/6p1/6P1/8/8/1q6/8/K6k w - - 0 1";
    {
        TPosition p(mate, 13);
        p.List({"h8", "g7"});
        TTrialSearchCache cache;
        EXPECT_EQ(PruneBlockingFigureList(p.root, 0, &cache), 1); // one index: stops after the first removal
        ASSERT_EQ(p.context->m_unblockState.BlockingFigureCount(), 1);
        EXPECT_EQ(p.context->m_unblockState.BlockingFigureSquares()[0], Sq("g7"));
        EXPECT_EQ(p.root.m_aBlockingFigureSquares[0], Sq("g7"));
        EXPECT_EQ(p.root.m_aBlockingFigureSquares[1], NO_SQUARE);
    }
    {
        TPosition p(mate, 13);
        p.List({"h8", "g7"});
        TTrialSearchCache cache;
        EXPECT_EQ(PruneBlockingFigureList(p.root, NO_SQUARE, &cache), 2);
        EXPECT_EQ(p.context->m_unblockState.BlockingFigureCount(), 0);
        EXPECT_FALSE(p.root.m_dwSpecialHeuristics & SH_DONTLETFIGUREUNBLOCK);
        EXPECT_EQ(p.root.m_dwHeurParams, ComputeHeurParams(p.root));
    }
    {
        // No mate to find: the list stays.
        TPosition p("7b/6p1/6P1/8/8/8/8/k3K3 w - - 0 1", 13);
        p.List({"h8", "g7"});
        TTrialSearchCache cache;
        EXPECT_EQ(PruneBlockingFigureList(p.root, NO_SQUARE, &cache), 0);
        EXPECT_EQ(p.context->m_unblockState.BlockingFigureCount(), 2);
    }
}

TEST(BlockingFigureList, ARemovedEntryTakesItsRootSquareWithIt)
{
    // The trial frees the bishop on h8 (entry 0): the pawn on g7 moves down to
    // entry 0 and keeps its own root square, not the removed bishop's.
    TPosition p("7b/6p1/6P1/8/8/1q6/8/K6k w - - 0 1", 13);
    p.List({"h8", "g7"});
    ASSERT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[0], Sq("h8"));
    ASSERT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[1], Sq("g7"));
    TTrialSearchCache cache;
    ASSERT_EQ(PruneBlockingFigureList(p.root, 0, &cache), 1);
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureSquares()[0], Sq("g7"));
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[0], Sq("g7"));
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[1], NO_SQUARE);
}

TEST(BlockingFigureList, MovesThatUnblockAListedFigure)
{
    struct Case {
        const char* fen;
        const char* listed;
        const char* from;
        const char* to;
        int expected;
    };
    const Case cases[] = {
        // The knight next to a walled rook leaves: the square beyond it decides.
        {"rn5k/p7/8/8/8/8/8/4K3 w - - 0 1", "a8", "b8", "c6", 2},
        {"rnb4k/p7/8/8/8/8/8/4K3 w - - 0 1", "a8", "b8", "c6", 1},
        {"rnB4k/p7/8/8/8/8/8/4K3 w - - 0 1", "a8", "b8", "c6", 2},
        // Beyond the board.
        {"nrb4k/1p6/8/8/8/8/8/4K3 w - - 0 1", "b8", "a8", "c7", 1},
        // A man a knight's jump from a listed knight.
        {"k6n/5p2/6p1/8/8/8/8/4K3 w - - 0 1", "h8", "g6", "g5", 2},
        {"k6n/5p2/6p1/8/8/8/8/4K3 w - - 0 1", "h8", "f7", "f6", 2},
        {"k6n/5p2/6p1/8/8/8/8/4K3 w - - 0 1", "h8", "a8", "b8", 0},
        // A bishop with free double steps on its diagonals is free already.
        {"k7/8/8/8/3b4/2n5/8/4K3 w - - 0 1", "d4", "c3", "a2", 0},
        {"k7/8/8/2p1p3/3b4/2n1p3/8/4K3 w - - 0 1", "d4", "c3", "a2", 2},
        {"k7/8/8/2p1p3/3b4/2n1p3/1p6/4K3 w - - 0 1", "d4", "c3", "a2", 1},
        // A man leaving a square off the bishop's diagonals frees nothing.
        {"k7/8/8/2p1p3/3bn3/4p3/8/4K3 w - - 0 1", "d4", "e4", "c3", 0},
        // A listed pawn never decides.
        {"k7/p7/1n6/8/8/8/8/4K3 w - - 0 1", "a7", "b6", "c4", 0},
    };
    for (const Case& c : cases) {
        TPosition p(c.fen);
        p.List({c.listed});
        EXPECT_EQ(DoesMoveUnblockListedFigure(p.root, Sq(c.from), Sq(c.to)), c.expected)
            << c.fen << " " << c.from << c.to;
    }
}

TEST(BlockingFigureList, RootSquareFollowsTheMovesBack)
{
    TPosition p("rn5k/p7/8/8/8/8/8/4K3 b - - 0 1");
    p.root.m_shPliesLeft = p.root.m_shPliesAtStart = 16;
    TChessboard* child = PrepareChildSlot(p.root);
    TMove move{static_cast<BYTE>(Sq("b8")), static_cast<BYTE>(Sq("c6")), 0, 0};
    ASSERT_NE(SettleOwedBlackMoveCuts(*child, MakeBlackMove(*child, move)), BLACK_MOVE_REFUSED);
    EXPECT_EQ(FindRootSquareOfFigure(*child, Sq("c6")), Sq("b8"));
    EXPECT_EQ(FindRootSquareOfFigure(*child, Sq("a8")), Sq("a8"));
}

// At the root the list is applied without tracing: an entry added below the
// root keeps the root square it was traced back to (the knight now on c6 stood
// on b8), and the confined figure appended at the root is its own root square.
TEST(BlockingFigureList, ApplyingAtTheRootKeepsTracedRootSquares)
{
    TPosition p("r6k/p7/2n5/8/8/8/8/4K3 w - - 0 1");
    ASSERT_TRUE(p.root.IsRoot());
    p.context->m_unblockState.ListBlockingFigure(0, static_cast<BYTE>(Sq("c6")), static_cast<BYTE>(Sq("b8")));
    p.context->m_unblockState.SetBlockingFigureCount(1);
    p.context->m_immobilityState.SetImmobileFigureCount(1);
    p.context->m_immobilityState.RecordImmobileFigure(0, static_cast<BYTE>(Sq("a8")));
    ApplyDontLetFigureUnblock(p.root);
    ASSERT_EQ(p.context->m_unblockState.BlockingFigureCount(), 2);
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[0], Sq("b8"));
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[1], Sq("a8"));
    EXPECT_EQ(p.root.m_aBlockingFigureSquares[0], Sq("c6"));
}

// Set at the root, each listed figure is its own root square.
TEST(BlockingFigureList, SettingAtTheRootListsEachFigureOnItsRootSquare)
{
    TPosition p("r6k/p7/2n5/8/8/8/8/4K3 w - - 0 1");
    p.context->m_unblockState.ListBlockingFigure(0, static_cast<BYTE>(Sq("h1")), static_cast<BYTE>(Sq("h2")));
    p.List({"c6", "a8"});
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[0], Sq("c6"));
    EXPECT_EQ(p.context->m_unblockState.BlockingFigureRootSquares()[1], Sq("a8"));
}
