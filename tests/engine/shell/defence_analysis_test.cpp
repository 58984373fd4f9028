// The defence analysis's small questions on worked positions: White's single
// threat after a Black pass, and the quickest mate after a defence, checked
// against a plain minimax that owes nothing to the search.
#include <gtest/gtest.h>

#include "engine/shell/defence_analysis.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"

namespace {

TEST(DefenceAnalysisQuestions, TheSingleThreatIsFoundOnlyWhenThereIsExactlyOne)
{
    struct Case {
        const char* fen;
        bool bSingle;
        const char* threat;
    } cases[] = {
        // Ra1-a8 is the one back-rank mate after a pass: the rook reaches no other
        // square of the eighth rank.
        {"6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", true, "a1a8"},
        // Two rooks: a8 and b8 both mate.
        {"6k1/5ppp/8/8/8/8/8/RR4K1 b - - 0 1", false, ""},
        // No mate in one after a pass, and none in two either: the king walks out.
        {"7k/8/8/8/8/8/8/K7 b - - 0 1", false, ""},
    };
    for (const Case& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(c.fen, 3, 1)) << c.fen;
        TMove threat{};
        EXPECT_EQ(FindSingleThreat(setup.root, threat), c.bSingle) << c.fen;
        if (c.bSingle)
            EXPECT_EQ(matesearch::MoveCoordinates(threat), c.threat) << c.fen;
    }
}

TEST(DefenceAnalysisQuestions, TheQuickestMateAfterADefenceAgreesWithThePlainMinimax)
{
    const char* fens[] = {
        // Back-rank mate at once.
        "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1",
        // King and queen against the cornered king.
        "7k/8/6K1/8/8/8/8/1Q6 w - - 0 1",
        // King and rook with the king a file farther: Ra8+ Kh7, so no mate at once.
        "7k/8/5K2/8/8/8/8/R7 w - - 0 1",
    };
    for (const char* fen : fens) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(fen, 4, 1)) << fen;
        WORD expected = setup.root.m_shPliesLeft;
        for (int n = 1; n <= 3; ++n)
            if (bruteforce::WhiteMatesIn(setup.root, n)) {
                expected = static_cast<WORD>(2 * n - 1);
                break;
            }
        EXPECT_EQ(QuickestMateAfter(setup.root), expected) << fen;
    }
}

} // namespace
