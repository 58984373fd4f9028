// The defence analysis's small questions on worked positions: White's single
// threat after a Black pass, and the quickest mate after a defence, checked
// against a plain minimax that owes nothing to the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "board/legality.h"
#include "board/move_list.h"
#include "board/special_heuristics.h"
#include "engine/runner/solve_entry.h"
#include "engine/search/heur_params.h"
#include "engine/shell/defence_analysis.h"
#include "problems/chess_problem.h"
#include "problems/scheduler_state.h"
#include "engine/search/make_move/make_move_white.h"
#include "support/brute_force_mate.h"
#include "support/mate_search_setup.h"
#include "support/solve_mode_setup.h"

using enum TSearchResult;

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
        if (c.bSingle) {
            EXPECT_EQ(matesearch::MoveCoordinates(threat), c.threat) << c.fen;
        }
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
        return {.noRegisterData = [this] { events.push_back("no data"); }};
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
    EXPECT_EQ(log.events, (std::vector<std::string>{"no data"})) << "the empty temporary register is told about";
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
        TMainLineDefences out;
        EXPECT_FALSE(ChooseMainLineDefence(*setup.problem, setup.root, c.r, out)) << c.n;
        EXPECT_TRUE(out.defences.empty());
        EXPECT_EQ(setup.problem->GetMarkedMoves(), before);
    }
}

// The heuristics the problem kept from its last solve are applied to the
// analysed position: no solve of a copy of the problem chooses them again.
TEST(DefenceAnalysisSearch, TheProblemsKeptHeuristicsNeedNoCopySolve)
{
    matesearch::TSearchSetup setup;
    ASSERT_TRUE(setup.SetUp("6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", 2, 1));
    TChessProblem& Q = *setup.problem;
    // The kept heuristics belong to the problem's start squares: the position's.
    ASSERT_NE(Q.GetStartPosition(), nullptr);
    std::copy(std::begin(setup.root.m_aBoard), std::end(setup.root.m_aBoard), Q.GetStartPosition()->m_aBoard);
    modesetup::StartRecordInMode(Q, {.m_bDefenceAnalysis = 1}, setup.context.get());
    setup.root.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    RememberSolvedRoot(Q, setup.root);
    setup.root.m_dwSpecialHeuristics = 0;
    setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
    bool bChoosing = false;
    const TSearchResult r = SearchDefenceWithRelaxation(Q, setup.root, [&] { bChoosing = true; });
    EXPECT_FALSE(bChoosing) << "the kept heuristics were applied";
    EXPECT_EQ(r == SEARCH_MATE, bruteforce::BlackLosesWithin(setup.root, 3));
    EXPECT_TRUE(IsDecidedResult(r));
}

// A skip of the reply under analysis, written for the root's level at every
// poll below the root while none stands: every reply the root searches gives
// its search up and the root serves the skip without searching it again.
class TSkipEveryReply {
public:
    TSkipEveryReply(TSchedulerState& state, std::uint16_t rootPlies) : m_state(state), m_rootPlies(rootPlies)
    {
        m_state.SetPollObserver(&Observe, this);
    }
    ~TSkipEveryReply() { m_state.SetPollObserver(nullptr, nullptr); }
    TSkipEveryReply(const TSkipEveryReply&) = delete;
    TSkipEveryReply& operator=(const TSkipEveryReply&) = delete;
    int Written() const { return m_written; }

private:
    static void Observe(void* user, TSchedulerState& state, std::int16_t, std::uint16_t pliesLeft)
    {
        auto& self = *static_cast<TSkipEveryReply*>(user);
        if (pliesLeft < self.m_rootPlies && state.State() == SCHEDULER_NORMAL) {
            state.RequestReorder(kAllBranches, self.m_rootPlies, 0);
            ++self.m_written;
        }
    }

    TSchedulerState& m_state;
    const std::uint16_t m_rootPlies;
    int m_written = 0;
};

// After a key every reply is mated. An analysis whose every searched reply
// is skipped, in the heuristic passes and in the closing one, has no verdict:
// it answers interrupted, never a refutation and never a mate.
TEST(DefenceAnalysisSearch, AnAnalysisWhoseRepliesAreSkippedHasNoVerdict)
{
    int analysed = 0;
    for (const matesearch::TDirectMate& row : matesearch::LoadDirectMates(3)) {
        if (analysed == 6)
            break;
        matesearch::TSearchSetup start;
        ASSERT_TRUE(start.SetUp(row.fen, row.n, 0));
        TChessboard* afterKey = PrepareChildSlot(start.root);
        TMove key = matesearch::ParseCoordinates(*row.keys.begin());
        ASSERT_TRUE(MakeWhiteMove(*afterKey, key));
        matesearch::TSearchSetup setup;
        ASSERT_TRUE(setup.SetUp(afterKey->GetFENString(false), row.n - 1, 1));
        ASSERT_TRUE(bruteforce::BlackLosesWithin(setup.root, row.n)) << row.fen;
        TChessProblem& Q = *setup.problem;
        modesetup::StartRecordInMode(Q, {.m_bDefenceAnalysis = 1}, setup.context.get());
        setup.root.m_dwSpecialHeuristics = SH_KEEPKINGONTHEEDGE;
        setup.root.m_dwHeurParams = ComputeHeurParams(setup.root);
        const TSkipEveryReply skips(Q.Run().m_schedulerState, setup.root.m_shPliesLeft);
        const TSearchResult r = SearchDefenceWithRelaxation(Q, setup.root, nullptr);
        if (skips.Written() == 0)
            continue; // every reply answered without a search below the root
        ++analysed;
        EXPECT_EQ(r, SEARCH_INTERRUPTED) << setup.root.GetFENString(false);
    }
    EXPECT_EQ(analysed, 6);
}

} // namespace
