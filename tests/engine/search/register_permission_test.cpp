// Which positions with more than five men beside the kings may ask the
// global register: without the single-queen mate only a root or a position
// just changed by a capture or a promotion, blockaded by the queen alone;
// away from the root White must keep a queen.
#include <gtest/gtest.h>

#include "board/special_heuristics.h"
#include "engine/search/nodes/root_services.h"
#include "engine/runner/solve_entry.h"
#include "support/mate_search_setup.h"
#include "support/perft_driver.h"
#include "support/squares.h"

namespace {

using matesearch::TSearchSetup;

// White: Kg1, Qd1, pawns a2 b2 c2; Black: Kh8, pawns a7 b7 c7: six men
// beside the kings; Qd1-d4 is a quiet move, so the child follows neither a
// capture nor a promotion.
constexpr const char* kSixMen = "7k/ppp5/8/8/8/8/PPP5/3Q2K1 w - - 0 1";

TChessboard& QuietChild(TSearchSetup& setup, DWORD mask)
{
    setup.root.m_dwSpecialHeuristics = mask;
    TChessboard* child = PrepareChildSlot(setup.root);
    TMove m{static_cast<BYTE>(Sq("d1")), static_cast<BYTE>(Sq("d4")), 0, 0};
    EXPECT_TRUE(perft::Make(*child, m));
    child->m_dwSpecialHeuristics = mask;
    return *child;
}

TEST(RegisterPermission, TheSingleQueenMateLetsAQuietPositionAsk)
{
    TSearchSetup plain;
    ASSERT_TRUE(plain.SetUp(kSixMen, 6, 1));
    EXPECT_EQ(JudgeRegisterUseWithManyMen(QuietChild(plain, 0)), TManyMenRegisterRule::NotDecided);

    TSearchSetup queenMate;
    ASSERT_TRUE(queenMate.SetUp(kSixMen, 6, 1));
    EXPECT_EQ(JudgeRegisterUseWithManyMen(QuietChild(queenMate, SH_SINGLEQUEENMATE)), TManyMenRegisterRule::AskRegister);
}

TEST(RegisterPermission, AwayFromTheRootWithoutAQueenItIsForbidden)
{
    // The same men with a rook for the queen.
    TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("7k/ppp5/8/8/8/8/PPP5/3R2K1 w - - 0 1", 6, 1));
    EXPECT_EQ(JudgeRegisterUseWithManyMen(QuietChild(setup, SH_SINGLEQUEENMATE)), TManyMenRegisterRule::Forbidden);
}

} // namespace
