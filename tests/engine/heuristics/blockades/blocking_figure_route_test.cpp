// The blocking-figure route test on positions checked by hand: a blocking
// black figure may get away toward the square White's last move left.
#include <gtest/gtest.h>

#include "engine/search/search_context.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"
#include "board/blocking_figures.h"
#include "engine/heuristics/blockades/blocking_figure_route.h"

namespace {

// Asks whether a black figure can get off its home square toward a target, first through the whole
// route test and then through the check for leaving the zone around home. The route test reads two
// places that must be filled together: the search context holds the figure's home and the flag,
// and the board holds the square it stands on now and White's last move, whose from-square is the
// target.
struct TRouteCase {
    const char* fen;
    const char* figure;   // the blocking figure's square, also its home
    const char* lastFrom; // where White's last move came from
    bool bMayStayNear;    // the EFF flag
    BYTE expected;
    const char* why;
};

BYTE Route(const TRouteCase& c)
{
    matesearch::TSearchSetup setup;
    // ASSERT_TRUE cannot be used here, because it returns without a value and this function
    // returns a BYTE.
    EXPECT_TRUE(setup.SetUp(c.fen, 2, 1)) << c.fen;
    setup.context->m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq(c.figure)));
    setup.context->m_unblockState.SetBlockingFigureCount(1);
    setup.context->m_unblockState.SetUnblockEffParameter(c.bMayStayNear ? 1 : 0);
    setup.root.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq(c.figure));
    // The last move is written in and not played, so its from-square can be any target a row
    // needs: no rook gets from c5 to a4 in one move.
    setup.root.m_LastMove = TMove{static_cast<BYTE>(Sq(c.lastFrom)), static_cast<BYTE>(Sq("a4")), 0, 0};
    return TestBlockingFigureRoute(setup.root, 0, 0);
}

} // namespace

TEST(BlockingFigureRoute, FiguresGetAwayTowardTheSquareTheLastMoveLeft)
{
    // Neighbouring rows change one thing at a time. The two rows with pawns on d6, f6 and f7 share
    // one position: with the flag set, the stop on e7 beside home is not enough, because d8 and f6
    // are both taken, and without the flag e7 alone gives 1.
    const TRouteCase cases[] = {
        {"6kr/8/8/8/R7/8/8/6K1 w - - 0 1", "h8", "h4", false, 1, "the rook may step to h7"},
        {"6kr/7p/8/8/R7/8/8/6K1 w - - 0 1", "h8", "h4", false, 0, "its own pawn on h7 stops the rook"},
        {"6kr/8/8/8/R7/8/8/6K1 w - - 0 1", "h8", "d4", false, 0, "d4 is on no line of the rook"},
        {"3nnb2/5p2/3p4/8/R7/8/8/1k5K w - - 0 1", "f8", "c5", true, 1,
         "the bishop reaches only e7, next to home, but f6 across its path is free"},
        {"3nnb2/4pp2/3p4/8/R7/8/8/1k5K w - - 0 1", "f8", "c5", false, 0, "e7 is held by its own pawn"},
        {"3nnb2/5p2/3p1p2/8/R7/8/8/1k5K w - - 0 1", "f8", "c5", true, 0,
         "from e7 both d8 and f6 across the path hold black men"},
        {"3nnb2/5p2/3p1p2/8/R7/8/8/1k5K w - - 0 1", "f8", "c5", false, 1, "without the flag even e7 is away"},
        {"4k3/4n3/8/8/R7/8/8/4RK2 w - - 0 1", "e7", "d5", false, 0, "the knight is pinned on the e-file"},
        {"4k3/4n3/8/8/R7/8/8/5K2 w - - 0 1", "e7", "d5", false, 1, "unpinned, the knight jumps to d5"},
    };
    for (const TRouteCase& c : cases)
        EXPECT_EQ(Route(c), c.expected) << c.fen << ": " << c.why;
}

TEST(BlockingFigureRoute, AnEmptyEntryAnswersAtOnce)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("6kr/8/8/8/R7/8/8/6K1 w - - 0 1", 2, 1));
    setup.context->m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("h8")));
    // The context still names h8 as home. With h8 written here as well, the same position and last
    // move answer 1 in the first row of the table above.
    setup.root.m_aBlockingFigureSquares[0] = NO_SQUARE;
    setup.root.m_LastMove = TMove{static_cast<BYTE>(Sq("h4")), static_cast<BYTE>(Sq("a4")), 0, 0};
    EXPECT_EQ(TestBlockingFigureRoute(setup.root, 0, 0), 0);
}

TEST(BlockingFigureRoute, TheOtherFiguresHomeIsTheSecondTarget)
{
    // The rook's way toward the last move's square is shut; toward the home
    // of the second figure (b8) it is open.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("1n4kr/7p/8/8/R7/8/8/6K1 w - - 0 1", 2, 1));
    setup.context->m_unblockState.SetBlockingFigureSquare(0, static_cast<BYTE>(Sq("h8")));
    // The second home a8 lies on the rook's own rank, so the way to it begins at g8, where the
    // king stands; the way to h4 begins at h7, where the pawn stands.
    setup.context->m_unblockState.SetBlockingFigureSquare(1, static_cast<BYTE>(Sq("a8")));
    setup.context->m_unblockState.SetUnblockEffParameter(0);
    setup.root.m_aBlockingFigureSquares[0] = static_cast<BYTE>(Sq("h8"));
    setup.root.m_LastMove = TMove{static_cast<BYTE>(Sq("h4")), static_cast<BYTE>(Sq("a4")), 0, 0};
    EXPECT_EQ(TestBlockingFigureRoute(setup.root, 0, 1), 0) << "the king on g8 stands between";
    setup.root.m_aBoard[Sq("g8")] = PIECE_EMPTY;
    // On g7 the king is off both the h-file and the eighth rank, so the emptied g8 is what turns
    // the answer to 1.
    setup.root.PutPiece(Sq("g7"), BLACK_KING);
    EXPECT_EQ(TestBlockingFigureRoute(setup.root, 0, 1), 1) << "g8 is free now";
}

TEST(BlockingFigureRoute, LeavingTheHomeZoneFromTheSquareNextToHome)
{
    struct Case {
        const char* fen;
        const char* home;
        const char* square;
        BYTE piece;
        int fileStep, rankStep;
        bool expected;
        const char* why;
    };
    // The steps repeat the direction from home to the present square: h8 to h7 is file 0, rank -1.
    // The piece is passed apart from the board, and the knight row answers false although a rook
    // stands on a1. In the last row black men fill all eight squares around e7, and the queen
    // still counts as able to leave.
    const Case cases[] = {
        {"6k1/7r/8/8/8/8/8/6K1 w - - 0 1", "h8", "h7", BLACK_ROOK, 0, -1, true, "g7 beside the file is free"},
        {"8/6kr/8/8/8/8/8/6K1 w - - 0 1", "h8", "h7", BLACK_ROOK, 0, -1, false, "g7 holds the king"},
        {"6k1/8/8/8/8/8/8/r5K1 w - - 0 1", "a1", "a1", BLACK_KNIGHT, 1, 0, false, "a knight never"},
        {"4k3/4q3/8/8/8/8/8/4K3 w - - 0 1", "e8", "e7", BLACK_QUEEN, 0, -1, true, "e6 is two steps from home"},
        {"3nkn2/3pqp2/3ppp2/8/8/8/8/4K3 w - - 0 1", "e8", "e7", BLACK_QUEEN, 0, -1, true,
         "beyond the pawn on d6 the square c5 is free"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1)) << c.fen;
        EXPECT_EQ(CanBlockingFigureLeaveHomeZone(setup.root, Sq(c.home), Sq(c.square), c.piece, c.fileStep, c.rankStep),
                  c.expected)
            << c.fen << ": " << c.why;
    }
}
