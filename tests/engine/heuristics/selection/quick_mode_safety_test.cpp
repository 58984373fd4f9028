// The counters of the quick-mode safety check on positions made for them: the
// checkers of a double check White passed in, and the stalemate that the
// least-mobility count leaves out. The chess facts (checks, legal moves) are
// checked with the legal move generator.
#include <gtest/gtest.h>

#include <string>

#include "board/legality.h"
#include "board/square_lists.h"
#include "engine/heuristics/selection/quick_mode_safety.h"
#include "engine/search/make_move/make_move_white.h"
#include "engine/search/probes/null_move_probes.h"
#include "support/mate_search_setup.h"
#include "support/squares.h"

namespace {

struct TPosition {
    matesearch::TSearchSetup setup;
    explicit TPosition(const std::string& fen, int n = 3) { EXPECT_TRUE(setup.SetUp(fen, n, 1)) << fen; }
    TChessboard& R() { return setup.root; }
};

} // namespace

// White passes in the double check of the bishop d4 and the knight h3: both
// checkers count at once, the bishop too, which the rook h4 pins to its king
// along the fourth rank so that it has no legal move.
TEST(QuickModeSafety, BothCheckersOfADoubleCheckCountAfterWhitePasses)
{
    TPosition p("8/8/8/8/k2b3R/7n/8/6K1 w - - 0 1");
    ASSERT_EQ(p.R().m_chWhiteKingChecker, DOUBLE_CHECK);
    TChessboard* pass = MakeWhitePassOnChildCopy(p.R());
    ASSERT_NE(pass, nullptr);
    TMove moves[kMaxMoves];
    const BYTE n = GenerateLegalBlackMoves(*pass, moves);
    for (BYTE i = 0; i < n; ++i)
        ASSERT_NE(moves[i].from, Sq("d4")) << "the pinned bishop has no legal move";
    TSquareList24 list;
    EXPECT_EQ(CountBlackMenWithLegalMove(p.R(), &list), 3);
    EXPECT_TRUE(list.Contains(static_cast<BYTE>(Sq("d4"))));
}

// The knight b6 checks the king c8. Qxb6 leaves the king a8 stalemated (a7,
// b7, b8 covered, no check): Black has no legal move at all, so that move is
// left out of the least count. After every king move both the king a8 and the
// knight keep a safe square (the knight a4, c4 or d5), so the count is 2.
TEST(QuickModeSafety, AStalemateIsLeftOutOfTheLeastMobility)
{
    TPosition p("k1K5/8/1n6/8/8/8/8/1Q6 w - - 0 1");
    TChessboard* after = matesearch::Play(p.R(), "b1b6");
    ASSERT_NE(after, nullptr);
    ASSERT_EQ(after->m_chBlackKingChecker, NO_CHECKER);
    TMove replies[kMaxMoves];
    ASSERT_EQ(GenerateLegalBlackMoves(*after, replies), 0) << "stalemate";
    EXPECT_EQ(MinMobileBlackMenAfterQuietWhiteMove(p.R()), 2);
}
