// The white king's island test, the lifted pendulum man and the king's step
// count over a field set.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "board/sea_snake_records.h"
#include "board/special_heuristics.h"
#include "engine/heuristics/sea_snake/king_field_sets.h"
#include "engine/heuristics/sea_snake/white_king_island.h"
#include "engine/search/search_context.h"
#include "problems/chess_problem.h"
#include "sea_snake_setup.h"
#include "support/squares.h"

namespace {

TChessboard FromFen(const matesearch::TSearchSetup& s, const char* fen)
{
    TChessboard b = s.root;
    bool a = false, e = false;
    EXPECT_TRUE(b.SetFromFEN(fen, a, e)) << fen;
    b.m_pSearchContext = s.root.m_pSearchContext;
    b.m_pProblem = s.root.m_pProblem;
    b.m_pParent = nullptr;
    return b;
}

// Open squares for the king: the given ones; everything else closed.
TSeaSnakeKingTable OpenOnly(std::initializer_list<const char*> squares)
{
    TSeaSnakeKingTable table;
    for (BYTE& v : table.m_aVerdicts)
        v = kKingFieldClosed;
    for (const char* sq : squares)
        table.m_aVerdicts[Sq(sq)] = kKingFieldUsable;
    return table;
}

bool IslandAnswer(TChessboard& b, const char* square)
{
    const TChessboard before = b;
    const bool caught = CanWhiteKingBeCaughtOnAnIsland(b, Sq(square) & 7, Sq(square) >> 3);
    EXPECT_EQ(std::memcmp(&before, &b, sizeof before), 0) << square;
    return caught;
}

} // namespace

TEST(WhiteKingIsland, ChecksAndPawnsThatCannotPush)
{
    struct Case {
        const char* fen;
        const char* square;
        bool caught;
        const char* why;
    };
    const Case cases[] = {
        {"k7/8/8/8/r7/8/8/7K b - - 0 1", "e4", true, "the rook on a4 checks on e4"},
        {"k7/8/8/8/4p3/8/8/7K b - - 0 1", "e4", false, "the king takes the pawn e4; nothing above it"},
        {"k7/8/8/4p3/8/8/8/7K b - - 0 1", "e4", false, "the pawn right above cannot push"},
        {"k7/8/8/8/8/8/8/7K b - - 0 1", "c3", false, "no black pawn on the file"},
        {"k7/8/8/8/8/8/3p4/7K b - - 0 1", "e1", true, "the pawn d2 guards e1"},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup s;
        ASSERT_TRUE(seasnake::SetUp(s, c.fen, 16));
        EXPECT_EQ(IslandAnswer(s.root, c.square), c.caught) << c.why;
    }
}

TEST(WhiteKingIsland, AWhiteManOrABlackFigureOnTheSquareIsACallersError)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "k7/8/8/8/8/8/1b6/R6K b - - 0 1", 16));
    for (const char* square : {"a1", "b2", "h1", "a8"}) {
        const TChessboard before = s.root;
        try {
            CanWhiteKingBeCaughtOnAnIsland(s.root, Sq(square) & 7, Sq(square) >> 3);
            ADD_FAILURE() << square;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), "Error in CanWhiteKingBeCaughtOnAnIsland");
        }
        EXPECT_EQ(std::memcmp(&before, &s.root, sizeof before), 0) << square;
    }
}

TEST(WhiteKingIsland, APawnPushThatCutsTheRoute)
{
    // The king tested on e3, approach square e1, the pawn e7 pushes once or
    // twice. After e7-e6 the field set keeps e2 open; after e7-e5 it closes
    // e2 and d2/f2 stay closed: from e3 no route to e1 is left.
    for (const char* fen : {"k7/4p3/8/8/8/8/8/7K b - - 0 1", "k7/4p3/8/8/8/8/8/7K w - - 0 1"}) {
        for (const bool doubleStepCuts : {true, false}) {
            matesearch::TSearchSetup s;
            ASSERT_TRUE(seasnake::SetUp(s, fen, 16));
            TSeaSnakeDescriptor descriptor = s.context->m_seaSnakeState.SeaSnake();
            descriptor.m_ucApproachSquare = static_cast<BYTE>(Sq("e1"));
            s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(descriptor);
            TKingFieldSetCache& cache = s.problem->Run().m_kingFieldCache;
            TChessboard afterSingle = FromFen(s, "k7/8/4p3/8/8/8/8/7K w - - 0 1");
            TChessboard afterDouble = FromFen(s, "k7/8/8/4p3/8/8/8/7K w - - 0 1");
            afterSingle.m_shPliesLeft = afterDouble.m_shPliesLeft = 15;
            StoreKingFieldSet(cache, afterSingle, OpenOnly({"e3", "e2", "e1", "h1", "h2", "g2", "f2"}), NO_SQUARE,
                              NO_SQUARE, static_cast<BYTE>(Sq("e1")), {});
            StoreKingFieldSet(cache, afterDouble,
                              doubleStepCuts ? OpenOnly({"e3", "e1", "h1"}) : OpenOnly({"e3", "e2", "e1", "h1"}),
                              NO_SQUARE, NO_SQUARE, static_cast<BYTE>(Sq("e1")), {});
            EXPECT_EQ(IslandAnswer(s.root, "e3"), doubleStepCuts) << fen;
        }
    }
}

TEST(WhiteKingIsland, ThePendulumFigureIsLiftedAndPutBack)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "8/8/8/7p/5K2/3p3P/ppbP4/k7 b - - 0 1", 16));
    TSeaSnakeDescriptor d = s.context->m_seaSnakeState.SeaSnake();
    d.m_ucPendulumSquare2 = static_cast<BYTE>(Sq("c2"));
    d.m_ucPendulumSquare1 = static_cast<BYTE>(Sq("b1"));
    d.m_ucPendulumPiece = BLACK_BISHOP;
    s.context->m_seaSnakeState.AcceptSeaSnakeDescriptor(d);
    BYTE out[2];
    TChessboard b = s.root;
    LiftSeaSnakePendulumPiece(b, out); // the Sea snake is off: nothing moves
    EXPECT_EQ(out[0], NO_SQUARE);
    b.m_dwSpecialHeuristics |= SH_SEASNAKE;
    const TChessboard before = b;
    LiftSeaSnakePendulumPiece(b, out);
    EXPECT_EQ(out[0], Sq("c2"));
    EXPECT_EQ(out[1], BLACK_BISHOP);
    EXPECT_EQ(b.m_aBoard[Sq("c2")], PIECE_EMPTY);
    EXPECT_EQ(b.m_nBlackBishops + 1, before.m_nBlackBishops);
    b.PutPiece(out[0], out[1]);
    EXPECT_EQ(std::memcmp(&before, &b, sizeof before), 0);
    // The island test lifts it too and gives it back: g4 is attacked by h5.
    EXPECT_TRUE(IslandAnswer(b, "g4"));
    EXPECT_FALSE(IslandAnswer(b, "f5")); // nothing attacks f5, no pawn above on the f-file
}

TEST(WhiteKingIsland, StepsOverTheOpenSquares)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "k7/8/8/8/8/8/7K/r7 b - - 0 1", 16));
    signed char open[64];
    std::memset(open, 1, sizeof open);
    struct Case {
        const char* from;
        const char* to;
        BYTE steps;
    };
    // The rook a1 attacks the first rank and the a-file; the king walks on
    // the second rank and above.
    const Case cases[] = {{"h1", "g2", 1}, {"h1", "b2", 6}, {"h2", "b3", 6}, {"h1", "h1", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CountKingStepsAvoidingFields(s.root, Sq(c.from) & 7, Sq(c.from) >> 3, Sq(c.to) & 7, Sq(c.to) >> 3, open),
                  c.steps)
            << c.from << "-" << c.to;
    // Closing the g-file keeps the king on the h-file.
    for (int r = 0; r < 8; ++r)
        open[Sq("g1") + 8 * r] = 0;
    EXPECT_EQ(CountKingStepsAvoidingFields(s.root, 7, 0, 1, 1, open), NO_SQUARE);
}

// The path search walks depth first, the step nearest the target first, and
// counts the path it walked, not the shortest: from d2 to a2 over the open
// squares d1 e1 f2 e3 d3 c4 b3, d1 (as near as d3, and first) leads round by
// e1 f2 e3 to d3 c4 b3, eight steps, where d3 c4 b3 would take four.
TEST(WhiteKingIsland, StepsFollowTheNearestFirstWalk)
{
    matesearch::TSearchSetup s;
    ASSERT_TRUE(seasnake::SetUp(s, "7k/8/8/8/8/8/8/K7 b - - 0 1", 16));
    signed char open[64];
    std::memset(open, 0, sizeof open);
    for (const char* sq : {"d2", "d1", "e1", "f2", "e3", "d3", "c4", "b3"})
        open[Sq(sq)] = 1;
    EXPECT_EQ(CountKingStepsAvoidingFields(s.root, 3, 1, 0, 1, open), 8);
    // Without the dead end's way round, d1 leads nowhere and the walk goes on by d3.
    open[Sq("f2")] = 0;
    EXPECT_EQ(CountKingStepsAvoidingFields(s.root, 3, 1, 0, 1, open), 4);
    // Without b3 nothing is next to a2.
    open[Sq("b3")] = 0;
    EXPECT_EQ(CountKingStepsAvoidingFields(s.root, 3, 1, 0, 1, open), NO_SQUARE);
}
