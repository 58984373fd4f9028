// Black's make-move plays no search: the mate test of the two-knights
// material rule is left owed in its answer, and the step after it
// (SettleOwedBlackMoveCuts) cuts the move off exactly when that test finds
// no mate.
#include <gtest/gtest.h>

#include <string>

#include "support/board_builder.h"
#include "support/mate_search_setup.h"
#include "engine/search/make_move/black_move_search_cuts.h"
#include "engine/search/make_move/make_move_black.h"
#include "engine/search/search_context.h"

namespace {

using TOwedCuts = TOwedBlackMoveCuts;
using TBlackMakeMoveForTest = TBlackMoveMade (*)(TChessboard&, TMove&, bool);

struct TCutCase {
    const char* fen; // Black to move, two moves to go
    const char* from;
    const char* to;
    BYTE owedTest;            // what make-move alone leaves owed
    TMakeMoveResult expected; // make-move, then the step after it
};

// White keeps king and two knights; Black's king stands on the edge with a
// queen or a rook and no pawn. After the capture the knights cannot mate in
// one (queen) or in two (rook): both are far from the king on h8.
const TCutCase kCases[] = {
    {"7k/8/8/3q4/8/5B2/3NN3/2K5 b - - 0 1", "d5", "f3", TOwedCuts::kMateInOne, BLACK_MOVE_MATE_IMPOSSIBLE},
    {"7k/8/8/5r2/8/5B2/3NN3/2K5 b - - 0 1", "f5", "f3", TOwedCuts::kMateInTwo, BLACK_MOVE_MATE_IMPOSSIBLE},
    // No capture: the material rules do not look, nothing is owed.
    {"7k/8/8/3q4/8/5B2/3NN3/2K5 b - - 0 1", "d5", "d6", TOwedCuts::kNoMateTest, BLACK_MOVE_MADE},
};

TMove MoveOf(const TCutCase& c) { return TMove{BYTE(Sq(c.from)), BYTE(Sq(c.to)), 0, 0}; }

} // namespace

TEST(BlackMoveSearchCuts, MakeMoveLeavesTheMateTestOwed)
{
    for (const TCutCase& c : kCases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 2, 1)) << c.fen;
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove move = MoveOf(c);
        const TBlackMoveMade made = MakeBlackMove(*child, move);
        EXPECT_EQ(made.result, BLACK_MOVE_MADE) << c.fen << " " << c.from << c.to;
        EXPECT_EQ(made.owed.materialMateTest, c.owedTest) << c.fen << " " << c.from << c.to;
        EXPECT_EQ(SettleOwedBlackMoveCuts(*child, made), c.expected) << c.fen << " " << c.from << c.to;
    }
}

TEST(BlackMoveSearchCuts, SettlingDecidesWhatIsOwed)
{
    for (const TCutCase& c : kCases) {
        for (const TBlackMakeMoveForTest make : {&MakeBlackMove, &MakeBlackMoveBareWithCutoffs}) {
            matesearch::TSearchSetup setup;
            ASSERT_TRUE(setup.SetUp(c.fen, 2, 1)) << c.fen;
            TChessboard* child = PrepareChildSlot(setup.root);
            TMove move = MoveOf(c);
            EXPECT_EQ(SettleOwedBlackMoveCuts(*child, make(*child, move, false)), c.expected) << c.fen << " " << c.from << c.to;
        }
    }
}

TEST(BlackMoveSearchCuts, MakeMoveLeavesTheSingleQueenSetUpOwed)
{
    struct TCase {
        WORD plies; // before Black's move
        const char* from;
        const char* to;
        bool bOwed;
        const char* why;
    };
    // White keeps king and queen after Black takes the knight; the set-up
    // wants more than nine plies left after the move and a capture.
    const TCase cases[] = {
        {12, "c8", "c3", true, "a capture with eleven plies left"},
        {10, "c8", "c3", false, "nine plies left"},
        {12, "c8", "c7", false, "no capture, none before"},
    };
    for (const TCase& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("2r4k/8/8/8/8/2N5/8/K2Q4 b - - 0 1", 6, 1)) << c.why;
        setup.root.m_shPliesLeft = c.plies;
        TChessboard* child = PrepareChildSlot(setup.root);
        TMove move{BYTE(Sq(c.from)), BYTE(Sq(c.to)), 0, 0};
        const TBlackMoveMade made = MakeBlackMove(*child, move);
        EXPECT_EQ(made.result, BLACK_MOVE_MADE) << c.why;
        EXPECT_EQ(made.owed.bSingleQueenSetUp, c.bOwed) << c.why;
        EXPECT_EQ(made.owed.IsEmpty(), !c.bOwed) << c.why;
        EXPECT_EQ(SettleOwedBlackMoveCuts(*child, made), BLACK_MOVE_MADE) << c.why;
    }
}
