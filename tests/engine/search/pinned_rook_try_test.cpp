#include <gtest/gtest.h>

#include <string>

#include "engine/search/pinned_rook_try.h"
#include "board/special_heuristics.h"
#include "engine/search/nodes/root_services.h"
#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "engine/search/heur_params.h"


namespace {

bool SetUpBoard(TChessboard& board, const std::string& fen)
{
    bool bCastlingDenied = false;
    bool bEnPassantGiven = false;
    return board.SetFromFEN(fen, bCastlingDenied, bEnPassantGiven) && board.SetCheckersAndEdgeDistance();
}

} // namespace

TEST(PinnedRookTry, FindsTheQueenBehindRooksPinnedNextToTheKing)
{
    struct Case {
        const char* fen;
        const char* queen; // nullptr: no such pin
    };
    const Case cases[] = {
        {"7k/6r1/8/8/8/1K6/8/Q7 w - - 0 1", "a1"},          // rook g7 next to the king on h8
        {"7k/6r1/8/4r3/8/1K6/8/Q7 w - - 0 1", "a1"},        // two rooks, the nearer one next to it
        {"k7/1r6/8/8/8/8/8/4K2Q w - - 0 1", "h1"},          // the other diagonal
        {"7k/8/5r2/8/8/1K6/8/Q7 w - - 0 1", nullptr},       // the rook stands off the king
        {"7k/6r1/8/8/3b4/1K6/8/Q7 w - - 0 1", nullptr},     // a bishop between them as well
        {"7k/6r1/8/8/3R4/1K6/8/Q7 w - - 0 1", nullptr},     // a white rook between them
        {"7k/8/8/8/8/1K6/8/Q7 w - - 0 1", nullptr},         // nothing between them
        {"7k/6Q1/8/8/8/1K6/8/8 w - - 0 1", nullptr},        // queen next to the king
        {"7k/6r1/8/8/8/1K6/8/R7 w - - 0 1", nullptr},       // no queen
    };
    for (const Case& c : cases) {
        TChessboard board;
        ASSERT_TRUE(SetUpBoard(board, c.fen)) << c.fen;
        EXPECT_EQ(FindQueenPinningRookNextToKing(board), c.queen ? Sq(c.queen) : -1) << c.fen;
    }
}

TEST(PinnedRookTry, RunsFromTwentyOnePliesOutsideThePassAndCheck)
{
    TChessboard board;
    ASSERT_TRUE(SetUpBoard(board, "7k/6r1/8/8/8/1K6/8/Q7 w - - 0 1"));
    board.m_byPassMode = 0;
    board.m_shPliesLeft = 21;
    EXPECT_TRUE(IsPinnedRookTryDue(board));
    board.m_shPliesLeft = 20;
    EXPECT_FALSE(IsPinnedRookTryDue(board));
    board.m_shPliesLeft = 21;
    board.m_byPassMode = 2;
    EXPECT_FALSE(IsPinnedRookTryDue(board));
    // Without valid piece-square lists the try does not run.
    board.m_byPassMode = 0;
    ASSERT_TRUE(board.m_bPieceSquaresValid);
    board.m_bPieceSquaresValid = false;
    EXPECT_FALSE(IsPinnedRookTryDue(board));

    // The rook on g7 gives check along the g-file.
    ASSERT_TRUE(SetUpBoard(board, "7k/6r1/8/8/8/8/8/Q5K1 w - - 0 1"));
    board.m_byPassMode = 0;
    board.m_shPliesLeft = 21;
    EXPECT_FALSE(IsPinnedRookTryDue(board));
}

TEST(PinnedRookTry, ProbesDeeperTheLongerTheProblem)
{
    const std::pair<WORD, int> cases[] = {{21, 8}, {23, 8}, {24, 10}, {29, 10}, {30, 12}, {35, 12}, {36, 14}, {200, 14}};
    for (const auto& [plies, depth] : cases)
        EXPECT_EQ(PinnedRookProbeDepthLimit(plies), depth) << plies;
}

namespace {

using matesearch::TSearchSetup;

// The rook on g7 pinned by the queen on a1 next to the black king, eleven moves to go.
constexpr const char* kPinnedRookFen = "7k/6r1/8/8/8/1K6/8/Q7 w - - 0 1";

TEST(PinnedRookTry, NeverNestsAndLeavesTheMaskAsItWas)
{
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp(kPinnedRookFen, 11, 1));
    setup.root.m_dwSpecialHeuristics = SH_REDUCTIONTOGLOBREGPOS;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    const DWORD params = setup.root.m_dwHeurParams;
    setup.context->m_pinnedRookState.MarkPinnedRookTryRunning();
    TMove key{};
    EXPECT_FALSE(TryMateWithDiagonallyPinnedRook(setup.root, key));
    setup.context->m_pinnedRookState.EndPinnedRookTrySearch();
    setup.context->m_blackMoveSwitches.BlockBlackPawnsAt(4);
    EXPECT_FALSE(TryMateWithDiagonallyPinnedRook(setup.root, key));
    EXPECT_EQ(setup.root.m_dwSpecialHeuristics, static_cast<DWORD>(SH_REDUCTIONTOGLOBREGPOS));
    EXPECT_EQ(setup.root.m_dwHeurParams, params);
}

} // namespace
