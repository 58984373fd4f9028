// The heuristic criterion of the collection search: the heuristics the first-move preparation
// leaves on a problem's start position, matched with the FindForcedMate and king-move modes.
#include <gtest/gtest.h>

#include "board/special_heuristics.h"
#include "engine/heuristics/selection/problem_heuristics.h"
#include "platform/program_settings.h"
#include "platform/ticks.h"
#include "problems/chess_problem.h"
#include "support/solve_mode_setup.h"

namespace {

int g_prompts = 0;
std::int64_t CountPrompt(TChessboard*, BYTE, const TMove*)
{
    ++g_prompts;
    return 1;
}

// A mate in 3 whose start position gets the mask: the problem's options ask for each of its
// heuristics, and the automatic choice applies them last.
void SetUpProblem(TChessProblem& problem, const char* fen, DWORD mask)
{
    for (int i = 0; i < 32; ++i)
        if (mask & (DWORD{1} << i))
            problem.m_heuristicOptions[static_cast<std::int32_t>(DWORD{1} << i)] = "";
    problem.SetMateMoves(3);
    TChessboard* start = problem.GetStartPosition();
    bool castling = false, enPassant = false;
    ASSERT_TRUE(start->SetFromFEN(fen, castling, enPassant)) << fen;
    start->m_shPliesLeft = start->m_shPliesAtStart = problem.m_shPlies;
    start->m_dwSpecialHeuristics = mask;
}

constexpr const char* kRookEnding = "4k3/8/4K3/8/8/8/8/R7 w - - 0 1";

} // namespace

TEST(ProblemHeuristics, TheKingMoveModeAndTheMaskDecide)
{
    struct TCase {
        DWORD mask;
        BYTE kingMoveMode;
        bool matches;
    };
    // A fresh context holds the strict form of the edge heuristic: the king must not move.
    const TCase cases[] = {{SH_KEEPKINGONTHEEDGE, 1, true},
                           {SH_KEEPKINGONTHEEDGE, 2, false},
                           {SH_KEEPKINGONTHEEDGE, 0, false},
                           {SH_FINDFORCEDMATE, 0, false},
                           {SH_KEEPKINGONTHEEDGE | SH_SAVEQUEENROOK, 0, true}};
    for (const auto& c : cases) {
        TChessProblem problem;
        SetUpProblem(problem, kRookEnding, SH_KEEPKINGONTHEEDGE | SH_SAVEQUEENROOK);
        const auto answer = MatchProblemHeuristics(problem, c.mask, 0, c.kingMoveMode, false, false, true);
        EXPECT_EQ(answer.has_value(), c.matches) << c.mask << " " << int(c.kingMoveMode);
        if (answer) {
            EXPECT_EQ(*answer, "");
        }
        EXPECT_EQ(problem.GetStartPosition()->m_pSearchContext, nullptr); // the leased context is gone
    }
}

TEST(ProblemHeuristics, RelaxedHeuristicsAreWrittenAndThePromptStaysUnasked)
{
    TChessProblem problem;
    SetUpProblem(problem, kRookEnding, SH_KEEPKINGONTHEEDGE);
    // The choice by material adds these for a lone rook; switched off, the edge
    // heuristic is all there is to relax.
    problem.m_heuristicOptions[static_cast<std::int32_t>(SH_AREKINGSNEAR)] = "OFF";
    problem.m_heuristicOptions[static_cast<std::int32_t>(SH_3MOVESTOMATE)] = "OFF";
    modesetup::StartRecordInMode(problem, {.m_pfnAskHeuristics = &CountPrompt});
    engine_settings::PromptHeuristics = true;
    g_prompts = 0;
    const auto answer = MatchProblemHeuristics(problem, SH_KEEPKINGONTHEEDGE, 0, 1, true, false, true);
    engine_settings::PromptHeuristics = false;
    ASSERT_TRUE(answer);
    // The strict edge heuristic by its own name, then each relaxation step: the edge without
    // "strict" (the king stands on the edge), then the extended edge.
    EXPECT_EQ(*answer, "\tSH_DONTLETKINGMOVE\n\tSH_KEEPKINGONTHEEDGE\n\tSH_KEEPKINGWITHINEXTEDGE");
    EXPECT_EQ(g_prompts, 0);
    EXPECT_EQ(problem.Run().Mode().m_pfnAskHeuristics, &CountPrompt);
}

TEST(ProblemHeuristics, ForcedSafeModeAndAKingInCheck)
{
    const bool quick = engine_settings::QuickMode.load();
    engine_settings::QuickMode = true;
    TChessProblem safe;
    SetUpProblem(safe, kRookEnding, SH_KEEPKINGONTHEEDGE);
    safe.m_wOptions |= PO_SAFEMODE;
    EXPECT_TRUE(MatchProblemHeuristics(safe, 0, 0, 0, false, true, true));
    TChessProblem quickOne;
    SetUpProblem(quickOne, kRookEnding, SH_KEEPKINGONTHEEDGE);
    EXPECT_FALSE(MatchProblemHeuristics(quickOne, 0, 0, 0, false, true, true));
    engine_settings::QuickMode = quick;

    // Black in check with White to move is no problem to choose heuristics for.
    TChessProblem check;
    SetUpProblem(check, "R3k3/8/4K3/8/8/8/8/8 w - - 0 1", SH_KEEPKINGONTHEEDGE);
    EXPECT_EQ(DetermineProblemHeuristics(check, true).mask, 0u);
}

// The heuristic test of the collection search relaxes the start position the
// way a pass would, so the relaxation's time rule measures from the test's own
// start: both stamps it reads (the solve's and the search proper's) are set
// then, whatever an earlier solve of the problem left in them.
TEST(ProblemHeuristics, TheTimeRuleMeasuresFromTheTestsOwnStart)
{
    TChessProblem problem;
    SetUpProblem(problem, kRookEnding, SH_KEEPKINGONTHEEDGE);
    problem.Run().m_nSolveStartTick = 1;
    problem.SearchStartTick() = 1;
    const std::uint64_t before = platform::GetTickCount64();
    ASSERT_TRUE(MatchProblemHeuristics(problem, SH_KEEPKINGONTHEEDGE, 0, 1, false, false, true));
    const std::uint64_t after = platform::GetTickCount64();
    EXPECT_GE(problem.Run().m_nSolveStartTick, before);
    EXPECT_GE(problem.SearchStartTick(), before);
    EXPECT_LE(problem.SearchStartTick(), after);
}
