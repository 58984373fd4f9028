// The defence analysis's small questions on worked positions: White's single
// threat after a Black pass, and the quickest mate after a defence, checked
// against a plain minimax that owes nothing to the search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "engine/shell/defence_analysis.h"
#include "problems/chess_problem.h"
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

// The window's callbacks, as a log of what they were told in order.
struct TChoiceLog {
    std::vector<std::string> events;
    TDefenceChoiceCallbacks Calls()
    {
        return {.markPending = [this](bool bWorking) { events.push_back(bWorking ? "pending" : "done"); },
                .noRegisterData = [this] { events.push_back("no data"); }};
    }
};

TEST(DefenceAnalysisChoice, WithoutMarksTheDefenceByEliminationIsTheOnlyMark)
{
    // Black to move against the rook that threatens the back-rank mate; the
    // problem's one mark is the empty move the search leaves when it marks none.
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", 2, 1));
    setup.problem->SetMoveMark(TMove{}, false);
    TChoiceLog log;
    MarkDefenceByElimination(*setup.problem, setup.root, log.Calls());
    EXPECT_EQ(log.events, (std::vector<std::string>{"pending", "no data", "done"}))
        << "the empty temporary register is told about while the problem is marked pending";
    const std::vector<TMove>& marks = setup.problem->GetMarkedMoves();
    ASSERT_EQ(marks.size(), 1u);
    TMove legal[kMaxMoves] = {};
    const BYTE count = GenerateLegalBlackMoves(setup.root, legal);
    bool bLegal = false;
    for (BYTE i = 0; i < count; ++i)
        bLegal = bLegal || IsSameMove(legal[i], marks.front());
    EXPECT_TRUE(bLegal) << matesearch::MoveCoordinates(marks.front());
}

TEST(DefenceAnalysisChoice, TheMainLineIsChosenOnlyAfterAMateWithinEightPlies)
{
    const struct {
        TSearchResult r;
        int n;           // White mates in n after the pass the position has
        bool bMarked;    // a refutation is marked first
    } cases[] = {
        {SEARCH_NO_MATE, 2, true},
        {SEARCH_MATE, 5, true}, // ten plies left
        {SEARCH_MATE, 2, false},
    };
    for (const auto& c : cases) {
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", c.n, 1));
        setup.problem->ClearMarkedMoves();
        if (c.bMarked) {
            TMove legal[kMaxMoves] = {};
            ASSERT_GT(GenerateLegalBlackMoves(setup.root, legal), 0);
            setup.problem->SetMoveMark(legal[0], false);
        }
        const std::vector<TMove> before = setup.problem->GetMarkedMoves();
        TChoiceLog log;
        TMainLineDefences out;
        EXPECT_FALSE(ChooseMainLineDefence(*setup.problem, setup.root, c.r, log.Calls(), out)) << c.n;
        EXPECT_TRUE(log.events.empty()) << "no work, no pending mark: " << c.n;
        EXPECT_TRUE(out.defences.empty());
        EXPECT_EQ(setup.problem->GetMarkedMoves(), before);
    }
}

} // namespace
